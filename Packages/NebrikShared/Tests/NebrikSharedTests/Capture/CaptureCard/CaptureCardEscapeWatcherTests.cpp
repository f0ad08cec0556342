// Escape during a swipe: one press seen by both monitors counts once.
#include "NebrikShared/Capture/CaptureCard/CaptureCardEscapeWatcher.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Platform::KeyboardEvent;

TEST(CaptureCardEscapeWatcher, ActsOnceOnEachEscapePress)
{
    CaptureCardEscapeWatcher watcher;
    int cancels = 0;
    watcher.start([&cancels] { ++cancels; });
    EXPECT_TRUE(watcher.isRunning());
    KeyboardEvent escape;
    escape.keyCode = CaptureCardEscapeWatcher::escapeKeyCode;
    escape.timestamp = 12.5;
    EXPECT_TRUE(watcher.handle(escape));
    EXPECT_FALSE(watcher.handle(escape)) << "the other monitor's copy of the same press";
    KeyboardEvent other = escape;
    other.keyCode = 36;
    other.timestamp = 13;
    EXPECT_FALSE(watcher.handle(other));
    KeyboardEvent release = escape;
    release.type = KeyboardEvent::Type::keyUp;
    release.timestamp = 13.1;
    EXPECT_FALSE(watcher.handle(release));
    escape.timestamp = 14;
    EXPECT_TRUE(watcher.handle(escape));
    EXPECT_EQ(cancels, 2);

    // Stopping forgets the last press.
    watcher.stop();
    EXPECT_FALSE(watcher.isRunning());
    watcher.start([&cancels] { ++cancels; });
    EXPECT_TRUE(watcher.handle(escape));
    EXPECT_EQ(cancels, 3);
}
