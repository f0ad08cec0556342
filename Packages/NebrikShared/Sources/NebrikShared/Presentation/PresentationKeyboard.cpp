#include "NebrikShared/Presentation/PresentationKeyboard.h"
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Presentation/PresentationSurfaceSet.h"
#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/GlobalMouseMonitor.h"
#include "Platform/Input/GlobalWheelMonitor.h"
#include "Platform/Input/KeyCharacters.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

namespace NebrikShared {

namespace Keys = Platform::CommandKey;
namespace Mask = Platform::KeyboardEventMask;
using Kind = RecordingDrawingKeys::Command::Kind;

struct PresentationKeyboard::Monitors {
    std::optional<Platform::KeyboardMonitorToken> flagsGlobal, flagsLocal, keyGlobal, keyLocal;
    std::optional<Platform::GlobalMouseMonitor::Token> mouse;
    std::optional<Platform::GlobalWheelMonitor::Token> wheel;
};

namespace {
constexpr quint32 tabKey = 48;
using Mode = PresentationInputMode;
}  // namespace

PresentationKeyboard::PresentationKeyboard(PresentationController& controller, PresentationSurfaceSet& surfaces)
    : m_controller(controller), m_surfaces(surfaces)
{}

PresentationKeyboard::~PresentationKeyboard()
{
    *m_alive = false;
    stopMonitors();
}

bool PresentationKeyboard::menuIsOpen() const
{
    const PresentationServices& services = m_controller.services();
    return services.menuTracking && services.menuTracking();
}

void PresentationKeyboard::startMonitors()
{
    if (!m_controller.services().installsMonitors || m_monitors)
        return;
    m_monitors = std::make_shared<Monitors>();
    const std::weak_ptr<bool> alive = m_alive;
    const auto onFlags = [this, alive](const Platform::KeyboardEvent& event) {
        if (!alive.expired())
            flagsChanged(event);
    };
    const auto onKey = [this, alive](const Platform::KeyboardEvent& event) {
        if (alive.expired() || !m_controller.isActive())
            return false;
        // Only drawing reads a key's characters: spare the keymap otherwise.
        const bool needsCharacters = isDrawing(m_controller.mode()) && !menuIsOpen();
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

void PresentationKeyboard::stopMonitors()
{
    // The tap watch's monitors first: they live in the same record.
    endTapWatch();
    if (m_monitors) {
        for (std::optional<Platform::KeyboardMonitorToken>* token :
             {&m_monitors->flagsGlobal, &m_monitors->flagsLocal, &m_monitors->keyGlobal, &m_monitors->keyLocal})
            if (*token)
                Platform::KeyboardMonitors::removeMonitor(**token);
        m_monitors.reset();
    }
    m_drawKey.reset();
}

bool PresentationKeyboard::ownsKeyEvent() const
{
    const PresentationServices& services = m_controller.services();
    const std::optional<uint32_t> focus = services.focusWindow ? services.focusWindow() : std::nullopt;
    return !focus || m_surfaces.ownsWindow(*focus);
}

// --- The draw modifier.

void PresentationKeyboard::beginTapWatch()
{
    if (!m_controller.services().installsMonitors)
        return;
    if (!m_monitors)
        m_monitors = std::make_shared<Monitors>();
    const std::weak_ptr<bool> alive = m_alive;
    m_monitors->mouse = Platform::GlobalMouseMonitor::add([this, alive](const Platform::GlobalMouseEvent&) {
        if (!alive.expired())
            m_drawKey.spoil();
    });
    m_monitors->wheel = Platform::GlobalWheelMonitor::add([this, alive](const Platform::GlobalWheelEvent&) {
        if (!alive.expired())
            m_drawKey.spoil();
    });
}

void PresentationKeyboard::endTapWatch()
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

bool PresentationKeyboard::isHeld(quint64 flags) const
{
    const std::optional<quint64> modifier = m_controller.drawModifier;
    return modifier && RecordingDrawingKeys::isDrawKeyHeld(flags, *modifier, m_controller.mode() == Mode::transient);
}

void PresentationKeyboard::applyHeld(bool held)
{
    if (!m_drawKey.setHeld(held))
        return;
    const Mode mode = m_controller.mode();
    if (held && mode == Mode::passthrough) {
        m_controller.setMode(Mode::transient);
    } else if (!held && mode == Mode::transient) {
        m_surfaces.finishGestures();
        m_controller.setMode(Mode::passthrough);
    }
}

void PresentationKeyboard::flagsChanged(const Platform::KeyboardEvent& event)
{
    if (!m_controller.isActive() || event.timestamp == m_lastFlagsTimestamp)
        return;
    m_lastFlagsTimestamp = event.timestamp;
    const Qt::KeyboardModifiers modifiers = RecordingDrawingKeys::programModifiers(event.modifierFlags);
    // Shift constrains and Alt centres a shape being dragged out, at once.
    for (PresentationSurfacePort* surface : m_surfaces.ordered())
        if (surface->canvas().pointer().isInGesture())
            surface->canvas().pointer().updateDraftModifiers(Keys::isShiftHeld(modifiers),
                                                             Keys::isOptionHeld(modifiers));
    const std::optional<quint64> drawModifier = m_controller.drawModifier;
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
        const bool wasDrawing = m_controller.mode() == Mode::annotate;
        if (m_controller.mode() == Mode::transient)
            m_surfaces.finishGestures();
        m_controller.setMode(wasDrawing ? Mode::passthrough : Mode::annotate);
        return;
    }
    applyHeld(held);
}

void PresentationKeyboard::menuDidClose()
{
    if (!m_controller.isActive() || !m_controller.drawModifier)
        return;
    const PresentationServices& services = m_controller.services();
    applyHeld(isHeld(services.currentFlags ? services.currentFlags() : 0));
}

// --- Keys.

bool PresentationKeyboard::keyDown(const Platform::KeyboardEvent& event, const QString& characters)
{
    if (!m_controller.isActive())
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
    if (m_surfaces.isEditingText())
        return remember(false);
    const std::optional<PresentationSurfacePort*> pointed = m_surfaces.withPointer();
    LiveCanvasLogic* canvas = pointed ? &(*pointed)->canvas() : nullptr;
    const Qt::KeyboardModifiers modifiers = RecordingDrawingKeys::programModifiers(event.modifierFlags);
    const Mode mode = m_controller.mode();
    if (event.keyCode == Platform::KeyCodes::escape) {
        if (mode == Mode::passthrough)
            return remember(false);
        if (canvas && canvas->hasSelection()) {
            for (PresentationSurfacePort* surface : m_surfaces.ordered())
                surface->canvas().clearSelection();
        } else {
            m_controller.setMode(Mode::passthrough);
        }
        return remember(true);
    }
    if (mode == Mode::passthrough)
        return remember(false);
    if (event.keyCode == tabKey) {
        m_controller.cycleColor(Keys::isShiftHeld(modifiers));
        return remember(true);
    }
    const QString c = characters.toLower();
    if (Keys::isCommandHeld(modifiers) && c == u"s") {
        m_controller.saveSnapshot(!Keys::isShiftHeld(modifiers));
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
        m_controller.refreshInkFlag();
        return remember(handled);
    }
    const quint64 independent = event.modifierFlags & RecordingDrawingKeys::deviceIndependentMask;
    if (independent != 0 || c.isEmpty())
        return remember(false);
    const QChar first = c.at(0);
    if (first == u'z') {
        m_controller.toggleMagnifier();
        return remember(true);
    }
    if (first == u'b') {
        m_controller.cycleBackdrop();
        return remember(true);
    }
    if (const std::optional<PresentationEffect> effect = PresentationEffects::effect(first)) {
        m_controller.toggleEffect(*effect);
        return remember(true);
    }
    if (const std::optional<LiveAnnotationTool> tool =
            LiveAnnotationTools::tool(first, LiveAnnotationTools::presentationTools())) {
        m_controller.selectTool(*tool);
        return remember(true);
    }
    return remember(false);
}

}  // namespace NebrikShared
