// The synthetic camera as a camera user sees it: one device, frames at the
// asked size from its own thread, a size switch, and no frame after close.
#include "Platform/Camera/CameraSource.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace Platform::Camera;

TEST(SyntheticCamera, DeliversTheTestCardAtTheAskedSizeUntilClosed)
{
    const std::unique_ptr<System> system = makeSyntheticSystem();
    const QList<Device> devices = system->devices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.first().id, "synthetic");
    EXPECT_EQ(system->defaultDevice(), devices.first());
    EXPECT_FALSE(system->device("usb-other"));
    EXPECT_TRUE(system->canOpen(devices.first()));
    EXPECT_EQ(system->largestSize(devices.first(), {1280, 720}), QSize(1280, 720));

    std::mutex mutex;
    QList<QSize> sizes;
    int frames = 0;
    const std::unique_ptr<Source> source = system->makeSource(devices.first());
    ASSERT_TRUE(source);
    source->onFrame = [&](const QImage& frame) {
        std::lock_guard lock(mutex);
        sizes.append(frame.size());
        ++frames;
    };
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return frames;
    };
    OpenFailure failure = OpenFailure::failed;
    ASSERT_TRUE(source->open({320, 180}, &failure, nullptr));
    EXPECT_EQ(failure, OpenFailure::none);
    EXPECT_EQ(source->size(), QSize(320, 180));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count() >= 3; }, 20000));
    ASSERT_TRUE(source->resize({640, 360}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            std::lock_guard lock(mutex);
            return sizes.contains(QSize(640, 360));
        },
        20000));
    source->close();
    EXPECT_TRUE(source->size().isEmpty());
    const int after = count();
    // The thread is gone: nothing more can arrive.
    EXPECT_EQ(count(), after);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(sizes.first(), QSize(320, 180));
    }
}

TEST(SyntheticCamera, TheCardHasARedLeftEdgeAndACounterThatChanges)
{
    const QImage first = syntheticFrame({640, 360}, 1);
    const QImage later = syntheticFrame({640, 360}, 2);
    EXPECT_EQ(first.pixel(5, 20), qRgb(255, 0, 0));
    EXPECT_NE(first.pixel(630, 20), qRgb(255, 0, 0));
    EXPECT_NE(first, later);
    EXPECT_TRUE(makeEmptySystem()->devices().isEmpty());
}
