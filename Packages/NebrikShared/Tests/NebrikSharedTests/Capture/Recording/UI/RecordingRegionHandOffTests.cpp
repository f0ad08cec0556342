// The recording side of the region sessions: a region session's start is
// announced, then recorded on the recorder given to it and on nothing else;
// a recorder that went away records nothing, and a camera preview handed to a
// start that records nothing ends with it.
#include "Capture/Recording/RecordingControllerFakes.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"
#include "Platform/Camera/CameraSource.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Windows/WindowStack.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace RecordingControllerFakes;

namespace {

// A controller whose every target is refused: its asking for one shows a
// start reached it.
std::unique_ptr<RecordingController> refusingController(Platform::Scheduler& clock, Log& log, QStringList& calls)
{
    RecordingControllerPorts ports;
    ports.scheduler = &clock;
    ports.camera = std::make_shared<FakeCamera>(log);
    ports.targetFor = [&calls](const QRectF& rect, std::optional<uint32_t> window) -> std::optional<RecordingTarget> {
        calls << QStringLiteral("recorder %1 %2").arg(rect.x()).arg(window ? int(*window) : -1);
        return std::nullopt;
    };
    ports.beep = [] {};
    ports.diagnostics = [](const QString&) {};
    return std::make_unique<RecordingController>(std::move(ports));
}

// One camera that opens to any size, and never delivers a frame.
class StillSource final : public Platform::Camera::Source {
public:
    bool open(QSize wanted, Platform::Camera::OpenFailure*, QString*) override
    {
        m_size = wanted;
        return true;
    }
    bool resize(QSize wanted) override
    {
        m_size = wanted;
        return true;
    }
    void close() override { m_size = {}; }
    QSize size() const override { return m_size; }

private:
    QSize m_size;
};

class OneCamera final : public Platform::Camera::System {
public:
    QList<Platform::Camera::Device> devices() override { return {{"cam", "Camera", "/dev/cam"}}; }
    bool canOpen(const Platform::Camera::Device&) override { return true; }
    std::unique_ptr<Platform::Camera::Source> makeSource(const Platform::Camera::Device&) override
    {
        return std::make_unique<StillSource>();
    }
    std::optional<QSize> largestSize(const Platform::Camera::Device&, QSize limit) override
    {
        return QSize(640, 480).boundedTo(limit);
    }
};

}  // namespace

TEST(RecordingRegionHandOff, AStartIsAnnouncedThenRecordedOnTheRecorderItWasGiven)
{
    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    Log log;
    QStringList calls;
    RecordingRegionHandOff handOff(RecordingServices{.clock = &clock}, defaults);
    QObject::connect(&handOff, &RecordingRegionHandOff::startRequested,
                     [&calls](const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format, bool pin) {
                         calls << QStringLiteral("announced %1 %2 %3 %4")
                                      .arg(rect.x())
                                      .arg(window ? int(*window) : -1)
                                      .arg(format == RecordingFormat::gif ? "gif" : "mp4")
                                      .arg(pin);
                     });
    RecordingRegionHandOff& port = handOff;

    port.startFromPicker(QRectF(10, 20, 30, 40), std::nullopt, RecordingFormat::mp4, false);
    EXPECT_EQ(calls, QStringList{"announced 10 -1 mp4 0"}) << "without a recorder a start is only announced";

    auto controller = refusingController(clock, log, calls);
    handOff.setRecorder(controller.get());
    calls.clear();
    port.startFromPicker(QRectF(50, 60, 70, 80), 7, RecordingFormat::gif, true);
    EXPECT_EQ(calls, (QStringList{"announced 50 7 gif 1", "recorder 50 7"}));

    handOff.setRecorder(nullptr);
    calls.clear();
    port.startFromPicker(QRectF(1, 1, 1, 1), std::nullopt, RecordingFormat::mp4, false);
    EXPECT_EQ(calls, QStringList{"announced 1 -1 mp4 0"}) << "a recorder taken back records nothing";

    handOff.setRecorder(controller.get());
    controller.reset();
    calls.clear();
    port.startFromPicker(QRectF(2, 2, 1, 1), std::nullopt, RecordingFormat::mp4, false);
    EXPECT_EQ(calls, QStringList{"announced 2 -1 mp4 0"}) << "a recorder that went away records nothing";
    EXPECT_EQ(handOff.recorder(), nullptr);
}

TEST(RecordingRegionHandOff, ACameraPreviewHandedToAStartThatRecordsNothingEnds)
{
    Platform::UserDefaults defaults;
    Platform::UserDefaults::setStandardForTesting(&defaults);
    OneCamera cameras;
    Log log;
    QStringList calls;
    const RecordingServices services{.clock = &Platform::Scheduler::shared(),
                                     .cameras = &cameras,
                                     .pinches = &PinnedStickerMagnifyEventRouter::shared(),
                                     .windowStack = &Platform::WindowStack::shared()};
    // Never given a recorder, and given one that went away before the start.
    for (const bool recorderWentAway : {false, true}) {
        SCOPED_TRACE(recorderWentAway ? "recorder gone" : "no recorder");
        RecordingRegionHandOff handOff(services, defaults);
        auto controller = refusingController(Platform::Scheduler::shared(), log, calls);
        if (recorderWentAway) {
            handOff.setRecorder(controller.get());
            controller.reset();
        }
        // An odd region, as a dragged one is: the bubble shows over it.
        const QRectF region(101, 57, 641, 403);
        handOff.armedPreviews().showCamera(region);
        RecordingCameraController* preview = RecordingCameraController::armedPreview();
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->isShowing());

        // As the session does: the preview goes to the start, the overlays go
        // without ending it, then the start.
        handOff.handOffArmedPreview();
        handOff.endArmedCameraPreview(false);
        ASSERT_EQ(RecordingCameraController::armedPreview(), preview) << "kept for the recording";
        handOff.startFromPicker(region, std::nullopt, RecordingFormat::mp4, false);
        EXPECT_EQ(RecordingCameraController::armedPreview(), nullptr) << "no recording took the bubble";

        // Nothing is left handed off: the next session's preview ends as usual.
        handOff.armedPreviews().showCamera(region);
        ASSERT_NE(RecordingCameraController::armedPreview(), nullptr);
        handOff.endArmedCameraPreview(false);
        EXPECT_EQ(RecordingCameraController::armedPreview(), nullptr);
    }
    RecordingCameraController::endArmedPreview(true);
    RecordingCameraController::sessionQueue().sync([] {});
    QCoreApplication::processEvents();
    Platform::UserDefaults::setStandardForTesting(nullptr);
}
