// Key codes of physical keys, and Qt key events as keyboard events.
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QKeyEvent>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

using namespace Platform;
namespace Flag = ModifierFlag;
using Type = KeyboardEvent::Type;

TEST(KeyCodes, VirtualKeysMapToThePhysicalKeysAndBack)
{
    struct Case {
        quint32 virtualKey;
        int evdev;
    };
    const Case cases[] = {{0, KEY_A},          {9, KEY_V},          {35, KEY_P},         {19, KEY_2},
                          {36, KEY_ENTER},     {76, KEY_KPENTER},   {53, KEY_ESC},       {49, KEY_SPACE},
                          {55, KEY_LEFTMETA},  {54, KEY_RIGHTMETA}, {59, KEY_LEFTCTRL},  {58, KEY_LEFTALT},
                          {56, KEY_LEFTSHIFT}, {122, KEY_F1},       {51, KEY_BACKSPACE}, {117, KEY_DELETE},
                          {126, KEY_UP},       {50, KEY_GRAVE}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodes::evdevCode(c.virtualKey), c.evdev) << c.virtualKey;
        EXPECT_EQ(KeyCodes::virtualKeyCode(c.evdev), c.virtualKey) << c.evdev;
    }
    // Every mapped key round-trips.
    for (quint32 code = 0; code < 128; ++code) {
        if (const auto evdev = KeyCodes::evdevCode(code)) {
            EXPECT_EQ(KeyCodes::virtualKeyCode(*evdev), code) << code;
        }
    }
    EXPECT_EQ(KeyCodes::evdevCode(KeyCodes::function), std::nullopt);
    EXPECT_EQ(KeyCodes::virtualKeyCode(KEY_PLAYPAUSE), std::nullopt);
}

TEST(KeyboardEvent, QtKeyEventsBecomeKeyboardEvents)
{
    struct Case {
        const char* name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyboardEvent> expected;
    };
    const Case cases[] = {
        {"ctrl A", QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier,
         KeyboardEvent{Type::keyDown, 0, Flag::control, 1.5}},
        {"A released", QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, KeyboardEvent{Type::keyUp, 0, 0, 1.5}},
        {"super shift 2", QEvent::KeyPress, Qt::Key_2, Qt::MetaModifier | Qt::ShiftModifier,
         KeyboardEvent{Type::keyDown, 19, Flag::command | Flag::shift, 1.5}},
        {"alt F1", QEvent::KeyPress, Qt::Key_F1, Qt::AltModifier, KeyboardEvent{Type::keyDown, 122, Flag::option, 1.5}},
        {"keypad enter", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier,
         KeyboardEvent{Type::keyDown, 76, Flag::numericPad, 1.5}},
        {"escape", QEvent::KeyPress, Qt::Key_Escape, Qt::MetaModifier,
         KeyboardEvent{Type::keyDown, 53, Flag::command, 1.5}},
        // Modifier keys report the state after the change.
        {"shift pressed", QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier,
         KeyboardEvent{Type::flagsChanged, 56, Flag::shift, 1.5}},
        {"shift released", QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier,
         KeyboardEvent{Type::flagsChanged, 56, 0, 1.5}},
        {"super pressed with shift held", QEvent::KeyPress, Qt::Key_Meta, Qt::ShiftModifier,
         KeyboardEvent{Type::flagsChanged, 55, Flag::command | Flag::shift, 1.5}},
        {"ctrl released with alt held", QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::AltModifier,
         KeyboardEvent{Type::flagsChanged, 59, Flag::option, 1.5}},
        {"a key without a code", QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        QKeyEvent event(c.type, c.key, c.modifiers, 0, 0, 0);
        event.setTimestamp(1500);
        EXPECT_EQ(KeyboardMonitors::keyboardEvent(event), c.expected) << c.name;
    }
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(), true);
    EXPECT_TRUE(KeyboardMonitors::keyboardEvent(repeat)->isRepeat);
}
