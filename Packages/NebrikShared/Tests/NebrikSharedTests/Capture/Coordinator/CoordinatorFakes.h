#pragma once
// The coordinator's collaborators as fakes: a sink, recording and audio
// controllers and an audio display that log what they are asked, sessions,
// cards, a countdown and a save panel that answers.
#include "../PinnedContent/StickerTestEnvironment.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/SavePanel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>
#include <utility>

namespace NebrikShared::CoordinatorTests {

using namespace CapturePorts;

struct EventLog {
    QStringList events;
};

struct FakeSink : CaptureOutputSink {
    explicit FakeSink(EventLog& log) : log(log) {}
    void deliver(const QByteArray& png, bool copy) override
    {
        delivered.append({png, copy});
        log.events.append(copy ? QStringLiteral("deliver copy") : QStringLiteral("deliver"));
        if (reportsDeliveries && onDelivered)
            onDelivered(CaptureDelivery{CaptureDelivery::Image{png}, std::nullopt, copy, std::nullopt});
    }
    void deliverFile(const QString& path) override { log.events.append(QStringLiteral("file ") + path); }
    EventLog& log;
    QList<QPair<QByteArray, bool>> delivered;
    // Whether a picture is reported back at once, as a sink that carried it out does.
    bool reportsDeliveries = false;
};

struct FakeRecording : RecordingController {
    RecordingState state() const override { return current; }
    void toggle() override { calls.append(QStringLiteral("toggle")); }
    void togglePause() override { calls.append(QStringLiteral("togglePause")); }
    void beginFullScreen() override { calls.append(QStringLiteral("beginFullScreen")); }
    void setCallbacks(Callbacks installed) override { callbacks = std::move(installed); }
    Callbacks callbacks;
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
    void setCallbacks(Callbacks installed) override { callbacks = std::move(installed); }
    Callbacks callbacks;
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
    void setElapsed(double seconds) override { calls.append(QStringLiteral("elapsed %1").arg(seconds)); }
    void reportLevel(float level) override { calls.append(QStringLiteral("level %1").arg(level)); }
    void setSoundLost(bool lost) override
    {
        calls.append(lost ? QStringLiteral("sound lost") : QStringLiteral("sound back"));
    }
    std::function<void()> onPause, onStop, onDiscard;
    QStringList calls;
};

// Sessions that wait to be answered by the test.
struct FakeRegions : RegionSessions {
    explicit FakeRegions(EventLog& log) : log(log) {}
    void capture(ResultCallback done) override { started("capture"), onResult = std::move(done); }
    void captureText(std::function<void(const QString&)> done) override
    {
        started("captureText"), onText = std::move(done);
    }
    void translateRegion(ImageCallback done) override { started("translateRegion"), onImage = std::move(done); }
    void pickScrollRegion(PickCallback done) override { started("pickScrollRegion"), onPicked = std::move(done); }
    void captureFullScreen(ResultCallback done) override { started("captureFullScreen"), onResult = std::move(done); }
    void setRequests(Requests installed) override { requests = std::move(installed); }
    void started(const char* session) { log.events.append(QStringLiteral("session ") + QLatin1String(session)); }
    EventLog& log;
    ResultCallback onResult;
    std::function<void(const QString&)> onText;
    ImageCallback onImage;
    PickCallback onPicked;
    Requests requests;
};

struct FakeScroll : ScrollSessions {
    explicit FakeScroll(EventLog& log) : log(log) {}
    void start(const QRectF&, std::optional<uint32_t>, ResultCallback done) override
    {
        log.events.append(QStringLiteral("scroll start"));
        onResult = std::move(done);
    }
    EventLog& log;
    ResultCallback onResult;
};

struct FakeTranslationCards : TranslationCards {
    explicit FakeTranslationCards(EventLog& log) : log(log) {}
    void dismissTransient() override { log.events.append(QStringLiteral("dismiss transient")); }
    void present(const QImage&, const QRectF&, TranslationCardPorts given) override
    {
        log.events.append(QStringLiteral("translation card"));
        actions = std::move(given);
    }
    void setHostActions(std::function<std::optional<TranslationCardPorts>()> provider) override
    {
        hostActions = std::move(provider);
    }
    EventLog& log;
    TranslationCardPorts actions;
    std::function<std::optional<TranslationCardPorts>()> hostActions;
};

// Counts down on the clock, as the disc does; the tests may also end it at once.
struct FakeCountdown : Countdown {
    FakeCountdown(EventLog& log, int seconds, Platform::Scheduler& clock) : log(log), seconds(seconds), clock(clock) {}
    ~FakeCountdown() override { tick.cancel(); }
    void run(const QRectF&, std::function<void()> whenDone) override
    {
        log.events.append(QStringLiteral("countdown %1").arg(seconds));
        done = std::move(whenDone);
        tick = clock.after(seconds, [this] {
            if (auto zero = std::exchange(done, nullptr))
                zero();
        });
    }
    void cancel() override
    {
        log.events.append(QStringLiteral("countdown %1 cancelled").arg(seconds));
        tick.cancel();
        done = {};
    }
    EventLog& log;
    int seconds;
    Platform::Scheduler& clock;
    Platform::ScheduledAction tick;
    std::function<void()> done;
};

struct FakeCard : CardHandle {
    void update(const CaptureCardItem& updated, const AppSettings&) override { item = updated; }
    void dismiss() override { gone = true; }
    CaptureCardItem item;
    std::optional<QString> screen;
    std::function<void()> onGone;
    bool gone = false;
};

struct FakeCards : CardStack {
    std::shared_ptr<CardHandle> show(const CaptureCardItem& item, const AppSettings&,
                                     const std::optional<QString>& screen, std::function<void()> onGone) override
    {
        auto card = std::make_shared<FakeCard>();
        card->item = item;
        card->screen = screen;
        card->onGone = std::move(onGone);
        shown.append(card);
        return card;
    }
    // The card leaves, as a swipe or its timer takes it.
    void leave(int index)
    {
        shown[index]->gone = true;
        if (shown[index]->onGone)
            shown[index]->onGone();
    }
    QList<std::shared_ptr<FakeCard>> shown;
};

struct FakePresentation : Presentation {
    void toggle() override { ++toggles; }
    void setOnSnapshot(std::function<void(const QByteArray&)> installed) override { onSnapshot = std::move(installed); }
    int toggles = 0;
    std::function<void(const QByteArray&)> onSnapshot;
};

// A recogniser answered by the test.
struct FakeRecognizer {
    TextRecognizer port()
    {
        return [this](const QImage&, std::function<void(std::optional<QString>)> done) {
            pending.append(std::move(done));
            const int index = int(pending.size()) - 1;
            return std::function<void()>([this, index] { pending[index] = {}, ++cancelled; });
        };
    }
    QList<std::function<void(std::optional<QString>)>> pending;
    int cancelled = 0;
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

}  // namespace NebrikShared::CoordinatorTests
