// Global hot keys and keyboard monitors on the virtual desktop, pressed with
// xdotool (XTEST), against a real X server.
#include "NebrikShared/Shared/Hotkeys/DoubleTapMonitor.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"
#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/X11/X11Reply.h"
#include "TestSupport/TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace NebrikShared;

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

constexpr quint32 keyP = 35;
constexpr quint32 controlOption = 0x1800;
constexpr xcb_keycode_t xKeycodeP = 33;  // evdev KEY_P + 8

void pressKeys(const QStringList& keys)
{
    const auto result = run("xdotool", QStringList{"key", "--delay", "60"} + keys);
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
}

// Lets events that are still on their way arrive.
void settle(int ms = 400)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, ms + 100);
}

// Another X client: its own connection to the server.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_connection); }
    bool grab(xcb_keycode_t key, quint16 modifiers)
    {
        const Platform::X11::Error error(
            xcb_request_check(m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, key,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        return error == nullptr;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

}  // namespace

TEST(HotKeyScenario, ControlAltPFiresTheRegisteredHotKeyExactlyOnce)
{
    int calls = 0;
    auto hotKey = GlobalHotKey::create(Platform::HotKeyCenter::shared(), keyP, controlOption, 1, [&] { ++calls; });
    ASSERT_TRUE(hotKey);
    pressKeys({"ctrl+alt+p"});
    EXPECT_TRUE(waitUntil([&] { return calls > 0; }));
    settle();
    EXPECT_EQ(calls, 1);

    // The lock keys do not get in the way.
    pressKeys({"Caps_Lock", "ctrl+alt+p", "Caps_Lock"});
    pressKeys({"Num_Lock", "ctrl+alt+p", "Num_Lock"});
    EXPECT_TRUE(waitUntil([&] { return calls >= 3; }));
    settle();
    EXPECT_EQ(calls, 3);

    // Other combinations of the same key are not ours.
    pressKeys({"ctrl+p", "alt+p", "ctrl+alt+shift+p"});
    settle();
    EXPECT_EQ(calls, 3);

    // Released: the key is free again.
    hotKey.reset();
    pressKeys({"ctrl+alt+p"});
    settle();
    EXPECT_EQ(calls, 3);
}

TEST(HotKeyScenario, ReplacingAHotKeyHandsTheGrabToTheNewOne)
{
    int oldCalls = 0, newCalls = 0;
    auto current = GlobalHotKey::create(Platform::HotKeyCenter::shared(), keyP, controlOption, 4, [&] { ++oldCalls; });
    ASSERT_TRUE(current);
    // While the old one holds the key, a second registration of it is a conflict.
    EXPECT_EQ(GlobalHotKey::create(Platform::HotKeyCenter::shared(), keyP, controlOption, 5, [&] { ++newCalls; }),
              nullptr);
    current.reset();
    current = GlobalHotKey::create(Platform::HotKeyCenter::shared(), keyP, controlOption, 4, [&] { ++newCalls; });
    ASSERT_TRUE(current);
    pressKeys({"ctrl+alt+p"});
    EXPECT_TRUE(waitUntil([&] { return newCalls > 0; }));
    settle();
    EXPECT_EQ(newCalls, 1);
    EXPECT_EQ(oldCalls, 0);
}

TEST(HotKeyScenario, ACombinationAnotherClientGrabbedIsRefused)
{
    {
        OtherClient other;
        ASSERT_TRUE(other.grab(xKeycodeP, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        int calls = 0;
        EXPECT_EQ(GlobalHotKey::create(Platform::HotKeyCenter::shared(), keyP, controlOption, 2, [&] { ++calls; }),
                  nullptr);
        pressKeys({"ctrl+alt+p"});
        settle();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(GlobalHotKey::handleHotKeyEvent(Platform::HotKeyIdentifier{GlobalHotKey::signature, 2}),
                  GlobalHotKey::notHandledStatus);
    }
    // The refusal left no half of the grab behind: once the other client is gone
    // the combination can be had, in every lock variant.
    settle(100);
    int calls = 0;
    auto hotKey = GlobalHotKey::create(Platform::HotKeyCenter::shared(), keyP, controlOption, 2, [&] { ++calls; });
    ASSERT_TRUE(hotKey);
    pressKeys({"Caps_Lock", "ctrl+alt+p", "Caps_Lock"});
    EXPECT_TRUE(waitUntil([&] { return calls == 1; }));
}

TEST(HotKeyScenario, DoubleTappingControlIsSeenSystemWide)
{
    int calls = 0;
    auto monitor = DoubleTapMonitor::create(DoubleTapModifier::control, [&] { ++calls; });
    ASSERT_TRUE(monitor);
    // Let the monitor's own connection start listening.
    settle(200);
    pressKeys({"ctrl", "ctrl"});
    EXPECT_TRUE(waitUntil([&] { return calls > 0; }));
    settle();
    EXPECT_EQ(calls, 1);

    // A key in between breaks the pair.
    run("xdotool", {"key", "--delay", "40", "ctrl", "a", "ctrl"});
    settle();
    EXPECT_EQ(calls, 1);
}

TEST(HotKeyScenario, TheGlobalMonitorReportsKeysAndModifiers)
{
    QList<Platform::KeyboardEvent> events;
    auto token =
        GlobalKeyboardMonitor::install(Platform::KeyboardEventMask::keyDown | Platform::KeyboardEventMask::flagsChanged,
                                       [&](const Platform::KeyboardEvent& e) { events.append(e); });
    ASSERT_TRUE(token);
    settle(200);
    pressKeys({"super+shift+v"});
    EXPECT_TRUE(waitUntil([&] {
        return std::any_of(events.begin(), events.end(),
                           [](const auto& e) { return e.type == Platform::KeyboardEvent::Type::keyDown; });
    }));
    Platform::KeyboardMonitors::removeMonitor(*token);
    const auto keyDown = std::find_if(events.begin(), events.end(),
                                      [](const auto& e) { return e.type == Platform::KeyboardEvent::Type::keyDown; });
    ASSERT_NE(keyDown, events.end());
    EXPECT_EQ(keyDown->keyCode, 9u);
    EXPECT_EQ(keyDown->modifierFlags & Platform::ModifierFlag::shortcutMask,
              Platform::ModifierFlag::command | Platform::ModifierFlag::shift);
    // The modifier presses came first, each with the flags held after it.
    ASSERT_GE(keyDown - events.begin(), 2);
    EXPECT_EQ(events[0].type, Platform::KeyboardEvent::Type::flagsChanged);
    EXPECT_EQ(events.last().modifierFlags & Platform::ModifierFlag::shortcutMask, 0u);
}
