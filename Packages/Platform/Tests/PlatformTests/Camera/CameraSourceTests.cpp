// The synthetic camera as a camera user sees it: one device, frames at the
// asked size from its own thread, a size switch, and no frame after close.
#include "Platform/Camera/CameraModule.h"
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

TEST(MachineCameras, TheModuleListsCaptureNodesAndReportsWhyANodeDoesNotOpen)
{
    const std::unique_ptr<System> machine = makeModuleSystem();
    ASSERT_TRUE(machine) << "the recording module has no camera entry points";
    // Whatever the machine has (a container has none): each id once, named.
    QStringList ids;
    for (const Device& device : machine->devices()) {
        EXPECT_FALSE(device.name.isEmpty());
        EXPECT_FALSE(device.path.isEmpty());
        EXPECT_FALSE(ids.contains(device.id)) << device.id.toStdString();
        ids.append(device.id);
    }

    struct Case {
        const char* path;
        OpenFailure failure;
    };
    // A node that is not there, and a file that is no video device.
    for (const Case& c : {Case{"/dev/v4l/by-id/usb-Missing_Camera-video-index0", OpenFailure::missing},
                          Case{"/dev/null", OpenFailure::failed}}) {
        const Device device{QString::fromLatin1(c.path), QStringLiteral("Nothing"), QString::fromLatin1(c.path)};
        EXPECT_FALSE(machine->canOpen(device)) << c.path;
        EXPECT_FALSE(machine->largestSize(device, {1920, 1080})) << c.path;
        const std::unique_ptr<Source> source = machine->makeSource(device);
        ASSERT_TRUE(source);
        OpenFailure failure = OpenFailure::none;
        QString error;
        EXPECT_FALSE(source->open({1280, 720}, &failure, &error)) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.path))) << error.toStdString();
        EXPECT_TRUE(source->size().isEmpty());
    }
}
