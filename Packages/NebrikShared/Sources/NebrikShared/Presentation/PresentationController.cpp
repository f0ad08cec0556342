#include "NebrikShared/Presentation/PresentationController.h"

#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QMetaMethod>

namespace NebrikShared {

namespace Prefs = PresentationPreferences;

PresentationController::PresentationController(QObject* parent)
    : QObject(parent), m_snapshots(m_host, m_surfaces, [this](const QByteArray& png) {
        const bool listened =
            m_onSnapshot || isSignalConnected(QMetaMethod::fromSignal(&PresentationController::snapshotTaken));
        if (!listened)
            return false;
        Q_EMIT snapshotTaken(png);
        if (m_onSnapshot)
            m_onSnapshot(png);
        return true;
    })
{}

PresentationController::~PresentationController()
{
    *m_alive = false;
    stop();
}

void PresentationController::setServices(PresentationServices host)
{
    m_host = std::move(host);
}

void PresentationController::setState(bool active, const QList<uint32_t>& overlayWindowIDs)
{
    m_active = active;
    m_overlayWindowIDs = overlayWindowIDs;
    Q_EMIT didChange();
}

void PresentationController::setExitHotkeyName(const std::optional<QString>& name)
{
    m_toolbarModel.setExitHotkey(name);
}

void PresentationController::saveSnapshot(bool withBackground)
{
    if (m_active)
        m_snapshots.take(withBackground, m_overlayWindowIDs);
}

QString PresentationController::menuTitleKey() const
{
    return m_active ? QStringLiteral("menu.presentStop") : QStringLiteral("menu.present");
}

// --- Announcement.

void PresentationController::refreshInkFlag()
{
    m_toolbarModel.setHasInk(m_surfaces.hasInk());
}

void PresentationController::announce()
{
    refreshInkFlag();
    QList<uint32_t> ids = m_surfaces.windowIDs();
    if (m_magnifier)
        if (const std::optional<uint32_t> id = m_magnifier->windowID())
            ids.append(*id);
    m_overlayWindowIDs = ids;
    const std::weak_ptr<bool> alive = m_alive;
    if (onStateChange)
        onStateChange();
    if (!alive.expired())
        Q_EMIT didChange();
}

// --- Start and stop.

void PresentationController::start(std::optional<bool> annotating)
{
    if (m_active) {
        if (annotating.value_or(false))
            setMode(Mode::annotate);
        return;
    }
    if (!m_host.defaults || !m_host.clock || !m_host.screens)
        return;
    if (m_host.compositorRunning && !m_host.compositorRunning()) {
        // Translucent overlays draw black without one, and would hide the
        // programs that the passed-through clicks reach.
        if (m_host.toast)
            m_host.toast(L(QStringLiteral("present.toast.needsCompositor")), 3);
        if (m_host.log)
            m_host.log(QStringLiteral("[Nebrik] no compositor: presentation mode needs a compositing window manager"));
        return;
    }
    m_active = true;
    // A change on the settings page takes effect at the next start.
    if (m_host.storedDrawModifier)
        drawModifier = m_host.storedDrawModifier();
    if (m_host.storedExitHotkey)
        setExitHotkeyName(m_host.storedExitHotkey());
    const Platform::UserDefaults& defaults = *m_host.defaults;
    m_toolbarModel.setBackdrop(Prefs::backdrop(defaults));
    m_toolbarModel.setMagnifier(Prefs::magnifierEnabled(defaults));
    m_tools.load(Prefs::lastTool(defaults));
    m_toolbarModel.setTool(m_tools.saved());
    m_toolbarModel.setColor(Prefs::lastColor(defaults));
    const bool draws = annotating.value_or(Prefs::startsAnnotating(defaults));
    m_mode = draws ? Mode::annotate : Mode::passthrough;
    m_toolbarModel.setMode(m_mode);
    m_surfaces.choose(Prefs::scope(defaults));
    rebuildSurfaces();
    if (m_surfaces.isEmpty()) {
        m_active = false;
        m_mode = Mode::passthrough;
        return;
    }
    refreshEffects();
    m_toolbar.show();
    m_keyboard.startMonitors();
    if (Prefs::magnifierEnabled(defaults))
        setMagnifier(true, true);
    applyInteractivity();
    announce();
}

void PresentationController::stop()
{
    if (!m_active)
        return;
    m_active = false;
    m_mode = Mode::passthrough;
    m_keyboard.stopMonitors();
    m_tools.cancel();
    if (m_host.effects)
        m_host.effects->stop();
    // Not stored: the next start brings the lens back.
    setMagnifier(false, false);
    m_toolbar.close();
    m_surfaces.tearDown();
    announce();
}

void PresentationController::toggle()
{
    if (m_active)
        stop();
    else
        start();
}

void PresentationController::toggleAnnotate()
{
    if (!m_active) {
        start(true);
        return;
    }
    setMode(m_mode == Mode::passthrough ? Mode::annotate : Mode::passthrough);
}

// --- Screens and surfaces.

void PresentationController::rebuildSurfaces()
{
    const std::weak_ptr<bool> alive = m_alive;
    m_surfaces.rebuild([this, alive](PresentationSurfacePort& made) {
        made.canvas().selectionRequiresCommand = true;
        made.onTextEditingChange = [this, alive] {
            if (!alive.expired())
                applyInteractivity();
        };
        made.onDocumentChange = [this, alive] {
            if (!alive.expired())
                refreshInkFlag();
        };
        if (m_host.effects)
            m_host.effects->adopt(made);
    });
    m_surfaces.showFrames(isDrawing(m_mode));
    const int lifetime = m_host.defaults ? Prefs::inkLifetime(*m_host.defaults) : 0;
    m_surfaces.applyStyle(m_toolbarModel.tool(), m_toolbarModel.color(), lifetime);
    m_surfaces.applyBackdrop(m_toolbarModel.backdrop());
    m_surfaces.applyCanvasInteractivity(isDrawing(m_mode));
    m_toolbar.raise();
}

void PresentationController::screensDidChange()
{
    if (!m_active)
        return;
    rebuildSurfaces();
    m_toolbar.screensDidChange();
    refreshEffects();
    if (m_magnifier)
        m_magnifier->refresh();
    announce();
}

void PresentationController::setScope(PresentationScope scope)
{
    if (!m_host.defaults)
        return;
    Prefs::setScope(scope, *m_host.defaults);
    if (!m_active)
        return;
    m_surfaces.choose(scope);
    rebuildSurfaces();
    refreshEffects();
    m_toolbar.keepOnPresentedScreen();
    if (m_magnifier)
        m_magnifier->refresh();
    announce();
}

void PresentationController::toggleScope()
{
    if (m_host.defaults)
        setScope(PresentationScopes::toggled(Prefs::scope(*m_host.defaults)));
}

// --- Modes.

void PresentationController::setMode(Mode mode)
{
    if (!m_active || mode == m_mode)
        return;
    m_mode = mode;
    const Qt::KeyboardModifiers ignored = mode == Mode::transient && drawModifier
                                              ? RecordingDrawingKeys::programModifiers(*drawModifier)
                                              : Qt::KeyboardModifiers();
    for (PresentationSurfacePort* surface : m_surfaces.ordered()) {
        surface->setIgnoredModifiers(ignored);
        if (mode == Mode::passthrough)
            surface->canvas().clearSelection();
    }
    applyInteractivity();
    m_toolbarModel.setMode(mode);
    announce();
}

void PresentationController::applyInteractivity()
{
    if (!m_active)
        return;
    m_surfaces.applyInteractivity(isDrawing(m_mode));
    m_toolbar.raise();
}

// --- Keys and menus, through their parts.

void PresentationController::flagsChanged(const Platform::KeyboardEvent& event)
{
    m_keyboard.flagsChanged(event);
}

bool PresentationController::keyDown(const Platform::KeyboardEvent& event, const QString& characters)
{
    return m_keyboard.keyDown(event, characters);
}

void PresentationController::presentEffectsMenu(std::optional<QRectF> near)
{
    m_menus.presentEffectsMenu(near);
}

void PresentationController::presentSnapshotMenu(std::optional<QRectF> near)
{
    m_menus.presentSnapshotMenu(near);
}

void PresentationController::presentToolbarMenu(QPointF point)
{
    m_menus.presentToolbarMenu(point);
}

std::optional<LiveContextMenuEnvironment> PresentationController::contextMenuEnvironment(LiveAnnotationCanvasView&)
{
    return m_menus.canvasMenuEnvironment();
}

void PresentationController::perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView&)
{
    m_menus.performMenuAction(action);
}

void PresentationController::contextMenuDidClose(LiveAnnotationCanvasView&)
{
    m_keyboard.menuDidClose();
}

}  // namespace NebrikShared
