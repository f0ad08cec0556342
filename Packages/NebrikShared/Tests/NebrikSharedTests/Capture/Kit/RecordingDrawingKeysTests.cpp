// The keys of drawing on a recording: the draw key's hold rule and the table
// of what each key does in each mode.
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"

#include "Platform/Input/KeyCodes.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Mode = RecordingDrawingMode;
using Kind = RecordingDrawingKeys::Command::Kind;
namespace Flag = Platform::ModifierFlag;

namespace {

// Virtual key codes of the ANSI layout.
constexpr quint32 keyA = 0, keyE = 14, keyZ = 6, keyP = 35, key1 = 18, keyBracketRight = 30, keyBracketLeft = 33,
                  keyTab = 48, keyDelete = 51, keyLeft = 123, keyUp = 126;

Platform::KeyboardEvent key(quint32 code, quint64 flags = 0)
{
    Platform::KeyboardEvent event;
    event.keyCode = code;
    event.modifierFlags = flags;
    return event;
}

}  // namespace

TEST(RecordingDrawingKeysTest, TheDrawKeyIsPhysicalAndMissingInAppStoreBuilds)
{
    const BuildTarget direct = BuildTarget::zelvarDirect;
    EXPECT_EQ(RecordingDrawingKeys::drawModifier(DoubleTapModifier::control, direct), Flag::control) << "Ctrl";
    EXPECT_EQ(RecordingDrawingKeys::drawModifier(DoubleTapModifier::option, direct), Flag::option) << "Alt";
    EXPECT_EQ(RecordingDrawingKeys::drawModifier(DoubleTapModifier::command, direct), Flag::command) << "Super";
    EXPECT_EQ(RecordingDrawingKeys::drawModifier(DoubleTapModifier::off, direct), std::nullopt);
    EXPECT_EQ(RecordingDrawingKeys::drawModifier(DoubleTapModifier::control, BuildTarget::zelvarAppStore),
              std::nullopt);
}

TEST(RecordingDrawingKeysTest, HoldRule)
{
    struct Case {
        const char* name;
        quint64 flags;
        bool transient;
        bool held;
    };
    const Case cases[] = {
        {"Ctrl alone starts drawing", Flag::control, false, true},
        {"Ctrl+Alt from off does not", Flag::control | Flag::option, false, false},
        {"Caps Lock on: nothing starts", Flag::control | Flag::capsLock, false, false},
        {"Shift added while drawing keeps it", Flag::control | Flag::shift, true, true},
        {"Caps Lock while drawing keeps it", Flag::control | Flag::capsLock, true, true},
        {"letting Ctrl go ends it", Flag::shift, true, false},
        {"nothing held", 0, false, false},
        {"the key's own bits below the mask do not count", Flag::control | 0x1, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingDrawingKeys::isDrawKeyHeld(c.flags, Flag::control, c.transient), c.held) << c.name;
}

TEST(RecordingDrawingKeysTest, WhatEachKeyDoes)
{
    using Command = RecordingDrawingKeys::Command;
    const QList<LiveContextMenuEffectRow> rows{
        {0, "Spotlight", false, LiveContextMenuEffectRow::digitKey(0)},
        {1, "Ripple", false, LiveContextMenuKey{"2", Qt::ShiftModifier}},
        {3, "Dim", false, LiveContextMenuEffectRow::digitKey(2)},
    };
    const auto tool = [](LiveAnnotationTool t) {
        Command c;
        c.kind = Kind::selectTool;
        c.tool = t;
        return c;
    };
    const auto cycle = [](bool backward) {
        Command c;
        c.kind = Kind::cycleColor;
        c.backward = backward;
        return c;
    };
    const auto layer = [](bool forward, bool toEdge) {
        Command c;
        c.kind = Kind::layer;
        c.forward = forward;
        c.toEdge = toEdge;
        return c;
    };
    const auto nudge = [](double dx, double dy) {
        Command c;
        c.kind = Kind::nudge;
        c.offset = {dx, dy};
        return c;
    };
    const auto effect = [](int id) {
        Command c;
        c.kind = Kind::toggleEffect;
        c.effect = id;
        return c;
    };
    const auto just = [](Kind kind) {
        Command c;
        c.kind = kind;
        return c;
    };
    struct Case {
        const char* name;
        Mode mode;
        Platform::KeyboardEvent event;
        QString characters;
        bool selection;
        Command expected;
    };
    const Case cases[] = {
        {"Tab while off reaches the program", Mode::off, key(keyTab), "\t", false, {}},
        {"Tab steps the colour", Mode::transient, key(keyTab), "\t", false, cycle(false)},
        {"Shift+Tab steps it back", Mode::locked, key(keyTab, Flag::shift), "\t", false, cycle(true)},
        {"Escape ends locked drawing", Mode::locked, key(Platform::KeyCodes::escape), "\x1b", false,
         just(Kind::escape)},
        {"Escape in transient drawing is not handled",
         Mode::transient,
         key(Platform::KeyCodes::escape),
         "\x1b",
         false,
         {}},
        {"a letter while off does nothing", Mode::off, key(keyP), "p", false, {}},
        {"E picks the eraser", Mode::locked, key(keyE), "e", false, tool(LiveAnnotationTool::eraser)},
        {"P picks the pen", Mode::transient, key(keyP), "p", false, tool(LiveAnnotationTool::pen)},
        {"Shift+E clears", Mode::locked, key(keyE, Flag::shift), "e", false, just(Kind::clear)},
        {"Ctrl+Shift+E is not handled", Mode::locked, key(keyE, Flag::control | Flag::shift), "e", false, {}},
        {"Ctrl+Z undoes (Ctrl is Command)", Mode::transient, key(keyZ, Flag::control), "z", false, just(Kind::undo)},
        {"Ctrl+Shift+Z redoes", Mode::transient, key(keyZ, Flag::control | Flag::shift), "z", false, just(Kind::redo)},
        {"Super+Z is not Command", Mode::locked, key(keyZ, Flag::command), "z", false, {}},
        {"Ctrl+Alt+A still selects all", Mode::locked, key(keyA, Flag::control | Flag::option), "a", false,
         just(Kind::selectAll)},
        {"Ctrl+] one layer up", Mode::locked, key(keyBracketRight, Flag::control), "]", true, layer(true, false)},
        {"Ctrl+Shift+[ to the back", Mode::locked, key(keyBracketLeft, Flag::control | Flag::shift), "[", true,
         layer(false, true)},
        {"Delete with a selection", Mode::locked, key(keyDelete), "\b", true, just(Kind::deleteSelection)},
        {"arrows without a selection are not handled", Mode::locked, key(keyLeft), "", false, {}},
        {"Shift+Up nudges by 10", Mode::locked, key(keyUp, Flag::shift), "", true, nudge(0, -10)},
        {"Left nudges by 1", Mode::locked, key(keyLeft), "", true, nudge(-1, 0)},
        {"Caps Lock: letters pick no tool", Mode::locked, key(keyP, Flag::capsLock), "p", false, {}},
        {"Caps Lock: digits toggle nothing", Mode::locked, key(key1, Flag::capsLock), "1", false, {}},
        {"1 toggles the first effect row", Mode::locked, key(key1), "1", false, effect(0)},
        {"3 toggles the row keyed 3", Mode::transient, key(20), "3", false, effect(3)},
        {"a row keyed with modifiers never matches", Mode::locked, key(19), "2", false, {}},
        {"Shift+2 matches no row either", Mode::locked, key(19, Flag::shift), "2", false, {}},
    };
    for (const Case& c : cases) {
        const RecordingDrawingKeys::KeyContext context{c.mode, c.selection, rows};
        EXPECT_EQ(RecordingDrawingKeys::command(c.event, c.characters, context), c.expected) << c.name;
    }
}
