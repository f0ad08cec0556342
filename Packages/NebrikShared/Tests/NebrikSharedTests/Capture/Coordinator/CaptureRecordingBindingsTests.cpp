// The coordinator's recording and audio ports bound to the toolkit's
// recording and audio controllers, on fakes and a manual clock: what the
// coordinator asks reaches the controller, and what the controller reports
// reaches the coordinator's callbacks and the bindings' signals.
#include "Capture/Recording/RecordingControllerFakes.h"
#include "NebrikShared/Capture/CaptureBindings/AudioRecording.h"
#include "NebrikShared/Capture/CaptureBindings/Recording.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Bindings = NebrikShared::CaptureBindings;

namespace {

struct RecordingRig {
    RecordingControllerFakes::Log log;
    Platform::ManualScheduler clock;
    std::shared_ptr<RecordingControllerFakes::FakeChrome> chrome =
        std::make_shared<RecordingControllerFakes::FakeChrome>(log);
    std::shared_ptr<RecordingControllerFakes::FakeCamera> camera =
        std::make_shared<RecordingControllerFakes::FakeCamera>(log);
    RecordingControllerFakes::FakeEngine* engine = nullptr;
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> picker;
    std::function<void(RecordingDeliveryOutcome)> delivered;
    QStringList clipboard;
    std::unique_ptr<RecordingController> controller;

    RecordingRig()
    {
        RecordingControllerPorts ports;
        ports.scheduler = &clock;
        ports.hasPermission = [] { return true; };
        ports.presentPermissionGuidance = [] {};
        ports.pickTarget = [this](auto handler) { picker = std::move(handler); };
        ports.displayUnderCursor = []() -> std::optional<RecordingTarget> {
            return RecordingTarget{RecordingTarget::Display{1, 2, std::nullopt, QRectF(0, 0, 1001, 767)}};
        };
        ports.targetFor = [](const QRectF& rect, std::optional<uint32_t>) -> std::optional<RecordingTarget> {
            return RecordingTarget{RecordingTarget::Display{1, 2, rect, rect}};
        };
        ports.loadSettings = [] { return AppSettings(); };
        ports.preferredFormat = [] { return RecordingFormat::mp4; };
        ports.preferredPinAfterGIF = [] { return false; };
        ports.makeEngine = [this](const AppSettings&) {
            auto made = std::make_unique<RecordingControllerFakes::FakeEngine>(log);
            engine = made.get();
            return made;
        };
        ports.chrome = chrome;
        ports.camera = camera;
        ports.deliver = [this](const RecordingDeliveryRequest&, auto, auto done) { delivered = std::move(done); };
        ports.copyToClipboard = [this](const QString& file) { clipboard << file; };
        ports.reveal = [](const QString&) {};
        ports.toast = [](const QString&) {};
        ports.beep = [] {};
        ports.diagnostics = [](const QString&) {};
        controller = std::make_unique<RecordingController>(std::move(ports));
    }
    // A recording of a picked rectangle from start to its delivered `file`.
    void recordAndDeliver(const QString& file, bool pin = false)
    {
        controller->startFromPicker(QRectF(10, 10, 301, 203), std::nullopt, RecordingFormat::gif, pin);
        if (chrome->countdownDone)
            chrome->countdownDone();
        engine->startDone(std::nullopt);
        controller->toggle();
        engine->finishStop(CaptureEngine::Result{QStringLiteral("/m.mov"), 2}, {});
        delivered({RecordingDeliveryOutcome::Kind::delivered, file});
    }
};

TEST(CaptureBindingsRecording, StatesMirrorTheControllersAndItsReportsReachTheCallbacks)
{
    RecordingRig rig;
    Bindings::Recording recording(*rig.controller);
    QList<CapturePorts::RecordingState> seen;
    QList<double> ticks;
    CapturePorts::RecordingController::Callbacks callbacks;
    callbacks.onStateChange = [&] { seen << recording.state(); };
    callbacks.onTick = [&](double elapsed) { ticks << elapsed; };
    recording.setCallbacks(std::move(callbacks));

    using S = CapturePorts::RecordingState;
    EXPECT_EQ(recording.state(), S::idle);
    recording.toggle();
    ASSERT_TRUE(rig.picker) << "a toggle while idle opens the picker";
    rig.picker(QRectF(10, 10, 301, 203), std::nullopt, RecordingFormat::mp4, false);
    EXPECT_EQ(recording.state(), S::countingDown);
    ASSERT_TRUE(rig.chrome->countdownDone);
    rig.chrome->countdownDone();
    EXPECT_EQ(recording.state(), S::starting);
    rig.engine->startDone(std::nullopt);
    EXPECT_EQ(recording.state(), S::recording);
    rig.clock.advance(1.5);
    EXPECT_FALSE(ticks.isEmpty()) << "ticks while recording";
    recording.togglePause();
    EXPECT_EQ(recording.state(), S::paused);
    recording.toggle();
    EXPECT_EQ(recording.state(), S::stopping);
    EXPECT_EQ(seen, (QList<S>{S::countingDown, S::starting, S::recording, S::paused, S::stopping}));
    // Every controller state has its port state of the same name.
    for (const auto state : {RecordingController::State::idle, RecordingController::State::countingDown,
                             RecordingController::State::starting, RecordingController::State::recording,
                             RecordingController::State::paused, RecordingController::State::stopping})
        EXPECT_EQ(int(CapturePorts::RecordingState(int(state))), int(state));
}

TEST(CaptureBindingsRecording, AFullScreenStartGoesToTheDisplayUnderThePointer)
{
    RecordingRig rig;
    Bindings::Recording recording(*rig.controller);
    recording.beginFullScreen();
    EXPECT_FALSE(rig.picker) << "no picker";
    EXPECT_NE(recording.state(), CapturePorts::RecordingState::idle);
}

TEST(CaptureBindingsRecording, TogglesAreToldAndTheClipboardOptionTakesTheFileFromTheCoordinator)
{
    RecordingRig rig;
    Bindings::Recording recording(*rig.controller);
    int toggles = 0;
    QObject::connect(&recording, &Bindings::Recording::toggled, [&] { ++toggles; });
    QStringList delivered, pinned;
    CapturePorts::RecordingController::Callbacks callbacks;
    callbacks.onDeliverFile = [&](const QString& file) { delivered << file; };
    callbacks.onPinCapture = [&](const QString& file, const QRectF&) { pinned << file; };
    recording.setCallbacks(std::move(callbacks));

    recording.toggle();
    EXPECT_EQ(toggles, 1) << "a toggle that opened the picker";
    rig.picker = nullptr;
    rig.recordAndDeliver(QStringLiteral("/s/1.gif"), true);
    EXPECT_EQ(delivered, QStringList{"/s/1.gif"});
    EXPECT_TRUE(rig.clipboard.isEmpty());

    // On: the clipboard has the file, a pin is still asked for.
    recording.setDeliversToClipboard(true);
    EXPECT_TRUE(recording.deliversToClipboard());
    rig.recordAndDeliver(QStringLiteral("/s/2.gif"), true);
    EXPECT_EQ(rig.clipboard, QStringList{"/s/2.gif"});
    EXPECT_EQ(delivered, QStringList{"/s/1.gif"});
    EXPECT_EQ(pinned, (QStringList{"/s/1.gif", "/s/2.gif"}));

    // Off again, and callbacks given while it was on reach the coordinator's delivery.
    recording.setDeliversToClipboard(true);
    CapturePorts::RecordingController::Callbacks again;
    again.onDeliverFile = [&](const QString& file) { delivered << "again " + file; };
    recording.setCallbacks(std::move(again));
    rig.recordAndDeliver(QStringLiteral("/s/3.gif"));
    EXPECT_EQ(rig.clipboard, (QStringList{"/s/2.gif", "/s/3.gif"})) << "still on";
    recording.setDeliversToClipboard(false);
    rig.recordAndDeliver(QStringLiteral("/s/4.gif"));
    EXPECT_EQ(delivered, (QStringList{"/s/1.gif", "again /s/4.gif"}));
    EXPECT_EQ(toggles, 1) << "the controller's own stops are not the binding's toggles";
}

// The audio controller over an engine the test drives.
class FakeAudioEngine final : public AudioRecordingEngine {
public:
    double duration = 0;
    QString startedPath;
    std::optional<RecordingError> stopError;
    double capturedDuration() const override { return duration; }
    void start(const QString& path, const AudioWriterQuality&, bool, bool, const std::optional<QString>&) override
    {
        startedPath = path;
    }
    void pause() override {}
    void resume() override {}
    QString stop() override
    {
        if (stopError)
            throw *stopError;
        return startedPath;
    }
    void cancel() override {}
};

struct AudioRig {
    Platform::ManualScheduler scheduler;
    std::shared_ptr<FakeAudioEngine> engine;
    std::optional<RecordingError> deliveryError;
    bool movieLeft = true;
    std::function<void(bool)> answer;
    QWidget* questionWindow = nullptr;
    std::unique_ptr<AudioRecordingController> controller;

    AudioRig()
    {
        AudioRecordingPorts ports;
        ports.makeEngine = [this] { return engine = std::make_shared<FakeAudioEngine>(); };
        ports.scheduler = &scheduler;
        ports.newMovie = [](const QDateTime&) { return QStringLiteral("/progress/1.mov"); };
        ports.deliver = [this](const QString&, const QDateTime&) {
            if (deliveryError)
                throw *deliveryError;
            return QStringLiteral("/saved/1.m4a");
        };
        ports.keep = [this](const QString&, const QDateTime&) {
            return movieLeft ? QStringLiteral("/saved/kept.mov") : QString();
        };
        ports.askDiscard = [this](QWidget* window, std::function<void(bool)> given) {
            questionWindow = window;
            answer = std::move(given);
        };
        controller = std::make_unique<AudioRecordingController>(ports);
    }
    void settle() { scheduler.advance(0); }
};

struct AudioSeen {
    QList<CapturePorts::AudioState> states;
    QList<double> ticks;
    QStringList finished;
    QStringList failures;
    CapturePorts::AudioRecordingController::Callbacks callbacks()
    {
        CapturePorts::AudioRecordingController::Callbacks made;
        made.onStateChange = [this](CapturePorts::AudioState state) { states << state; };
        made.onTick = [this](double elapsed) { ticks << elapsed; };
        made.onFinished = [this](const QString& file) { finished << file; };
        made.onFailure = [this](const QString&, const std::optional<QString>& kept, const QString& notice) {
            failures << kept.value_or(QStringLiteral("-")) + QStringLiteral(" ") + notice;
        };
        return made;
    }
};

TEST(CaptureBindingsAudioRecording, StatesPauseAndAKeptRecordingReachThePort)
{
    using S = CapturePorts::AudioState;
    AudioRig rig;
    Bindings::AudioRecording audio(*rig.controller);
    AudioSeen seen;
    audio.setCallbacks(seen.callbacks());
    EXPECT_EQ(audio.state(), S::idle);
    EXPECT_FALSE(audio.lastFinished());
    audio.start(AppSettings());
    EXPECT_EQ(audio.state(), S::recording);
    EXPECT_EQ(seen.ticks, QList<double>{0}) << "a tick at once";
    audio.togglePause();
    EXPECT_EQ(audio.state(), S::paused);
    audio.togglePause();
    rig.engine->duration = 2.5;
    audio.stop(CapturePorts::AudioEnding::keep);
    rig.settle();
    EXPECT_EQ(audio.state(), S::idle);
    EXPECT_EQ(seen.states, (QList<S>{S::recording, S::paused, S::recording, S::idle}));
    EXPECT_EQ(seen.finished, QStringList{"/saved/1.m4a"});
    const std::optional<CapturePorts::FinishedAudio> last = audio.lastFinished();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->path, rig.controller->lastFinished()->url);
    EXPECT_EQ(last->duration, rig.controller->lastFinished()->duration);
    EXPECT_EQ(last->waveform, rig.controller->lastFinished()->waveform);
}

TEST(CaptureBindingsAudioRecording, DiscardingDeliversNothingAndAConfirmedDiscardRunsItsContinuation)
{
    {
        AudioRig rig;
        Bindings::AudioRecording audio(*rig.controller);
        AudioSeen seen;
        audio.setCallbacks(seen.callbacks());
        audio.start(AppSettings());
        audio.stop(CapturePorts::AudioEnding::discard);
        rig.settle();
        EXPECT_EQ(audio.state(), CapturePorts::AudioState::idle);
        EXPECT_TRUE(seen.finished.isEmpty());
    }
    for (const bool confirmed : {true, false}) {
        AudioRig rig;
        Bindings::AudioRecording audio(*rig.controller);
        AudioSeen seen;
        audio.setCallbacks(seen.callbacks());
        audio.start(AppSettings());
        QStringList order;
        QObject::connect(&audio, &Bindings::AudioRecording::discardConfirmed, [&] { order << "confirmed"; });
        audio.confirmDiscard([&] { order << "then"; });
        ASSERT_TRUE(rig.answer);
        EXPECT_EQ(rig.questionWindow, nullptr) << "no bar to stand beside";
        rig.answer(confirmed);
        rig.settle();
        EXPECT_EQ(order, confirmed ? QStringList({"then", "confirmed"}) : QStringList()) << confirmed;
        EXPECT_EQ(audio.state(), confirmed ? CapturePorts::AudioState::idle : CapturePorts::AudioState::recording)
            << confirmed;
        EXPECT_TRUE(seen.finished.isEmpty()) << confirmed;
    }
}

TEST(CaptureBindingsAudioRecording, AFinishedFileIsToldBeforeTheCoordinatorHasItAndTheQuestionStandsByTheBar)
{
    AudioRig rig;
    AudioRecordingHUD hud(Platform::ScreenList::system(), Platform::WindowStack::shared());
    Bindings::AudioRecording audio(*rig.controller, &hud);
    QStringList order;
    QObject::connect(&audio, &Bindings::AudioRecording::delivering,
                     [&](const QString& file) { order << "delivering " + file; });
    CapturePorts::AudioRecordingController::Callbacks callbacks;
    callbacks.onFinished = [&](const QString& file) { order << "finished " + file; };
    audio.setCallbacks(std::move(callbacks));
    audio.start(AppSettings());
    audio.stop(CapturePorts::AudioEnding::keep);
    rig.settle();
    EXPECT_EQ(order, (QStringList{"delivering /saved/1.m4a", "finished /saved/1.m4a"}));

    // Without a callback for it the file is still told.
    audio.setCallbacks({});
    order.clear();
    audio.start(AppSettings());
    audio.stop(CapturePorts::AudioEnding::keep);
    rig.settle();
    EXPECT_EQ(order, QStringList{"delivering /saved/1.m4a"});

    audio.start(AppSettings());
    hud.show({}, {}, {});
    audio.confirmDiscard({});
    EXPECT_EQ(rig.questionWindow, hud.window());
    hud.close();
}

TEST(CaptureBindingsAudioRecording, AFailureNamesTheKeptPartialFileOnlyWhenOneWasKept)
{
    for (const bool left : {true, false}) {
        AudioRig rig;
        rig.movieLeft = left;
        rig.deliveryError = RecordingError::writerFailed(QStringLiteral("disk full"));
        Bindings::AudioRecording audio(*rig.controller);
        AudioSeen seen;
        audio.setCallbacks(seen.callbacks());
        audio.start(AppSettings());
        audio.stop(CapturePorts::AudioEnding::keep);
        rig.settle();
        ASSERT_EQ(seen.failures.size(), 1) << left;
        EXPECT_TRUE(seen.failures.first().startsWith(left ? "/saved/kept.mov" : "-"))
            << seen.failures.first().toStdString();
    }
}

TEST(CaptureBindingsAudioHUD, TheBarShowsWhatThePortSays)
{
    AudioRecordingHUD hud(Platform::ScreenList::system(), Platform::WindowStack::shared());
    Bindings::AudioHUD bar(hud);
    bar.show({}, {}, {});
    EXPECT_TRUE(hud.isVisible());
    bar.reportLevel(0.75f);
    EXPECT_DOUBLE_EQ(hud.model().audioLevel(), 0.75);
    bar.setSoundLost(true);
    EXPECT_TRUE(hud.model().isSoundLost());
    bar.setPaused(true);
    EXPECT_TRUE(hud.model().isPaused());
    bar.setElapsed(75);
    EXPECT_EQ(hud.window()->findChild<QLabel*>("time")->text(), "1:15");
    bar.close();
    EXPECT_FALSE(hud.isVisible());
}

}  // namespace
