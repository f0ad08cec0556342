// The toolbar's actions: tools, colours, backdrops, the lens and the effects.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QHash>

namespace NebrikShared {

namespace Prefs = PresentationPreferences;
using NebrikAnnotation::RGBAColor;

// --- Tools and colours.

void PresentationController::applyTool(LiveAnnotationTool tool)
{
    m_toolbarModel.setTool(tool);
    for (PresentationSurfacePort* surface : m_surfaces.ordered())
        surface->canvas().tool = tool;
    // Only the tool that stays for a moment is remembered, never the eraser.
    m_tools.picked(tool, m_host.clock, m_host.defaults);
}

void PresentationController::selectTool(LiveAnnotationTool tool)
{
    applyTool(tool);
    if (m_mode == Mode::passthrough)
        setMode(Mode::annotate);
}

void PresentationController::selectColor(const RGBAColor& color)
{
    m_toolbarModel.setColor(color);
    if (m_host.defaults)
        Prefs::setLastColor(color, *m_host.defaults);
    for (PresentationSurfacePort* surface : m_surfaces.ordered())
        surface->canvas().setColor(color);
}

void PresentationController::cycleColor(bool backward)
{
    const QList<RGBAColor>& palette = PresentationToolbarModel::palette();
    const qsizetype n = palette.size();
    if (n == 0)
        return;
    const qsizetype i = palette.indexOf(m_toolbarModel.color());
    selectColor(palette[i < 0 ? 0 : (backward ? (i + n - 1) % n : (i + 1) % n)]);
}

void PresentationController::undo()
{
    if (LiveCanvasLogic* canvas = m_surfaces.canvasWithPointer())
        canvas->undo();
    refreshInkFlag();
}

void PresentationController::redo()
{
    if (LiveCanvasLogic* canvas = m_surfaces.canvasWithPointer())
        canvas->redo();
    refreshInkFlag();
}

void PresentationController::clearAll()
{
    for (PresentationSurfacePort* surface : m_surfaces.ordered())
        surface->canvas().commands().clear();
    applyTool(m_tools.afterClearing());
    refreshInkFlag();
}

// --- Backdrops and the lens.

void PresentationController::setBackdrop(LiveAnnotationBackdrop backdrop)
{
    if (m_host.defaults)
        Prefs::setBackdrop(backdrop, *m_host.defaults);
    m_toolbarModel.setBackdrop(backdrop);
    m_surfaces.applyBackdrop(backdrop);
}

void PresentationController::cycleBackdrop()
{
    setBackdrop(LiveAnnotationBackdrops::nextInCycle(m_toolbarModel.backdrop()));
}

void PresentationController::setMagnifier(bool on, bool persist)
{
    if (persist && m_host.defaults)
        Prefs::setMagnifierEnabled(on, *m_host.defaults);
    m_toolbarModel.setMagnifier(on);
    if (!on) {
        if (m_magnifier)
            m_magnifier->stop();
        m_magnifier.reset();
    } else {
        if (m_magnifier)
            return;
        if (m_host.makeMagnifier)
            m_magnifier = m_host.makeMagnifier();
        if (m_magnifier)
            m_magnifier->start();
    }
    announce();
}

void PresentationController::toggleMagnifier()
{
    setMagnifier(!m_magnifier, true);
}

// --- Effects.

void PresentationController::refreshEffects()
{
    bool anyOn = false;
    if (m_host.effects) {
        m_host.effects->refresh();
        const QHash<PresentationEffect, bool> options = m_host.effects->options();
        for (auto it = options.begin(); it != options.end() && !anyOn; ++it)
            anyOn = it.value();
    }
    m_toolbarModel.setEffectsOn(anyOn);
}

void PresentationController::toggleEffect(PresentationEffect effect)
{
    if (!PresentationEffects::offered().contains(effect) || !m_host.defaults)
        return;
    const bool on = m_host.effects && m_host.effects->options().value(effect, false);
    Prefs::setEffect(effect, !on, *m_host.defaults);
    refreshEffects();
}

void PresentationController::settingsDidChange()
{
    if (!m_active || !m_host.defaults)
        return;
    m_surfaces.applyStyle(m_toolbarModel.tool(), m_toolbarModel.color(), Prefs::inkLifetime(*m_host.defaults));
    refreshEffects();
    if (m_magnifier)
        m_magnifier->setZoom(Prefs::magnifierZoom(*m_host.defaults));
}

}  // namespace NebrikShared
