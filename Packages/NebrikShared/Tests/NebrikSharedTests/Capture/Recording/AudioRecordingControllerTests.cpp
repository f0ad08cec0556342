// The controller of sound-alone recordings on the manual clock, over an engine
// the test sets up: states, ticks, the length limit, pausing, the discard
// question, delivery and what a failure keeps.
#include "NebrikShared/Capture/CaptureBindings/AudioRecording.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using State = AudioRecordingController::State;
using Ending = AudioRecordingController::Ending;

namespace {

class FakeEngine final : public AudioRecordingEngine {
public:
    double duration = 0;
    bool paused = false;
    QStringList calls;
    std::optional<RecordingError> startError;
    std::optional<RecordingError> stopError;
    QString startedPath;

    double capturedDuration() const override { return duration; }
    void start(const QString& path, const AudioWriterQuality& quality, bool microphone, bool systemAudio,
               const std::optional<QString>& device) override
    {
        startedPath = path;
        calls << QString("start %1 %2 %3 %4 %5")
                     .arg(quality.channels)
                     .arg(quality.bitrate)
                     .arg(microphone)
                     .arg(systemAudio)
                     .arg(device.value_or("-"));
        if (startError)
            throw *startError;
    }
    void pause() override
    {
        paused = true;
        calls << "pause";
    }
    void resume() override
    {
        paused = false;
        calls << "resume";
    }
    QString stop() override
    {
        calls << "stop";
        if (stopError)
            throw *stopError;
        return startedPath;
    }
    void cancel() override { calls << "cancel"; }
    bool writeFailed() const override { return refused; }
    // The movie refuses sound from now on (a full disk).
    bool refused = false;
};

struct Rig {
    Platform::ManualScheduler scheduler{QDateTime(QDate(2026, 3, 5), QTime(10, 0, 5), Qt::LocalTime)};
    std::vector<std::shared_ptr<FakeEngine>> engines;
    QList<QDateTime> movieStarts;
    QList<QDateTime> deliveries;
    std::optional<RecordingError> deliveryError;
    QStringList kept;
    bool movieLeft = true;
    // What a delivered file holds when read back.
    std::optional<double> held;
    // The recorded movie holds nothing; the movies removed for it.
    bool movieEmpty = false;
    QStringList removed;
    std::function<void(bool)> pendingAnswer;
    QList<State> states;
    QList<double> ticks;
    QStringList finished;
    QList<RecordingError::Kind> failures;
    std::unique_ptr<AudioRecordingController> controller;

    Rig()
    {
        AudioRecordingPorts ports;
        ports.makeEngine = [this] {
            engines.push_back(std::make_shared<FakeEngine>());
            return engines.back();
        };
        ports.scheduler = &scheduler;
        ports.newMovie = [this](const QDateTime& start) {
            movieStarts.append(start);
            return QString("/progress/%1.mov").arg(movieStarts.size());
        };
        ports.deliver = [this](const QString& movie, const QDateTime& finishedAt) {
            deliveries.append(finishedAt);
            if (deliveryError)
                throw *deliveryError;
            return QString(movie).replace("/progress/", "/saved/").replace(".mov", ".m4a");
        };
        ports.keep = [this](const QString& movie, const QDateTime&) {
            kept.append(movie);
            return movieLeft ? QString("/saved/kept.mov") : QString();
        };
        ports.heldSeconds = [this](const QString&) { return held; };
        ports.removeIfEmpty = [this](const QString& movie) {
            if (movieEmpty)
                removed.append(movie);
            return movieEmpty;
        };
        ports.askDiscard = [this](QWidget*, std::function<void(bool)> answer) { pendingAnswer = std::move(answer); };
        controller = std::make_unique<AudioRecordingController>(ports);
        AudioRecordingController* c = controller.get();
        QObject::connect(c, &AudioRecordingController::stateChanged, [this](State state) { states.append(state); });
        QObject::connect(c, &AudioRecordingController::ticked, [this](double elapsed) { ticks.append(elapsed); });
        QObject::connect(c, &AudioRecordingController::finished,
                         [this](const QString& file) { finished.append(file); });
        QObject::connect(c, &AudioRecordingController::failed,
                         [this](const RecordingError& error) { failures.append(error.kind()); });
    }
    FakeEngine& engine() { return *engines.back(); }
    void settle() { scheduler.advance(0); }
};

AppSettings settings(qint64 maxMinutes = 0, bool system = false)
{
    AppSettings made;
    made.audioRecordingMaxMinutes = maxMinutes;
    made.audioRecordingCapturesSystemAudio = system;
    made.audioRecordingQuality = AudioRecordingQuality::high;
    made.audioRecordingInputDeviceID = QString("usb_mic");
    return made;
}

}  // namespace

TEST(AudioRecordingController, StartRecordsWithTheSettingsAndASecondStartChangesNothing)
{
    Rig rig;
    rig.controller->start(settings(0, true));
    EXPECT_EQ(rig.controller->state(), State::recording);
    EXPECT_EQ(rig.engine().calls, QStringList{"start 2 256000 1 1 usb_mic"});
    EXPECT_EQ(rig.ticks, QList<double>{0}) << "a tick at once";
    rig.controller->start(settings());
    rig.controller->toggle(settings());
    EXPECT_EQ(rig.engines.size(), 1u);
    EXPECT_EQ(rig.states, (QList<State>{State::recording, State::idle}));
}

TEST(AudioRecordingController, WhileIdleNothingHappens)
{
    Rig rig;
    rig.controller->togglePause();
    rig.controller->stop(Ending::keep);
    rig.controller->stop(Ending::discard);
    rig.controller->confirmDiscard(nullptr);
    rig.settle();
    EXPECT_TRUE(rig.states.isEmpty());
    EXPECT_TRUE(rig.ticks.isEmpty());
    EXPECT_FALSE(rig.pendingAnswer);
    EXPECT_EQ(AudioRecordingController::menuTitleKey(std::nullopt), "menu.recordAudio");
    EXPECT_EQ(AudioRecordingController::menuTitleKey(State::idle), "menu.recordAudio");
    EXPECT_EQ(AudioRecordingController::menuTitleKey(State::paused), "menu.recordAudioStop");
}

TEST(AudioRecordingController, TicksPauseAndTheImmediateTickOnResume)
{
    Rig rig;
    rig.controller->start(settings());
    rig.engine().duration = 1.0;
    rig.scheduler.advance(1.0);
    rig.engine().duration = 2.0;
    rig.scheduler.advance(1.0);
    EXPECT_EQ(rig.ticks, (QList<double>{0, 1, 2}));
    rig.controller->togglePause();
    rig.scheduler.advance(5.0);
    EXPECT_EQ(rig.ticks.size(), 3) << "no tick while paused";
    EXPECT_EQ(rig.controller->elapsed(), 2.0);
    rig.controller->togglePause();
    EXPECT_EQ(rig.ticks.size(), 4) << "resuming ticks at once";
    EXPECT_EQ(rig.engine().calls.mid(1), (QStringList{"pause", "resume"}));
    EXPECT_EQ(rig.states, (QList<State>{State::recording, State::paused, State::recording}));
}

TEST(AudioRecordingController, TheLengthLimitStopsAndKeepsAtTheFirstTickThatReachesIt)
{
    for (const qint64 minutes : {qint64(0), qint64(-3)}) {
        Rig rig;
        rig.controller->start(settings(minutes));
        rig.engine().duration = 4000;
        rig.scheduler.advance(3.0);
        EXPECT_EQ(rig.controller->state(), State::recording) << minutes << " means no limit";
    }
    Rig rig;
    rig.controller->start(settings(1));
    for (int second = 1; second <= 59; ++second) {
        rig.engine().duration = second - 0.5;
        rig.scheduler.advance(1.0);
    }
    EXPECT_EQ(rig.controller->state(), State::recording);
    rig.engine().duration = 60.0;
    rig.scheduler.advance(1.0);
    EXPECT_EQ(rig.controller->state(), State::idle);
    rig.settle();
    EXPECT_EQ(rig.finished, QStringList{"/saved/1.m4a"});
    EXPECT_EQ(rig.engine().calls.last(), "stop");
}

TEST(AudioRecordingController, AKeptRecordingsWaveformAndLengthAnswerForItsFileOnly)
{
    Rig rig;
    rig.controller->start(settings());
    for (float level : {0.2f, 0.9f, 0.4f})
        rig.engine().onAudioLevel(level);
    QList<float> levels;
    QObject::connect(rig.controller.get(), &AudioRecordingController::audioLevel,
                     [&](float level) { levels.append(level); });
    rig.settle();
    EXPECT_EQ(levels, (QList<float>{0.2f, 0.9f, 0.4f}));
    rig.engine().duration = 12.5;
    rig.controller->stop(Ending::keep);
    rig.settle();
    ASSERT_EQ(rig.finished, QStringList{"/saved/1.m4a"});
    EXPECT_EQ(rig.controller->waveform("/saved/1.m4a"), (QList<float>{0.2f, 0.9f, 0.4f}));
    EXPECT_EQ(rig.controller->duration("/saved/1.m4a"), 12.5);
    EXPECT_FALSE(rig.controller->waveform("/saved/other.m4a"));
    EXPECT_FALSE(rig.controller->duration("/progress/1.mov"));
    rig.controller->start(settings());
    EXPECT_FALSE(rig.controller->lastFinished()) << "the next start clears it";
    EXPECT_TRUE(rig.controller->liveWaveform().isEmpty());
}

TEST(AudioRecordingController, DiscardCancelsAndReportsNothing)
{
    Rig rig;
    rig.controller->start(settings());
    rig.controller->stop(Ending::discard);
    rig.settle();
    EXPECT_EQ(rig.engine().calls.last(), "cancel");
    EXPECT_TRUE(rig.finished.isEmpty());
    EXPECT_TRUE(rig.failures.isEmpty());
    EXPECT_TRUE(rig.deliveries.isEmpty());
}

TEST(AudioRecordingController, TheDiscardQuestionPausesAndAnyOtherAnswerResumes)
{
    struct Case {
        const char* name;
        bool pausedFirst;
        bool discard;
        State after;
        bool thenRan;
    };
    const Case cases[] = {{"recording, kept", false, false, State::recording, false},
                          {"paused by the user, kept", true, false, State::recording, false},
                          {"discarded", false, true, State::idle, true}};
    for (const Case& c : cases) {
        Rig rig;
        rig.controller->start(settings());
        if (c.pausedFirst)
            rig.controller->togglePause();
        bool thenRan = false;
        rig.controller->confirmDiscard(nullptr, [&] { thenRan = true; });
        EXPECT_EQ(rig.controller->state(), State::paused) << c.name << ": paused while asked";
        ASSERT_TRUE(rig.pendingAnswer) << c.name;
        rig.pendingAnswer(c.discard);
        rig.settle();
        EXPECT_EQ(rig.controller->state(), c.after) << c.name;
        EXPECT_EQ(thenRan, c.thenRan) << c.name;
        EXPECT_EQ(rig.engine().calls.last() == "cancel", c.discard) << c.name;
        EXPECT_TRUE(rig.finished.isEmpty() && rig.failures.isEmpty()) << c.name;
        for (int i = 1; i < rig.states.size(); ++i)
            EXPECT_NE(rig.states[i], rig.states[i - 1]) << c.name << ": never the same state twice";
    }
}

TEST(AudioRecordingController, TheMovieIsNamedByItsStartAndTheFileByItsFinish)
{
    Rig rig;
    rig.controller->start(settings());
    rig.controller->togglePause();
    rig.scheduler.advance(215);
    rig.controller->stop(Ending::keep);
    rig.settle();
    ASSERT_EQ(rig.movieStarts.size(), 1);
    ASSERT_EQ(rig.deliveries.size(), 1);
    EXPECT_EQ(rig.movieStarts[0].time(), QTime(10, 0, 5));
    EXPECT_EQ(rig.deliveries[0].time(), QTime(10, 3, 40));
}

TEST(AudioRecordingController, FailuresReturnToIdleAndAFailedDeliveryKeepsTheMovie)
{
    {
        // The fake starts inline: a refusal arrives through the main thread.
        Rig rig;
        auto engine = std::make_shared<FakeEngine>();
        engine->startError = RecordingError(RecordingError::Kind::writerSetupFailed);
        AudioRecordingPorts ports;
        ports.makeEngine = [engine] { return engine; };
        ports.scheduler = &rig.scheduler;
        ports.newMovie = [](const QDateTime&) { return QString("/progress/a.mov"); };
        AudioRecordingController controller(ports);
        QList<State> states;
        QList<RecordingError::Kind> failures;
        QObject::connect(&controller, &AudioRecordingController::stateChanged,
                         [&](State state) { states.append(state); });
        QObject::connect(&controller, &AudioRecordingController::failed,
                         [&](const RecordingError& error) { failures.append(error.kind()); });
        controller.start(settings());
        rig.settle();
        EXPECT_EQ(controller.state(), State::idle);
        EXPECT_EQ(states, (QList<State>{State::recording, State::idle}));
        EXPECT_EQ(failures, QList<RecordingError::Kind>{RecordingError::Kind::writerSetupFailed});
        const int pending = rig.scheduler.pendingCount();
        rig.scheduler.advance(3);
        EXPECT_EQ(rig.scheduler.pendingCount(), 0) << pending << " no ticker left";
    }
    {
        Rig rig;
        rig.deliveryError = RecordingError::writerFailed("Permission denied");
        rig.controller->start(settings());
        rig.controller->stop(Ending::keep);
        rig.settle();
        EXPECT_EQ(rig.failures, QList<RecordingError::Kind>{RecordingError::Kind::writerFailed});
        EXPECT_EQ(rig.kept, QStringList{"/progress/1.mov"});
        EXPECT_EQ(rig.controller->keptPartialFile(), "/saved/kept.mov");
        EXPECT_FALSE(rig.controller->lastFinished());
        rig.controller->start(settings());
        EXPECT_TRUE(rig.controller->keptPartialFile().isEmpty());
    }
    {
        Rig rig;
        rig.movieLeft = false;
        rig.controller->start(settings());
        rig.engine().stopError = RecordingError(RecordingError::Kind::noAudioCaptured);
        rig.controller->stop(Ending::keep);
        rig.settle();
        EXPECT_EQ(rig.failures, QList<RecordingError::Kind>{RecordingError::Kind::noAudioCaptured});
        EXPECT_TRUE(rig.controller->keptPartialFile().isEmpty()) << "nothing was recorded to keep";
    }
}

TEST(AudioRecordingController, ASecondListenerHearsTheStatesAndTicksInTheOrderTheBarsBindingDoes)
{
    Rig rig;
    // The coordinator's binding, which keeps the bar, listens first.
    CaptureBindings::AudioRecording binding(*rig.controller);
    QStringList bar, second;
    CapturePorts::AudioRecordingController::Callbacks callbacks;
    callbacks.onStateChange = [&bar](CapturePorts::AudioState state) { bar << QString("state %1").arg(int(state)); };
    callbacks.onTick = [&bar](double elapsed) { bar << QString("tick %1").arg(elapsed); };
    binding.setCallbacks(std::move(callbacks));
    QObject::connect(rig.controller.get(), &AudioRecordingController::stateChanged,
                     [&second](State state) { second << QString("state %1").arg(int(state)); });
    QObject::connect(rig.controller.get(), &AudioRecordingController::ticked,
                     [&second](double elapsed) { second << QString("tick %1").arg(elapsed); });

    rig.controller->start(settings());
    rig.engine().duration = 1;
    rig.scheduler.advance(1.0);
    rig.controller->togglePause();
    rig.controller->togglePause();
    rig.controller->stop(Ending::keep);
    rig.settle();
    EXPECT_EQ(bar, (QStringList{"state 1", "tick 0", "tick 1", "state 2", "tick 1", "state 1", "state 0"}));
    EXPECT_EQ(second, bar);

    // Callbacks given again replace the binding's: the bar hears each state once.
    binding.setCallbacks(
        {.onStateChange = [&bar](CapturePorts::AudioState state) { bar << QString("again %1").arg(int(state)); }});
    bar.clear();
    rig.controller->start(settings());
    EXPECT_EQ(bar, QStringList{"again 1"});
}

// Writing that fails on the way (a full disk) stops the recording at the next
// tick, and what reached the disk is delivered with the length it truly holds
// and why it is short; only when that cannot be delivered either is it a failure.
TEST(AudioRecordingController, AFullDiskStopsAndDeliversWhatReachedTheDisk)
{
    const RecordingError full = RecordingError::writerFailed("No space left on device");
    struct Case {
        const char* name;
        std::optional<double> held;
        std::optional<RecordingError> deliveryError;
        QStringList finished;
        double duration;
        QList<RecordingError::Kind> failures;
        bool movieEmpty = false;
    };
    const Case cases[] = {
        {"delivered, its length read back", 3.5, std::nullopt, {"/saved/1.m4a"}, 3.5, {}},
        {"a file that cannot be read back keeps the recorded length",
         std::nullopt,
         std::nullopt,
         {"/saved/1.m4a"},
         4.0,
         {}},
        {"nothing deliverable is the disk's failure",
         3.5,
         RecordingError::writerFailed("Invalid data"),
         {},
         0,
         {RecordingError::Kind::writerFailed}},
        {"nothing reached the disk: no file, nothing kept",
         3.5,
         std::nullopt,
         {},
         0,
         {RecordingError::Kind::writerFailed},
         true},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.held = c.held;
        rig.deliveryError = c.deliveryError;
        rig.movieEmpty = c.movieEmpty;
        rig.controller->start(settings());
        rig.engine().duration = 4.0;
        rig.scheduler.advance(1);
        EXPECT_EQ(rig.controller->state(), State::recording) << c.name;
        rig.engine().refused = true;
        rig.engine().stopError = full;
        rig.scheduler.advance(1);
        EXPECT_EQ(rig.controller->state(), State::idle) << c.name << ": stopped at the tick after the failure";
        rig.settle();
        EXPECT_EQ(rig.finished, c.finished) << c.name;
        EXPECT_EQ(rig.failures, c.failures) << c.name;
        EXPECT_EQ(rig.controller->keptNothing(), c.movieEmpty) << c.name;
        if (c.movieEmpty) {
            EXPECT_EQ(rig.removed, QStringList{"/progress/1.mov"}) << c.name << ": the empty movie goes";
            EXPECT_TRUE(rig.deliveries.isEmpty()) << c.name << ": nothing is delivered";
            EXPECT_TRUE(rig.kept.isEmpty()) << c.name;
            EXPECT_TRUE(rig.controller->keptPartialFile().isEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(rig.removed.isEmpty()) << c.name;
        if (c.finished.isEmpty()) {
            EXPECT_EQ(rig.kept, QStringList{"/progress/1.mov"}) << c.name << ": what the writer left is kept";
            continue;
        }
        ASSERT_TRUE(rig.controller->lastFinished()) << c.name;
        EXPECT_EQ(rig.controller->lastFinished()->duration, c.duration) << c.name;
        EXPECT_EQ(rig.controller->lastFinished()->writeError, "No space left on device") << c.name;
        EXPECT_EQ(rig.controller->duration(c.finished[0]), c.duration) << c.name << ": the card's length";
    }
    // A whole recording carries no error, and is never taken for an empty one.
    Rig whole;
    whole.movieEmpty = true;
    whole.controller->start(settings());
    whole.controller->stop(Ending::keep);
    whole.settle();
    ASSERT_TRUE(whole.controller->lastFinished());
    EXPECT_TRUE(whole.controller->lastFinished()->writeError.isEmpty());
    EXPECT_TRUE(whole.removed.isEmpty());
}
