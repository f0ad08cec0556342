// Double taps of a modifier key, timed by a manual clock whose time stamps the
// fake key events carry.
#include "KeyboardFakes.h"
#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"
#include "NebrikShared/Shared/Hotkeys/DoubleTapMonitor.h"
#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Input/KeyCodes.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

using Platform::KeyboardEvent;
namespace Flag = Platform::ModifierFlag;

namespace {

// A keyboard driven by steps: press or release a modifier, type a key, wait.
// Every event takes 10 ms, so no two events share a time stamp; a tap holds its
// key for 50 ms, so two taps separated by wait(w) are w + 60 ms apart.
class Keyboard {
public:
    explicit Keyboard(FakeGlobalKeySource& source) : m_source(source) { m_clock.advance(10); }

    void wait(double seconds) { m_clock.advance(seconds); }
    void modifiers(quint64 flags, quint32 keyCode = Platform::KeyCodes::command)
    {
        m_clock.advance(0.01);
        m_source.send({KeyboardEvent::Type::flagsChanged, keyCode, flags, m_clock.uptime()});
    }
    void tap(quint64 flag, quint64 alsoHeld = 0)
    {
        modifiers(flag | alsoHeld);
        wait(0.04);
        modifiers(alsoHeld);
    }
    void type(quint32 keyCode)
    {
        m_clock.advance(0.01);
        m_source.send({KeyboardEvent::Type::keyDown, keyCode, 0, m_clock.uptime()});
        m_source.send({KeyboardEvent::Type::keyUp, keyCode, 0, m_clock.uptime()});
    }
    double now() const { return m_clock.uptime(); }

private:
    FakeGlobalKeySource& m_source;
    Platform::ManualScheduler m_clock;
};

}  // namespace

TEST(DoubleTapModifier, RawValuesLabelsAndFlags)
{
    EXPECT_EQ(allCases<DoubleTapModifier>(),
              (QList<DoubleTapModifier>{DoubleTapModifier::off, DoubleTapModifier::command, DoubleTapModifier::option,
                                        DoubleTapModifier::control}));
    const QStringList raws{"off", "command", "option", "control"};
    for (int i = 0; i < raws.size(); ++i) {
        const DoubleTapModifier m = allCases<DoubleTapModifier>()[i];
        EXPECT_EQ(toRaw(m), raws[i]);
        EXPECT_EQ(id(m), raws[i]);
        EXPECT_EQ(fromRaw<DoubleTapModifier>(raws[i]), m);
        EXPECT_EQ(label(m), L("doubletap." + raws[i]));
    }
    EXPECT_EQ(fromRaw<DoubleTapModifier>("shift"), std::nullopt);
    EXPECT_EQ(fromRaw<DoubleTapModifier>("Command"), std::nullopt);
    EXPECT_EQ(eventFlag(DoubleTapModifier::off), std::nullopt);
    EXPECT_EQ(eventFlag(DoubleTapModifier::command), Flag::command);
    EXPECT_EQ(eventFlag(DoubleTapModifier::option), Flag::option);
    EXPECT_EQ(eventFlag(DoubleTapModifier::control), Flag::control);
}

TEST(DoubleTapMonitor, TimingOfTwoTaps)
{
    struct Case {
        const char* name;
        std::function<void(Keyboard&)> steps;
        int expectedCalls;
    };
    const Case cases[] = {
        {"0.25 s apart",
         [](Keyboard& k) {
             k.tap(Flag::command);
             k.wait(0.19);
             k.tap(Flag::command);
         },
         1},
        {"0.35 s apart",
         [](Keyboard& k) {
             k.tap(Flag::command);
             k.wait(0.29);
             k.tap(Flag::command);
         },
         0},
        {"exactly 0.3 s apart",
         [](Keyboard& k) {
             k.tap(Flag::command);
             k.wait(0.24);
             k.tap(Flag::command);
         },
         1},
        {"late second tap starts a new pair",
         [](Keyboard& k) {
             k.tap(Flag::command);
             k.wait(0.5);
             k.tap(Flag::command);
             k.wait(0.1);
             k.tap(Flag::command);
         },
         1},
        {"three quick taps fire once",
         [](Keyboard& k) {
             k.tap(Flag::command);
             k.wait(0.05);
             k.tap(Flag::command);
             k.wait(0.05);
             k.tap(Flag::command);
         },
         1},
        {"four quick taps fire twice",
         [](Keyboard& k) {
             for (int i = 0; i < 4; ++i) {
                 k.tap(Flag::command);
                 k.wait(0.05);
             }
         },
         2},
        {"shift joins in between",
         [](Keyboard& k) {
             k.tap(Flag::command);
             k.modifiers(Flag::command | Flag::shift);
             k.modifiers(0);
             k.tap(Flag::command);
         },
         0},
        {"a key in between",
         [](Keyboard& k) {
             k.tap(Flag::command);
             k.type(0);
             k.tap(Flag::command);
         },
         0},
        {"another modifier tapped",
         [](Keyboard& k) {
             k.tap(Flag::option);
             k.wait(0.05);
             k.tap(Flag::option);
         },
         0},
        {"caps lock on",
         [](Keyboard& k) {
             k.tap(Flag::command, Flag::capsLock);
             k.wait(0.05);
             k.tap(Flag::command, Flag::capsLock);
         },
         1},
        {"held long",
         [](Keyboard& k) {
             k.modifiers(Flag::command);
             k.wait(1.0);
             k.modifiers(0);
             k.wait(0.1);
             k.tap(Flag::command);
         },
         0},
    };
    for (const Case& c : cases) {
        FakeGlobalKeySource source;
        Keyboard keyboard(source);
        int calls = 0;
        auto monitor = DoubleTapMonitor::create(DoubleTapModifier::command, [&] { ++calls; });
        ASSERT_TRUE(monitor) << c.name;
        c.steps(keyboard);
        EXPECT_EQ(calls, c.expectedCalls) << c.name;
    }
}

TEST(DoubleTapMonitor, AnEventSeenByBothMonitorsCountsOnce)
{
    FakeGlobalKeySource source;
    KeyCountingWindow window;
    int calls = 0;
    auto monitor = DoubleTapMonitor::create(DoubleTapModifier::control, [&] { ++calls; });
    ASSERT_TRUE(monitor);
    const auto both = [&](QEvent::Type type, ulong ms) {
        const bool press = type == QEvent::KeyPress;
        source.send(
            {KeyboardEvent::Type::flagsChanged, Platform::KeyCodes::control, press ? Flag::control : 0, ms / 1000.0});
        sendKey(window, type, Qt::Key_Control, press ? Qt::NoModifier : Qt::ControlModifier, ms);
    };
    both(QEvent::KeyPress, 1000);
    both(QEvent::KeyRelease, 1050);
    both(QEvent::KeyPress, 1200);
    EXPECT_EQ(calls, 1);
    // Had the twin of the last press counted again, this third press would
    // complete a second pair.
    both(QEvent::KeyRelease, 1250);
    both(QEvent::KeyPress, 1300);
    EXPECT_EQ(calls, 1);
    // The local monitor passes the events on.
    EXPECT_EQ(window.presses, 3);
}

TEST(DoubleTapMonitor, WorksFromTheLocalMonitorAlone)
{
    FakeGlobalKeySource source;
    source.available = false;
    KeyCountingWindow window;
    int calls = 0;
    auto monitor = DoubleTapMonitor::create(DoubleTapModifier::option, [&] { ++calls; });
    ASSERT_TRUE(monitor);
    sendKey(window, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, 5000);
    sendKey(window, QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, 5040);
    sendKey(window, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 5080);
    sendKey(window, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, 5100);
    EXPECT_EQ(calls, 0);
    sendKey(window, QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, 5150);
    sendKey(window, QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, 5250);
    EXPECT_EQ(calls, 1);
}

TEST(DoubleTapMonitor, StopAndReleaseEndTheWatch)
{
    FakeGlobalKeySource source;
    Keyboard keyboard(source);
    int calls = 0;
    auto monitor = DoubleTapMonitor::create(DoubleTapModifier::command, [&] { ++calls; });
    EXPECT_TRUE(source.running());
    monitor->stop();
    EXPECT_FALSE(source.running());
    keyboard.tap(Flag::command);
    keyboard.wait(0.05);
    keyboard.tap(Flag::command);
    EXPECT_EQ(calls, 0);

    monitor = DoubleTapMonitor::create(DoubleTapModifier::command, [&] {
        ++calls;
        monitor.reset();  // the handler may drop its monitor
    });
    keyboard.tap(Flag::command);
    keyboard.wait(0.05);
    keyboard.tap(Flag::command);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(source.running());
}

TEST(DoubleTapMonitor, OffAndAppStoreBuildsMakeNoMonitor)
{
    FakeGlobalKeySource source;
    EXPECT_EQ(DoubleTapMonitor::create(DoubleTapModifier::off, [] {}), nullptr);
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoAppStore);
    EXPECT_EQ(DoubleTapMonitor::create(DoubleTapModifier::command, [] {}), nullptr);
    EXPECT_EQ(GlobalKeyboardMonitor::install(Platform::KeyboardEventMask::keyDown, [](const KeyboardEvent&) {}),
              std::nullopt);
    EXPECT_FALSE(source.running());
    BuildTarget::setCurrentForTesting(std::nullopt);
    auto token = GlobalKeyboardMonitor::install(Platform::KeyboardEventMask::keyDown, [](const KeyboardEvent&) {});
    ASSERT_TRUE(token);
    Platform::KeyboardMonitors::removeMonitor(*token);
}
