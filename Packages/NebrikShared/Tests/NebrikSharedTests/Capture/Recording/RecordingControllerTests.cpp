// The recording controller's states, timing, pause, stop and delivery, on
// fakes and a manual clock.
#include "RecordingControllerFakes.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace RecordingControllerFakes;
using State = RecordingController::State;
using Kind = RecordingDeliveryOutcome::Kind;

namespace {

const QRectF kRegion(100, 100, 600, 400);

RecordingTarget regionTarget(const QRectF& rect)
{
    return {RecordingTarget::Display{1, 2, rect, rect}};
}

struct Fixture {
    Log log;
    Platform::ManualScheduler clock;
    std::shared_ptr<FakeChrome> chrome = std::make_shared<FakeChrome>(log);
    std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>(log);
    FakeEngine* engine = nullptr;
    AppSettings settings;
    bool permission = true;
    RecordingFormat preferred = RecordingFormat::mp4;
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool)> picker;
    std::optional<RecordingDeliveryRequest> request;
    std::function<void(double)> progress;
    std::function<void(RecordingDeliveryOutcome)> delivered;
    QStringList toasts, revealed, clipboard, files;
    QList<QPair<QString, QRectF>> pins;
    // Each `failing`: "why | where it was kept".
    QStringList failures;
    QStringList states;
    int beeps = 0;
    // The windowing system reports no active monitor.
    bool noMonitor = false;
    // The folder recordings go to, when its disk has no room for one.
    std::optional<QString> withoutRoom;
    std::unique_ptr<RecordingController> controller;

    Fixture()
    {
        RecordingControllerPorts ports;
        ports.scheduler = &clock;
        ports.hasPermission = [this] { return permission; };
        ports.presentPermissionGuidance = [this] { log.add(QStringLiteral("guidance")); };
        ports.pickTarget = [this](auto handler) {
            log.add(QStringLiteral("picker"));
            picker = std::move(handler);
        };
        ports.displayUnderCursor = [this]() -> std::optional<RecordingTarget> {
            if (noMonitor)
                return std::nullopt;
            return std::optional(
                RecordingTarget{RecordingTarget::Display{1, 2, std::nullopt, QRectF(0, 0, 1920, 1080)}});
        };
        ports.targetFor = [](const QRectF& rect, std::optional<uint32_t> window) -> std::optional<RecordingTarget> {
            if (rect.isEmpty())
                return std::nullopt;
            if (window)
                return RecordingTarget{RecordingTarget::Window{*window, 2, 1, rect, rect}};
            return regionTarget(rect);
        };
        ports.folderWithoutRoom = [this] { return withoutRoom; };
        ports.loadSettings = [this] { return settings; };
        ports.preferredFormat = [this] { return preferred; };
        ports.preferredPinAfterGIF = [] { return false; };
        ports.makeEngine = [this](const AppSettings&) {
            auto made = std::make_unique<FakeEngine>(log);
            engine = made.get();
            return made;
        };
        ports.chrome = chrome;
        ports.camera = camera;
        ports.deliver = [this](const RecordingDeliveryRequest& r, auto p, auto d) {
            request = r;
            progress = std::move(p);
            delivered = std::move(d);
        };
        ports.copyToClipboard = [this](const QString& f) { clipboard.append(f); };
        ports.reveal = [this](const QString& f) { revealed.append(f); };
        ports.toast = [this](const QString& t) { toasts.append(t); };
        ports.beep = [this] { ++beeps; };
        ports.diagnostics = [this](const QString& line) { log.add(line); };
        controller = std::make_unique<RecordingController>(std::move(ports));
        QObject::connect(controller.get(), &RecordingController::stateChanged,
                         [this] { states.append(RecordingController::stateName(controller->state())); });
        QObject::connect(controller.get(), &RecordingController::failing,
                         [this](const QString& error, const QString& kept) { failures.append(error + " | " + kept); });
        controller->setOnDeliverFile([this](const QString& f) { files.append(f); });
        controller->setOnPinCapture([this](const QString& f, const QRectF& r) { pins.append({f, r}); });
    }

    void pick(RecordingFormat format = RecordingFormat::mp4, bool pin = false, const QRectF& rect = kRegion)
    {
        controller->startFromPicker(rect, std::nullopt, format, pin);
    }
    // Through the countdown to a running recording.
    void record(RecordingFormat format = RecordingFormat::mp4, bool pin = false)
    {
        pick(format, pin);
        if (chrome->countdownDone)
            chrome->countdownDone();
        engine->startDone(std::nullopt);
    }
};

// A delivery that failed with the movie left where it was recorded.
RecordingDeliveryOutcome failedKeeping(const QString& movie, const QString& error)
{
    RecordingDeliveryOutcome outcome{Kind::failed, movie};
    outcome.error = error;
    return outcome;
}

QString savedToast(const QString& time)
{
    return L("record.toast.saved") + " · " + time;
}

}  // namespace

TEST(RecordingControllerTest, ToggleInEveryState)
{
    struct Case {
        const char* name;
        std::function<void(Fixture&)> reach;
        State expected;
        const char* logged;
    };
    const Case cases[] = {
        {"idle opens the picker", [](Fixture&) {}, State::idle, "picker"},
        {"idle without permission explains", [](Fixture& f) { f.permission = false; }, State::idle, "guidance"},
        {"counting down aborts", [](Fixture& f) { f.pick(); }, State::idle, "countdown.cancel"},
        {"starting is left alone", [](Fixture& f) { f.pick(), f.chrome->countdownDone(); }, State::starting, nullptr},
        {"recording stops", [](Fixture& f) { f.record(); }, State::stopping, "engine.stop"},
        {"paused stops", [](Fixture& f) { f.record(), f.controller->togglePause(); }, State::stopping, "engine.stop"},
        {"stopping is left alone", [](Fixture& f) { f.record(), f.controller->toggle(); }, State::stopping, nullptr},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.reach(f);
        const int lines = int(f.log.lines.size());
        f.controller->toggle();
        EXPECT_EQ(f.controller->state(), c.expected) << c.name;
        if (c.logged)
            EXPECT_TRUE(f.log.has(QString::fromUtf8(c.logged)))
                << c.name << ": " << f.log.lines.join(", ").toStdString();
        else
            EXPECT_EQ(f.log.lines.size(), lines) << c.name << ": " << f.log.lines.join(", ").toStdString();
    }
}

TEST(RecordingControllerTest, PickerStartsThroughTheCountdownAndAnAbortedOneNeverCompletes)
{
    Fixture f;
    f.controller->toggle();
    ASSERT_TRUE(f.picker);
    f.picker(kRegion, std::nullopt, RecordingFormat::gif, true);
    EXPECT_EQ(f.controller->state(), State::countingDown);
    EXPECT_EQ(f.chrome->countdownSeconds, 3);
    EXPECT_TRUE(f.log.has("gifPin arm: format=gif pin=true"));
    // The sound opens with the countdown, so that it flows by its end.
    EXPECT_EQ(f.log.lines.mid(1, 5), QStringList({"gifPin arm: format=gif pin=true", "camera.setUp", "brackets.show",
                                                  "countdown.run", "engine.openSound"}));
    f.controller->toggle();
    EXPECT_EQ(f.controller->state(), State::idle);
    EXPECT_TRUE(f.log.has("brackets.hide"));
    EXPECT_TRUE(f.log.has("camera.hide"));
    EXPECT_TRUE(f.log.has("engine.destroyed")) << "the sound it opened closes";
    // A completion that arrives anyway starts nothing.
    f.chrome->countdownDone();
    EXPECT_EQ(f.log.count("engine.start"), 0);
    EXPECT_EQ(f.states, QStringList({"countingDown", "idle"}));
}

TEST(RecordingControllerTest, CountdownZeroStartsAtOnceAndBracketsComeOnceWithTheDisplay)
{
    for (int countdown : {0, -1}) {
        Fixture f;
        f.settings.recordingCountdown = countdown;
        f.pick();
        EXPECT_EQ(f.controller->state(), State::starting) << countdown;
        EXPECT_FALSE(f.log.has("countdown.run"));
        EXPECT_FALSE(f.log.has("brackets.show")) << "no brackets before the recording shows";
        EXPECT_FALSE(f.log.has("engine.openSound")) << "the start opens the sound";
        f.engine->startDone(std::nullopt);
        EXPECT_EQ(f.controller->state(), State::recording);
        EXPECT_EQ(f.log.count("brackets.show"), 1);
        EXPECT_EQ(f.log.count("camera.setUp"), 1);
    }
    Fixture f;
    f.record();
    EXPECT_EQ(f.log.count("brackets.show"), 1) << "the countdown's brackets stay";
    EXPECT_EQ(f.log.count("camera.setUp"), 1);
}

TEST(RecordingControllerTest, RefusesTargetsWhileBusyOrMissing)
{
    Fixture f;
    f.record();
    f.pick();
    EXPECT_EQ(f.controller->state(), State::recording);
    EXPECT_EQ(f.log.count("camera.endArmedPreview"), 1);
    EXPECT_EQ(f.log.count("engine.start"), 1);
    f.controller->beginFullScreen();
    EXPECT_EQ(f.log.count("engine.start"), 1);

    Fixture empty;
    empty.pick(RecordingFormat::mp4, false, QRectF());
    EXPECT_EQ(empty.controller->state(), State::idle);
    EXPECT_EQ(empty.beeps, 1);
    EXPECT_EQ(empty.log.count("camera.endArmedPreview"), 1);
}

TEST(RecordingControllerTest, AFullScreenRecordingWithoutAMonitorIsRefusedBeforeItStarts)
{
    Fixture f;
    f.noMonitor = true;
    f.controller->beginFullScreen();
    EXPECT_EQ(f.controller->state(), State::idle);
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(f.toasts, QStringList{L("record.toast.noMonitor")});
    EXPECT_EQ(f.log.count("camera.setUp"), 0);
    EXPECT_FALSE(f.engine) << "no engine was made";
}

TEST(RecordingControllerTest, FailedStartLeavesIdleWithoutBubbleOrBrackets)
{
    Fixture f;
    f.pick();
    f.chrome->countdownDone();
    f.engine->startDone(QStringLiteral("no display"));
    EXPECT_EQ(f.controller->state(), State::idle);
    EXPECT_TRUE(f.log.has("camera.hide"));
    EXPECT_TRUE(f.log.has("brackets.hide"));
    EXPECT_TRUE(f.log.has("engine.destroyed"));
    EXPECT_FALSE(f.chrome->barShown);
    EXPECT_EQ(f.beeps, 1);
    EXPECT_EQ(f.toasts, QStringList{L("record.toast.startFailed")});
    EXPECT_EQ(f.failures, QStringList{"no display | "}) << "the owner is told why";
    EXPECT_EQ(f.states.last(), "idle");
}

TEST(RecordingControllerTest, AStartRefusedByAFullDiskSaysSoAndWhere)
{
    Fixture f;
    f.pick();
    f.chrome->countdownDone();
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    f.engine->startDone(noSpace);
    EXPECT_EQ(f.controller->state(), State::idle);
    EXPECT_EQ(f.toasts, QStringList{L("record.toast.startDiskFull", "/work/in-progress")});
    EXPECT_EQ(f.failures, QStringList{noSpace + " | "});
}

// A disk without a running recording's room refuses the start at once, before
// the countdown and before any engine or sound is opened, whichever way it began.
TEST(RecordingControllerTest, AStartOnAFullDiskIsRefusedBeforeTheCountdown)
{
    struct Case {
        const char* name;
        std::function<void(Fixture&)> begin;
        int countdown;
    };
    const Case cases[] = {
        {"a picked region", [](Fixture& f) { f.pick(); }, 3},
        {"a picked region without a countdown", [](Fixture& f) { f.pick(); }, 0},
        {"the whole screen", [](Fixture& f) { f.controller->beginFullScreen(); }, 3},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings.recordingCountdown = c.countdown;
        f.withoutRoom = QStringLiteral("/work/in-progress");
        c.begin(f);
        EXPECT_EQ(f.controller->state(), State::idle) << c.name;
        EXPECT_EQ(f.chrome->countdownSeconds, 0) << c.name << ": no countdown";
        EXPECT_FALSE(f.engine) << c.name << ": no engine, no sound opened";
        EXPECT_EQ(f.log.count("camera.setUp"), 0) << c.name;
        EXPECT_EQ(f.beeps, 1) << c.name;
        EXPECT_EQ(f.toasts, QStringList{L("record.toast.startDiskFull", "/work/in-progress")}) << c.name;
        EXPECT_EQ(f.failures, QStringList{QString::fromLocal8Bit(std::strerror(ENOSPC)) + " | "}) << c.name;

        // Room again: the next start goes ahead.
        f.withoutRoom.reset();
        c.begin(f);
        EXPECT_NE(f.controller->state(), State::idle) << c.name;
        EXPECT_TRUE(f.engine) << c.name;
    }
}

TEST(RecordingControllerTest, StreamDyingWhileStartingStopsAndTheLateStartShowsNothing)
{
    Fixture f;
    f.pick();
    f.chrome->countdownDone();
    FakeEngine* engine = f.engine;
    engine->onRuntimeError(QStringLiteral("disk full"));
    EXPECT_EQ(f.controller->state(), State::stopping) << "stop while starting is taken";
    engine->startDone(std::nullopt);
    EXPECT_EQ(f.controller->state(), State::stopping);
    EXPECT_FALSE(f.chrome->barShown);
    EXPECT_FALSE(f.log.has("bar.show"));
    engine->finishStop(CaptureEngine::Result{QStringLiteral("/m.mov"), 1.5}, {});
    ASSERT_TRUE(f.request);
    EXPECT_EQ(f.request->moviePath, "/m.mov");
    f.delivered({Kind::delivered, QStringLiteral("/s/a.mp4")});
    EXPECT_EQ(f.controller->state(), State::idle);
    EXPECT_EQ(f.files, QStringList{"/s/a.mp4"});
}

TEST(RecordingControllerTest, CancelIsRefusedWhileStarting)
{
    Fixture f;
    f.pick();
    f.chrome->countdownDone();
    f.controller->cancelRecording();
    EXPECT_EQ(f.controller->state(), State::starting);
    EXPECT_FALSE(f.log.has("engine.cancel"));
}

TEST(RecordingControllerTest, TicksCountRecordedTimeWithoutPauses)
{
    Fixture f;
    QList<double> ticks;
    QObject::connect(f.controller.get(), &RecordingController::ticked, [&](double e) { ticks.append(e); });
    f.record();
    EXPECT_EQ(f.controller->hudModel()->elapsed(), 0);
    f.clock.advance(0.5);
    ASSERT_EQ(ticks, QList<double>{0.5}) << "the first report half a second in";
    f.clock.advance(9.5);
    f.controller->togglePause();
    f.clock.advance(4);
    const double during = ticks.last();
    f.clock.advance(6);
    EXPECT_EQ(ticks.last(), during) << "a running pause stands still";
    EXPECT_EQ(during, 10);
    f.controller->togglePause();
    f.clock.advance(10);
    EXPECT_EQ(ticks.last(), 20) << "30 s with a finished 10 s pause";
    EXPECT_EQ(f.controller->hudModel()->elapsed(), 20);

    f.controller->toggle();
    const int count = int(ticks.size());
    f.clock.advance(5);
    EXPECT_EQ(ticks.size(), count) << "no tick after teardown";
    EXPECT_EQ(f.clock.pendingCount(), 0);
}

TEST(RecordingControllerTest, PauseFollowsEveryDisplayAndOnlyWhileRecording)
{
    Fixture f;
    f.controller->togglePause();
    f.pick();
    f.controller->togglePause();
    f.chrome->countdownDone();
    f.controller->togglePause();
    EXPECT_EQ(f.states, QStringList({"countingDown", "starting"})) << "no callback outside recording";
    f.engine->startDone(std::nullopt);
    f.engine->onAudioLevel(0.5f);
    f.controller->togglePause();
    EXPECT_EQ(f.controller->state(), State::paused);
    EXPECT_TRUE(f.controller->hudModel()->isPaused());
    EXPECT_EQ(f.controller->hudModel()->audioLevel(), 0);
    const QStringList paused = f.log.lines.mid(f.log.lines.indexOf("engine.pause"));
    EXPECT_EQ(paused, QStringList({"engine.pause", "brackets.paused 1", "camera.paused 1"}));
    f.chrome->actions.togglePause();
    EXPECT_EQ(f.controller->state(), State::recording);
    EXPECT_TRUE(f.log.has("brackets.paused 0"));
    EXPECT_TRUE(f.log.has("engine.resume"));
}

TEST(RecordingControllerTest, BarFactsFollowFormatSoundAndTarget)
{
    struct Case {
        const char* name;
        RecordingFormat format;
        bool mic;
        std::optional<uint32_t> window;
        bool meter, grip;
    };
    const Case cases[] = {
        {"mp4 with the microphone", RecordingFormat::mp4, true, std::nullopt, true, true},
        {"mp4 silent", RecordingFormat::mp4, false, std::nullopt, false, true},
        {"gif never meters", RecordingFormat::gif, true, std::nullopt, false, true},
        {"a window has no grip", RecordingFormat::mp4, false, 77u, false, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.settings.recordingCaptureMic = c.mic;
        f.controller->startFromPicker(kRegion, c.window, c.format, false);
        f.chrome->countdownDone();
        f.engine->startDone(std::nullopt);
        ASSERT_TRUE(f.controller->hudModel()) << c.name;
        EXPECT_EQ(f.controller->hudModel()->showsAudioMeter(), c.meter) << c.name;
        EXPECT_EQ(bool(f.chrome->actions.move), c.grip) << c.name;
        EXPECT_EQ(bool(f.chrome->actions.moveBegan), c.grip) << c.name;
    }
    Fixture full;
    full.controller->beginFullScreen();
    full.chrome->countdownDone();
    full.engine->startDone(std::nullopt);
    EXPECT_FALSE(full.chrome->actions.move) << "a whole display has no grip";
}

TEST(RecordingControllerTest, GripDragMovesTheRegionFromWhereTheDragBegan)
{
    Fixture f;
    f.record();
    f.chrome->actions.moveBegan();
    f.chrome->actions.move(QSizeF(100, 0));
    f.chrome->actions.move(QSizeF(200, 0));
    EXPECT_EQ(f.controller->sessionTarget()->screenRect(), kRegion.translated(200, 0)) << "offsets are cumulative";
    EXPECT_TRUE(f.log.has("engine.source 300,100"));
    EXPECT_TRUE(f.log.has("brackets.move 300"));
    EXPECT_TRUE(f.log.has("bar.move 300"));
}

TEST(RecordingControllerTest, StoppingAGIFExportsAtMostTheRegionWidthWithProgress)
{
    Fixture f;
    f.settings.recordingGIFFPS = 10;
    f.record(RecordingFormat::gif, true);
    f.chrome->actions.stop();
    EXPECT_EQ(f.controller->state(), State::stopping);
    EXPECT_FALSE(f.chrome->barShown) << "the display goes at once";
    EXPECT_TRUE(f.log.has("gifPin stop: sessionPinGIF=true target=true onPinCapture=true"));
    f.engine->finishStop(CaptureEngine::Result{QStringLiteral("/m.mov"), 75}, {});
    ASSERT_TRUE(f.request);
    EXPECT_EQ(f.request->format, RecordingFormat::gif);
    EXPECT_EQ(f.request->gif.maxWidthPixels, 600) << "600 pt at 2x: at most 600 px";
    EXPECT_EQ(f.request->gif.fps, 10);
    EXPECT_TRUE(f.log.has("progress.show " + L("record.toast.gifExporting")));
    f.progress(0.5);
    EXPECT_EQ(f.chrome->progress, QList<double>{0.5});
    EXPECT_EQ(f.controller->state(), State::stopping) << "stopping lasts through the export";
    f.delivered({Kind::delivered, QStringLiteral("/s/a.gif")});
    EXPECT_TRUE(f.log.has("progress.close"));
    EXPECT_EQ(f.files, QStringList{"/s/a.gif"});
    EXPECT_EQ(f.toasts, QStringList{savedToast("1:15")});
    EXPECT_EQ(f.revealed, QStringList{"/s/a.gif"});
    ASSERT_EQ(f.pins.size(), 1);
    EXPECT_EQ(f.pins[0], qMakePair(QStringLiteral("/s/a.gif"), kRegion));
    EXPECT_EQ(f.controller->state(), State::idle);
}

TEST(RecordingControllerTest, DeliveryOutcomesDecideHandOverToastRevealAndPin)
{
    struct Case {
        const char* name;
        RecordingDeliveryOutcome outcome;
        bool deliverCallback;
        QStringList files, clipboard, toasts, revealed;
        int pins, beeps;
    };
    const QString mov = QStringLiteral("/s/a.mov");
    const Case cases[] = {
        {"a remux failure delivers the .mov",
         {Kind::delivered, mov},
         true,
         {mov},
         {},
         {savedToast("0:42")},
         {mov},
         1,
         0},
        {"without onDeliverFile to the clipboard",
         {Kind::delivered, mov},
         false,
         {},
         {mov},
         {savedToast("0:42")},
         {mov},
         1,
         0},
        {"a failed GIF keeps a .mov and hands nothing over",
         {Kind::keptAsMovie, mov},
         true,
         {},
         {},
         {L("record.toast.gifFailed")},
         {mov},
         0,
         1},
        {"nothing playable", {Kind::failed, {}}, true, {}, {}, {L("record.toast.failed")}, {}, 0, 1},
        {"a full save folder names where the movie stays",
         failedKeeping(QStringLiteral("/progress/m.mov"), QStringLiteral("write: No space left on device")),
         true,
         {},
         {},
         {L("record.toast.failedKept", "write: No space left on device", "/progress/m.mov")},
         {},
         0,
         1},
        {"a movie kept under the home folder is named from ~",
         failedKeeping(QDir::homePath() + QStringLiteral("/.local/share/p/Recordings in progress/m.mov"),
                       QStringLiteral("write: No space left on device")),
         true,
         {},
         {},
         {L("record.toast.failedKept", "write: No space left on device",
            "~/.local/share/p/Recordings in progress/m.mov")},
         {},
         0,
         1},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (!c.deliverCallback)
            f.controller->setOnDeliverFile(nullptr);
        f.record(RecordingFormat::mp4, true);
        f.controller->toggle();
        f.engine->finishStop(CaptureEngine::Result{QStringLiteral("/m.mov"), 42.4}, {});
        f.delivered(c.outcome);
        EXPECT_EQ(f.files, c.files) << c.name;
        EXPECT_EQ(f.clipboard, c.clipboard) << c.name;
        EXPECT_EQ(f.toasts, c.toasts) << c.name;
        EXPECT_EQ(f.revealed, c.revealed) << c.name;
        EXPECT_EQ(f.pins.size(), c.pins) << c.name;
        EXPECT_EQ(f.beeps, c.beeps) << c.name;
        EXPECT_EQ(f.controller->state(), State::idle) << c.name;
        // Listeners hear of a stop that delivered nothing, with where it stays.
        const QStringList failures =
            c.outcome.kind == Kind::failed ? QStringList{c.outcome.error + " | " + c.outcome.file} : QStringList{};
        EXPECT_EQ(f.failures, failures) << c.name;
    }
}

// A stop whose writing failed (a full disk) delivers what the movie holds as
// MP4, tells the person why it is short and how much was kept (what the
// delivery read back, else the recording's time), and says so to listeners.
TEST(RecordingControllerTest, AFailedEngineStopStillDeliversWhatTheMovieHoldsAndSaysSo)
{
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    struct Case {
        const char* name;
        RecordingFormat format;
        QString error;
        std::optional<double> held;
        std::optional<int64_t> frames;
        QString toast;
        double duration;
    };
    const Case cases[] = {
        {"a full disk", RecordingFormat::mp4, full, 9.6, 288, L("record.toast.diskFull", "0:10"), 9.6},
        {"a full disk, GIF asked", RecordingFormat::gif, full, 9.6, 288, L("record.toast.diskFullMovie", "0:10"), 9.6},
        {"another failure names it", RecordingFormat::mp4, "trailer not written", 9.6, 288,
         L("record.toast.writeFailed", "trailer not written", "0:10"), 9.6},
        {"nothing read back: the recording's time", RecordingFormat::mp4, full, std::nullopt, std::nullopt,
         L("record.toast.diskFull", "0:12"), 12},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.record(c.format);
        f.clock.advance(12);
        f.controller->toggle();
        f.engine->finishStop(std::nullopt, c.error);
        ASSERT_TRUE(f.request) << c.name;
        EXPECT_FALSE(f.request->finished) << c.name;
        EXPECT_EQ(f.request->writeError, c.error) << c.name;
        EXPECT_EQ(f.request->moviePath, "/work/in-progress/movie.mov") << c.name;
        EXPECT_EQ(f.request->format, RecordingFormat::mp4) << c.name << ": a broken movie is remuxed, not exported";
        EXPECT_EQ(f.request->duration, 12) << c.name;
        RecordingDeliveryOutcome outcome{Kind::delivered, QStringLiteral("/s/a.mp4")};
        outcome.pixelSize = QSize(600, 400);
        outcome.duration = c.held;
        outcome.frames = c.frames;
        f.delivered(outcome);
        EXPECT_EQ(f.toasts, QStringList{c.toast}) << c.name;
        EXPECT_EQ(f.files, QStringList{"/s/a.mp4"}) << c.name;
        const auto& delivery = f.controller->lastDelivery();
        ASSERT_TRUE(delivery) << c.name;
        EXPECT_EQ(delivery->writeError, c.error) << c.name;
        EXPECT_EQ(delivery->duration, c.duration) << c.name;
        EXPECT_EQ(delivery->frames, c.frames.value_or(0)) << c.name;
        EXPECT_EQ(delivery->pixelSize, QSize(600, 400)) << c.name;
    }
}

// Writing that failed before any of the recording reached the disk delivers
// nothing and says that no recording could be saved, never "the first 0:00".
TEST(RecordingControllerTest, ARecordingCutBeforeAnythingReachedTheDiskDeliversNothingAndSaysSo)
{
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    struct Case {
        const char* name;
        RecordingFormat format;
        QString error;
        QString toast;
    };
    const Case cases[] = {
        {"a full disk", RecordingFormat::mp4, full, L("record.toast.diskFullNothingSaved")},
        {"a full disk, GIF asked", RecordingFormat::gif, full, L("record.toast.diskFullNothingSaved")},
        {"another failure names it", RecordingFormat::mp4, "Input/output error",
         L("record.toast.writeFailedNothingSaved", "Input/output error")},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.record(c.format, true);
        f.controller->toggle();
        f.engine->finishStop(std::nullopt, c.error);
        ASSERT_TRUE(f.request) << c.name;
        RecordingDeliveryOutcome outcome{Kind::nothingKept, {}};
        outcome.error = c.error;
        f.delivered(outcome);
        EXPECT_EQ(f.toasts, QStringList{c.toast}) << c.name;
        EXPECT_TRUE(f.files.isEmpty()) << c.name;
        EXPECT_TRUE(f.clipboard.isEmpty()) << c.name;
        EXPECT_TRUE(f.revealed.isEmpty()) << c.name;
        EXPECT_TRUE(f.pins.isEmpty()) << c.name;
        EXPECT_FALSE(f.controller->lastDelivery()) << c.name;
        EXPECT_EQ(f.beeps, 1) << c.name;
        EXPECT_EQ(f.failures, QStringList{c.error + " | "}) << c.name;
        EXPECT_EQ(f.controller->state(), State::idle) << c.name;
    }
}

// A whole recording tells the engine's counts, and a GIF its own frames.
TEST(RecordingControllerTest, AWholeRecordingsDeliveryCarriesTheEnginesCounts)
{
    struct Case {
        const char* name;
        RecordingFormat format;
        std::optional<int64_t> deliveredFrames;
        int64_t frames;
    };
    const Case cases[] = {
        {"MP4", RecordingFormat::mp4, std::nullopt, 420},
        {"GIF", RecordingFormat::gif, 140, 140},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.record(c.format);
        f.controller->toggle();
        f.engine->finishStop(CaptureEngine::Result{QStringLiteral("/m.mov"), 14.2, 420, 3}, {});
        ASSERT_TRUE(f.request) << c.name;
        EXPECT_TRUE(f.request->writeError.isEmpty()) << c.name;
        RecordingDeliveryOutcome outcome{Kind::delivered, QStringLiteral("/s/a")};
        outcome.pixelSize = QSize(600, 400);
        outcome.frames = c.deliveredFrames;
        f.delivered(outcome);
        const auto& delivery = f.controller->lastDelivery();
        ASSERT_TRUE(delivery) << c.name;
        EXPECT_EQ(delivery->duration, 14.2) << c.name;
        EXPECT_EQ(delivery->frames, c.frames) << c.name;
        EXPECT_EQ(delivery->dropped, 3) << c.name;
        EXPECT_TRUE(delivery->writeError.isEmpty()) << c.name;
        EXPECT_EQ(f.toasts, QStringList{savedToast("0:14")}) << c.name;
    }
}

TEST(RecordingControllerTest, CancelGivesNeitherToastNorFile)
{
    Fixture f;
    f.record();
    f.chrome->actions.cancel();
    EXPECT_EQ(f.controller->state(), State::stopping);
    EXPECT_FALSE(f.chrome->barShown);
    f.engine->finishCancel();
    EXPECT_EQ(f.controller->state(), State::idle);
    EXPECT_FALSE(f.request);
    EXPECT_TRUE(f.toasts.isEmpty());
    EXPECT_TRUE(f.files.isEmpty());
    EXPECT_EQ(f.states.last(), "idle");
}

TEST(RecordingControllerTest, ASecondListenerSeesTheStatesInTheOrderTheFirstDoes)
{
    Fixture f;
    QStringList second;
    QObject::connect(f.controller.get(), &RecordingController::stateChanged,
                     [&] { second.append(RecordingController::stateName(f.controller->state())); });
    f.record();
    f.controller->togglePause();
    f.controller->togglePause();
    f.controller->toggle();
    f.engine->finishStop(CaptureEngine::Result{QStringLiteral("/m.mov"), 4}, {});
    f.delivered({RecordingDeliveryOutcome::Kind::delivered, QStringLiteral("/saved/m.mp4")});
    EXPECT_EQ(f.states,
              (QStringList{"countingDown", "starting", "recording", "paused", "recording", "stopping", "idle"}));
    EXPECT_EQ(second, f.states);
}

TEST(RecordingControllerTest, ListenersHearADeliveryAndItsPinBeforeTheOwnersDo)
{
    struct Case {
        const char* name;
        RecordingDeliveryOutcome outcome;
        bool owner;
        QStringList heard;
    };
    const QString gif = QStringLiteral("/s/a.gif");
    const Case cases[] = {
        {"to the owner, then pinned", {Kind::delivered, gif}, true, {"delivering", "file", "pinning", "pin"}},
        {"to the clipboard without an owner", {Kind::delivered, gif}, false, {"delivering", "pinning", "pin"}},
        {"a failed GIF is neither delivered nor pinned", {Kind::keptAsMovie, QStringLiteral("/s/a.mov")}, true, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        QStringList heard;
        QObject::connect(f.controller.get(), &RecordingController::delivering, [&](const QString& file) {
            EXPECT_EQ(file, c.outcome.file) << c.name;
            EXPECT_TRUE(f.clipboard.isEmpty()) << c.name << ": heard before the clipboard has it";
            heard << "delivering";
        });
        QObject::connect(f.controller.get(), &RecordingController::pinning,
                         [&](const QString& file, const QRectF& rect) {
                             EXPECT_EQ(file, c.outcome.file) << c.name;
                             EXPECT_EQ(rect, kRegion) << c.name;
                             heard << "pinning";
                         });
        f.controller->setOnDeliverFile(
            c.owner ? std::function<void(const QString&)>([&](const QString&) { heard << "file"; }) : nullptr);
        f.controller->setOnPinCapture([&](const QString&, const QRectF&) { heard << "pin"; });
        f.record(RecordingFormat::gif, true);
        f.controller->toggle();
        f.engine->finishStop(CaptureEngine::Result{QStringLiteral("/m.mov"), 3}, {});
        f.delivered(c.outcome);
        EXPECT_EQ(heard, c.heard) << c.name;
        EXPECT_EQ(f.clipboard, c.owner || c.heard.isEmpty() ? QStringList() : QStringList{gif}) << c.name;
    }
}
