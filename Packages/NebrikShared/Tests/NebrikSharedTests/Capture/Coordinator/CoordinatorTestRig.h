#pragma once
// A capture coordinator over fakes: a sink, recording and audio controllers
// and an audio display that log what they are asked, a save panel that
// answers, a manual clock and stickers without a display.
#include "../PinnedContent/StickerTestEnvironment.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/SavePanel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

namespace NebrikShared::CoordinatorTests {

using namespace CapturePorts;

struct EventLog {
    QStringList events;
};

struct FakeSink : OutputSink {
    explicit FakeSink(EventLog& log) : log(log) {}
    void deliver(const QByteArray& png, bool copy) override
    {
        delivered.append({png, copy});
        log.events.append(copy ? QStringLiteral("deliver copy") : QStringLiteral("deliver"));
    }
    void deliverFile(const QString& path) override { log.events.append(QStringLiteral("file ") + path); }
    void writePNGToPasteboard(const QByteArray& png) override
    {
        written.append(png);
        log.events.append(QStringLiteral("write png"));
    }
    EventLog& log;
    QList<QPair<QByteArray, bool>> delivered;
    QList<QByteArray> written;
};

struct FakeRecording : RecordingController {
    RecordingState state() const override { return current; }
    void toggle() override { calls.append(QStringLiteral("toggle")); }
    void togglePause() override { calls.append(QStringLiteral("togglePause")); }
    void beginFullScreen() override { calls.append(QStringLiteral("beginFullScreen")); }
    RecordingState current = RecordingState::idle;
    QStringList calls;
};

struct FakeAudio : AudioRecordingController {
    AudioState state() const override { return current; }
    void start(const AppSettings&) override { calls.append(QStringLiteral("start")); }
    void stop(AudioEnding ending) override
    {
        calls.append(ending == AudioEnding::keep ? QStringLiteral("stop keep") : QStringLiteral("stop discard"));
    }
    void togglePause() override
    {
        calls.append(QStringLiteral("togglePause"));
        current = current == AudioState::paused ? AudioState::recording : AudioState::paused;
    }
    void confirmDiscard(std::function<void()> then) override
    {
        calls.append(QStringLiteral("confirmDiscard"));
        if (confirms) {
            current = AudioState::idle;
            then();
        }
    }
    std::optional<FinishedAudio> lastFinished() const override { return last; }
    AudioState current = AudioState::idle;
    bool confirms = true;
    std::optional<FinishedAudio> last;
    QStringList calls;
};

struct FakeHUD : AudioRecordingHUD {
    void show(std::function<void()> pause, std::function<void()> stop, std::function<void()> discard) override
    {
        calls.append(QStringLiteral("show"));
        onPause = std::move(pause);
        onStop = std::move(stop);
        onDiscard = std::move(discard);
    }
    void close() override { calls.append(QStringLiteral("close")); }
    void setPaused(bool paused) override
    {
        calls.append(paused ? QStringLiteral("paused") : QStringLiteral("running"));
    }
    std::function<void()> onPause, onStop, onDiscard;
    QStringList calls;
};

struct AnsweringPanel : Platform::SavePanel {
    explicit AnsweringPanel(EventLog& log) : log(log) {}
    std::optional<QString> run(const Platform::SavePanelRequest& request) override
    {
        log.events.append(QStringLiteral("panel ") + request.proposedName);
        return answer;
    }
    void showError(const QString&, const QString&) override { log.events.append(QStringLiteral("error")); }
    EventLog& log;
    std::optional<QString> answer;
};

// Runs the event loop until the condition holds; false after the timeout.
template <typename Condition>
bool waitFor(Condition condition, int milliseconds = 30000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::yieldCurrentThread();
    }
    return true;
}

struct Rig {
    explicit Rig(CaptureHost* host = nullptr, decltype(PinnedStickerEnvironment::makeWindow) makeWindow = {})
        : stickers(clock), sink(log), panel(log)
    {
        CaptureCoordinatorServices services;
        services.clock = &clock;
        services.screens = &stickers.screens;
        services.defaults = &stickers.defaults;
        services.savePanel = &panel;
        services.pasteboard = &Platform::Pasteboard::withName(QStringLiteral("coordinator-tests"));
        services.recording = &recording;
        services.audio = &audio;
        services.audioHUD = &hud;
        services.translationAvailable = [this] { return translationAvailable; };
        services.toast = [this](const QString& text, double seconds) {
            log.events.append(QStringLiteral("toast %1 %2").arg(text).arg(seconds));
        };
        services.beep = [this] { log.events.append(QStringLiteral("beep")); };
        services.log = [this](const QString& line) { diagnostics.append(line); };
        services.systemLog = [this](const QString& line) { diagnostics.append(line); };
        services.openFile = [this](const QString& path) { log.events.append(QStringLiteral("open ") + path); };
        services.revealFile = [this](const QString& path) { log.events.append(QStringLiteral("reveal ") + path); };
        services.trash = [this](const QString& path, std::function<void(bool)> done) {
            log.events.append(QStringLiteral("trash ") + path);
            done(trashMoves);
        };
        PinnedStickerEnvironment environment = stickers.environment();
        if (makeWindow)
            environment.makeWindow = makeWindow;
        coordinator = std::make_unique<CaptureCoordinator>(
            sink, host, [this] { return settings; }, services, environment);
    }
    ~Rig()
    {
        coordinator.reset();
        StickerTestEnvironment::releaseClosed();
    }

    Platform::ManualScheduler clock;
    StickerTestEnvironment stickers;
    EventLog log;
    FakeSink sink;
    AnsweringPanel panel;
    FakeRecording recording;
    FakeAudio audio;
    FakeHUD hud;
    AppSettings settings;
    bool translationAvailable = true;
    bool trashMoves = true;
    QStringList diagnostics;
    std::unique_ptr<CaptureCoordinator> coordinator;
};

}  // namespace NebrikShared::CoordinatorTests
