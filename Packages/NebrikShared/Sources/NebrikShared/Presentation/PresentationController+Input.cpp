// The keyboard of a presentation: the draw modifier held or tapped, and the
// keys that pick tools, colours, backdrops, effects and snapshots.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/GlobalMouseMonitor.h"
#include "Platform/Input/GlobalWheelMonitor.h"
#include "Platform/Input/KeyCharacters.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

namespace NebrikShared {

namespace Prefs = PresentationPreferences;
namespace Keys = Platform::CommandKey;
namespace Mask = Platform::KeyboardEventMask;
using Kind = RecordingDrawingKeys::Command::Kind;

struct PresentationController::Monitors {
    std::optional<Platform::KeyboardMonitorToken> flagsGlobal, flagsLocal, keyGlobal, keyLocal;
    std::optional<Platform::GlobalMouseMonitor::Token> mouse;
    std::optional<Platform::GlobalWheelMonitor::Token> wheel;
};

namespace {
constexpr quint32 tabKey = 48;
}  // namespace

void PresentationController::startMonitors()
{
    if (!m_host.installsMonitors || m_monitors)
        return;
    m_monitors = std::make_shared<Monitors>();
    const std::weak_ptr<bool> alive = m_alive;
    const auto onFlags = [this, alive](const Platform::KeyboardEvent& event) {
        if (!alive.expired())
            flagsChanged(event);
    };
    const auto onKey = [this, alive](const Platform::KeyboardEvent& event) {
        if (alive.expired() || !m_active)
            return false;
        // Only drawing reads a key's characters: spare the keymap otherwise.
        const bool needsCharacters = isDrawing(m_mode) && !menuIsOpen();
        return keyDown(event, needsCharacters ? Platform::KeyCharacters::baseLevel(event.keyCode) : QString());
    };
    m_monitors->flagsGlobal = GlobalKeyboardMonitor::install(Mask::flagsChanged, onFlags);
    m_monitors->flagsLocal = Platform::KeyboardMonitors::addLocalMonitor(Mask::flagsChanged, [onFlags](const auto& e) {
        onFlags(e);
        return true;
    });
    m_monitors->keyGlobal = GlobalKeyboardMonitor::install(Mask::keyDown, [onKey](const auto& e) { onKey(e); });
    m_monitors->keyLocal =
        Platform::KeyboardMonitors::addLocalMonitor(Mask::keyDown, [this, alive, onKey](const auto& e) {
            if (alive.expired() || !ownsKeyEvent())
                return true;
            return !onKey(e);
        });
}

void PresentationController::stopMonitors()
{
    if (m_monitors) {
        for (std::optional<Platform::KeyboardMonitorToken>* token :
             {&m_monitors->flagsGlobal, &m_monitors->flagsLocal, &m_monitors->keyGlobal, &m_monitors->keyLocal})
            if (*token)
                Platform::KeyboardMonitors::removeMonitor(**token);
        m_monitors.reset();
    }
    m_drawKey.reset();
    endTapWatch();
}

bool PresentationController::ownsKeyEvent() const
{
    const std::optional<uint32_t> focus = m_host.focusWindow ? m_host.focusWindow() : std::nullopt;
    if (!focus)
        return true;
    for (PresentationSurfacePort* surface : orderedSurfaces())
        if (surface->windowID() == focus)
            return true;
    return false;
}

// --- The draw modifier.

void PresentationController::beginTapWatch()
{
    if (!m_host.installsMonitors)
        return;
    if (!m_monitors)
        m_monitors = std::make_shared<Monitors>();
    const std::weak_ptr<bool> alive = m_alive;
    m_monitors->mouse = Platform::GlobalMouseMonitor::add([this, alive](const Platform::GlobalMouseEvent&) {
        if (!alive.expired())
            noteTapSpoilingEvent();
    });
    m_monitors->wheel = Platform::GlobalWheelMonitor::add([this, alive](const Platform::GlobalWheelEvent&) {
        if (!alive.expired())
            noteTapSpoilingEvent();
    });
}

void PresentationController::endTapWatch()
{
    if (!m_monitors)
        return;
    if (m_monitors->mouse)
        Platform::GlobalMouseMonitor::remove(*m_monitors->mouse);
    if (m_monitors->wheel)
        Platform::GlobalWheelMonitor::remove(*m_monitors->wheel);
    m_monitors->mouse.reset();
    m_monitors->wheel.reset();
}

bool PresentationController::isHeld(quint64 flags) const
{
    return drawModifier && RecordingDrawingKeys::isDrawKeyHeld(flags, *drawModifier, m_mode == Mode::transient);
}

void PresentationController::finishGestures()
{
    for (PresentationSurfacePort* surface : orderedSurfaces())
        if (surface->canvas().pointer().isInGesture())
            surface->canvas().endStroke();
}

void PresentationController::applyHeld(bool held)
{
    if (!m_drawKey.setHeld(held))
        return;
    if (held && m_mode == Mode::passthrough) {
        setMode(Mode::transient);
    } else if (!held && m_mode == Mode::transient) {
        finishGestures();
        setMode(Mode::passthrough);
    }
}

void PresentationController::flagsChanged(const Platform::KeyboardEvent& event)
{
    if (!m_active || event.timestamp == m_lastFlagsTimestamp)
        return;
    m_lastFlagsTimestamp = event.timestamp;
    const Qt::KeyboardModifiers modifiers = RecordingDrawingKeys::programModifiers(event.modifierFlags);
    // Shift constrains and Alt centres a shape being dragged out, at once.
    for (PresentationSurfacePort* surface : orderedSurfaces())
        if (surface->canvas().pointer().isInGesture())
            surface->canvas().pointer().updateDraftModifiers(Keys::isShiftHeld(modifiers),
                                                             Keys::isOptionHeld(modifiers));
    if (!drawModifier || menuIsOpen())
        return;
    const quint64 flags = event.modifierFlags & RecordingDrawingKeys::deviceIndependentMask;
    const bool held = isHeld(event.modifierFlags);
    const PresentationDrawKey::Change change = m_drawKey.flagsChanged(flags, *drawModifier, held, event.timestamp);
    if (change.watch == PresentationDrawKey::Watch::begin)
        beginTapWatch();
    else if (change.watch == PresentationDrawKey::Watch::end)
        endTapWatch();
    if (change.tapped) {
        // The press already made passthrough transient: the toggle goes by the
        // mode before it, so a tap from passthrough turns drawing on.
        const bool wasDrawing = m_mode == Mode::annotate;
        if (m_mode == Mode::transient)
            finishGestures();
        setMode(wasDrawing ? Mode::passthrough : Mode::annotate);
        return;
    }
    applyHeld(held);
}

void PresentationController::menuDidClose()
{
    if (!m_active || !drawModifier)
        return;
    applyHeld(isHeld(m_host.currentFlags ? m_host.currentFlags() : 0));
}

// --- Keys.

bool PresentationController::keyDown(const Platform::KeyboardEvent& event, const QString& characters)
{
    if (!m_active)
        return false;
    // The same press from the global and the local monitor is handled once.
    if (event.timestamp == m_lastKey.timestamp && event.keyCode == m_lastKey.keyCode)
        return m_lastKey.handled;
    if (m_drawKey.isWatching())
        m_drawKey.spoil();
    bool handled = false;
    const auto remember = [&](bool result) {
        m_lastKey = {event.timestamp, event.keyCode, result};
        return result;
    };
    if (menuIsOpen())
        return remember(false);
    for (PresentationSurfacePort* surface : orderedSurfaces())
        if (surface->canvas().isEditingText())
            return remember(false);
    const std::optional<PresentationSurfacePort*> pointed = surfaceWithPointer();
    LiveCanvasLogic* canvas = pointed ? &(*pointed)->canvas() : nullptr;
    const Qt::KeyboardModifiers modifiers = RecordingDrawingKeys::programModifiers(event.modifierFlags);
    if (event.keyCode == Platform::KeyCodes::escape) {
        if (m_mode == Mode::passthrough)
            return remember(false);
        if (canvas && canvas->hasSelection()) {
            for (PresentationSurfacePort* surface : orderedSurfaces())
                surface->canvas().clearSelection();
        } else {
            setMode(Mode::passthrough);
        }
        return remember(true);
    }
    if (m_mode == Mode::passthrough)
        return remember(false);
    if (event.keyCode == tabKey) {
        cycleColor(Keys::isShiftHeld(modifiers));
        return remember(true);
    }
    const QString c = characters.toLower();
    if (Keys::isCommandHeld(modifiers) && c == u"s") {
        saveSnapshot(!Keys::isShiftHeld(modifiers));
        return remember(true);
    }
    // The editing rows are shared with drawing on a recording.
    RecordingDrawingKeys::KeyContext context;
    context.mode = RecordingDrawingMode::locked;
    context.hasSelection = canvas && canvas->hasSelection();
    const RecordingDrawingKeys::Command command = RecordingDrawingKeys::command(event, characters, context);
    if (command.kind != Kind::none && command.kind != Kind::selectTool && command.kind != Kind::toggleEffect &&
        command.kind != Kind::escape && command.kind != Kind::cycleColor) {
        if (!canvas)
            return remember(false);
        handled = true;
        switch (command.kind) {
        case Kind::undo: canvas->undo(); break;
        case Kind::redo: canvas->redo(); break;
        case Kind::clear: canvas->commands().clear(); break;
        case Kind::selectAll: canvas->selectAllElements(); break;
        case Kind::duplicate: canvas->duplicateSelection(); break;
        case Kind::copy: handled = (*pointed)->copySelection(false); break;
        case Kind::cut: handled = (*pointed)->copySelection(true); break;
        case Kind::paste: handled = (*pointed)->pasteClipboard(); break;
        case Kind::layer: canvas->changeSelectionLayer(command.forward, command.toEdge); break;
        case Kind::deleteSelection: canvas->deleteSelection(); break;
        case Kind::nudge: canvas->nudgeSelection(command.offset.x(), command.offset.y()); break;
        default: break;
        }
        refreshInkFlag();
        return remember(handled);
    }
    const quint64 independent = event.modifierFlags & RecordingDrawingKeys::deviceIndependentMask;
    if (independent != 0 || c.isEmpty())
        return remember(false);
    const QChar first = c.at(0);
    if (first == u'z') {
        setMagnifier(!m_magnifier, true);
        return remember(true);
    }
    if (first == u'b') {
        cycleBackdrop();
        return remember(true);
    }
    if (const std::optional<PresentationEffect> effect = PresentationEffects::effect(first)) {
        toggleEffect(*effect);
        return remember(true);
    }
    if (const std::optional<LiveAnnotationTool> tool =
            LiveAnnotationTools::tool(first, LiveAnnotationTools::presentationTools())) {
        applyTool(*tool);
        if (m_mode == Mode::passthrough)
            setMode(Mode::annotate);
        return remember(true);
    }
    return remember(false);
}

void PresentationController::settingsDidChange()
{
    if (!m_active || !m_host.defaults)
        return;
    const int lifetime = Prefs::inkLifetime(*m_host.defaults);
    for (PresentationSurfacePort* surface : orderedSurfaces()) {
        LiveCanvasLogic& canvas = surface->canvas();
        canvas.tool = m_toolbarModel.tool();
        canvas.setColor(m_toolbarModel.color());
        canvas.setElementLifetime(double(lifetime));
        canvas.fontSize = textSize;
    }
    refreshEffects();
    if (m_magnifier)
        m_magnifier->setZoom(Prefs::magnifierZoom(*m_host.defaults));
}

}  // namespace NebrikShared
