#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"

#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyCodes.h"

namespace NebrikShared::RecordingDrawingKeys {

namespace {

constexpr quint32 tabKey = 48;
constexpr quint32 deleteKey = 51;
constexpr quint32 forwardDeleteKey = 117;
constexpr quint32 leftKey = 123;
constexpr quint32 rightKey = 124;
constexpr quint32 downKey = 125;
constexpr quint32 upKey = 126;

using Kind = Command::Kind;
namespace Flag = Platform::ModifierFlag;
namespace Keys = Platform::CommandKey;

Command of(Kind kind)
{
    Command made;
    made.kind = kind;
    return made;
}

}  // namespace

std::optional<quint64> drawModifier(DoubleTapModifier modifier, const BuildTarget& target)
{
    if (!target.globalKeyboardMonitoringEnabled())
        return std::nullopt;
    return eventFlag(modifier);
}

bool isDrawKeyHeld(quint64 flags, quint64 drawModifier, bool transient)
{
    const quint64 held = flags & deviceIndependentMask;
    if (transient)
        return (held & drawModifier) == drawModifier;
    return held == drawModifier;
}

Qt::KeyboardModifiers programModifiers(quint64 flags)
{
    // Ctrl is the program's Command, Alt its Option, the logo key its Control.
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Keys::command, (flags & Flag::control) != 0);
    modifiers.setFlag(Keys::option, (flags & Flag::option) != 0);
    modifiers.setFlag(Keys::control, (flags & Flag::command) != 0);
    modifiers.setFlag(Keys::shift, (flags & Flag::shift) != 0);
    return modifiers;
}

quint64 flagsOf(Qt::KeyboardModifiers physical)
{
    quint64 flags = 0;
    if (physical & Qt::ShiftModifier)
        flags |= Flag::shift;
    if (physical & Qt::ControlModifier)
        flags |= Flag::control;
    if (physical & Qt::AltModifier)
        flags |= Flag::option;
    if (physical & Qt::MetaModifier)
        flags |= Flag::command;
    return flags;
}

Command command(const Platform::KeyboardEvent& event, const QString& characters, const KeyContext& context)
{
    using Mode = RecordingDrawingMode;
    const Qt::KeyboardModifiers modifiers = programModifiers(event.modifierFlags);
    // Caps Lock, the keypad and the function flag count as modifiers too.
    const quint64 independent = event.modifierFlags & deviceIndependentMask;
    const bool others = (independent & ~Flag::shortcutMask) != 0;
    const bool none = modifiers == Qt::NoModifier && !others;
    const bool command = Keys::isCommandHeld(modifiers);
    const bool shift = Keys::isShiftHeld(modifiers);
    const bool onlyCommand = modifiers == Qt::KeyboardModifiers(Keys::command) && !others;
    const bool commandShift = modifiers == (Keys::command | Keys::shift) && !others;

    if (event.keyCode == tabKey) {
        if (context.mode == Mode::off)
            return {};
        Command cycle = of(Kind::cycleColor);
        cycle.backward = shift;
        return cycle;
    }
    if (event.keyCode == Platform::KeyCodes::escape)
        return context.mode == Mode::locked ? of(Kind::escape) : Command{};
    if (context.mode == Mode::off)
        return {};

    const QString c = characters.toLower();
    if (c == u"z" && onlyCommand)
        return of(Kind::undo);
    if (c == u"z" && commandShift)
        return of(Kind::redo);
    if (c == u"e" && modifiers == Qt::KeyboardModifiers(Keys::shift) && !others)
        return of(Kind::clear);
    if (command) {
        if (c == u"a")
            return of(Kind::selectAll);
        if (c == u"d")
            return of(Kind::duplicate);
        if (c == u"c")
            return of(Kind::copy);
        if (c == u"x")
            return of(Kind::cut);
        if (c == u"v")
            return of(Kind::paste);
        if (c == u"]" || c == u"}" || c == u"[" || c == u"{") {
            Command layer = of(Kind::layer);
            layer.forward = c == u"]" || c == u"}";
            layer.toEdge = shift;
            return layer;
        }
    }
    if (!command && context.hasSelection) {
        if (event.keyCode == deleteKey || event.keyCode == forwardDeleteKey)
            return of(Kind::deleteSelection);
        const double step = shift ? 10 : 1;
        Command nudge = of(Kind::nudge);
        switch (event.keyCode) {
        case leftKey: nudge.offset = {-step, 0}; return nudge;
        case rightKey: nudge.offset = {step, 0}; return nudge;
        case downKey: nudge.offset = {0, step}; return nudge;
        case upKey: nudge.offset = {0, -step}; return nudge;
        default: break;
        }
    }
    if (!none || characters.isEmpty())
        return {};
    if (const std::optional<LiveAnnotationTool> tool =
            LiveAnnotationTools::tool(c.at(0), LiveAnnotationTools::recordingTools())) {
        Command select = of(Kind::selectTool);
        select.tool = *tool;
        return select;
    }
    const QString own = characters.left(1);
    for (const LiveContextMenuEffectRow& row : context.effects) {
        if (row.keyEquivalent && row.keyEquivalent->key == own && row.keyEquivalent->modifiers == Qt::NoModifier) {
            Command toggle = of(Kind::toggleEffect);
            toggle.effect = row.id;
            return toggle;
        }
    }
    return {};
}

}  // namespace NebrikShared::RecordingDrawingKeys
