// A capture session's grab of the keyboard and pointer: retried while another
// client holds it, given up after 2 s, moved between our windows.
#include "Platform/X11/SessionGrab.h"

#include <QStringList>
#include <gtest/gtest.h>

using Platform::ManualScheduler;
using Platform::SessionGrab;

namespace {

struct FakeGrabs {
    bool busy = true;
    int attempts = 0;
    QStringList log;
    SessionGrab::Grabber grabber()
    {
        return {[this](QWindow* w) {
                    ++attempts;
                    if (busy)
                        return false;
                    log << "grab " + w->objectName();
                    return true;
                },
                [this](QWindow* w) { log << "release " + w->objectName(); }};
    }
};

TEST(SessionGrab, RetriesEveryFiftyMillisecondsUntilTheOtherGrabEnds)
{
    ManualScheduler clock;
    FakeGrabs grabs;
    QWindow a;
    a.setObjectName("a");
    SessionGrab grab(clock, grabs.grabber());
    int failures = 0;
    grab.take(&a, [&] { ++failures; });
    EXPECT_FALSE(grab.isHeld());
    EXPECT_EQ(grabs.attempts, 1);
    clock.advance(0.049);
    EXPECT_EQ(grabs.attempts, 1);
    clock.advance(0.001);
    EXPECT_EQ(grabs.attempts, 2);
    grabs.busy = false;  // the menu closed
    clock.advance(0.05);
    EXPECT_TRUE(grab.isHeld());
    EXPECT_EQ(grabs.log, QStringList{"grab a"});
    clock.advance(5);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(SessionGrab, GivesUpOnceAfterTwoSeconds)
{
    ManualScheduler clock;
    FakeGrabs grabs;
    QWindow a;
    SessionGrab grab(clock, grabs.grabber());
    int failures = 0;
    grab.take(&a, [&] { ++failures; });
    clock.advance(1.95);
    EXPECT_EQ(failures, 0);
    clock.advance(0.1);
    EXPECT_EQ(failures, 1);
    // Every 50 ms meanwhile.
    EXPECT_GE(grabs.attempts, 40);
    EXPECT_LE(grabs.attempts, 42);
    clock.advance(5);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(grab.isHeld());
}

TEST(SessionGrab, MovesBetweenOurWindowsAndReleases)
{
    ManualScheduler clock;
    FakeGrabs grabs;
    grabs.busy = false;
    QWindow a, b;
    a.setObjectName("a");
    b.setObjectName("b");
    SessionGrab grab(clock, grabs.grabber());
    grab.take(&a, {});
    grab.take(&a, {});  // already held: nothing again
    grab.take(&b, {});
    EXPECT_EQ(grab.window(), &b);
    grab.release();
    EXPECT_EQ(grabs.log, (QStringList{"grab a", "release a", "grab b", "release b"}));
    EXPECT_FALSE(grab.isHeld());

    // A release while retrying stops the retries and reports nothing.
    grabs.busy = true;
    int failures = 0;
    grab.take(&a, [&] { ++failures; });
    grab.release();
    clock.advance(3);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

}  // namespace
