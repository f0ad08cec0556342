// The recording side of the region sessions: a region session's start is
// announced, then recorded on the recorder given to it and on nothing else;
// a recorder that went away records nothing.
#include "Capture/Recording/RecordingControllerFakes.h"
#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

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
