#pragma once
// Fakes of what the recording controller drives: each records its calls as
// short lines and holds every completion until the test gives it.
#include "NebrikShared/Capture/Recording/RecordingController.h"

#include <QStringList>

namespace RecordingControllerFakes {

using namespace NebrikShared;

// A fake that holds completions until the test gives them.
struct CompletionHolder {
    virtual ~CompletionHolder() = default;
    // Lets go of every completion held; may destroy the holder.
    virtual void dropCompletions() = 0;
};

struct Log {
    QStringList lines;
    // The controller keeps an engine alive inside the completion it hands it:
    // one a test never gives would keep its engine, and so itself, for ever.
    // They are let go of as the test's log goes.
    QList<CompletionHolder*> holders;
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log()
    {
        while (!holders.isEmpty())
            holders.takeLast()->dropCompletions();
    }
    void add(const QString& line) { lines.append(line); }
    bool has(const QString& line) const { return lines.contains(line); }
    int count(const QString& line) const { return int(lines.count(line)); }
};

class FakeEngine final : public RecordingEnginePort, public CompletionHolder {
public:
    explicit FakeEngine(Log& log) : m_log(log) { m_log.holders.append(this); }
    ~FakeEngine() override
    {
        m_log.holders.removeOne(this);
        m_log.add(QStringLiteral("engine.destroyed"));
    }
    void dropCompletions() override
    {
        // Moved out first: the last to go may take this engine with it.
        const auto start = std::move(startDone);
        const auto stop = std::move(stopDone);
        const auto cancel = std::move(cancelDone);
        startDone = nullptr;
        stopDone = nullptr;
        cancelDone = nullptr;
    }
    std::function<void(std::optional<QString>)> startDone;
    std::function<void(std::optional<CaptureEngine::Result>, QString)> stopDone;
    std::function<void()> cancelDone;
    void openSound() override { m_log.add(QStringLiteral("engine.openSound")); }
    void start(const RecordingTarget&, std::function<void(std::optional<QString>)> done) override
    {
        m_log.add(QStringLiteral("engine.start"));
        startDone = std::move(done);
    }
    void stop(std::function<void(std::optional<CaptureEngine::Result>, QString)> done) override
    {
        m_log.add(QStringLiteral("engine.stop"));
        stopDone = std::move(done);
    }
    void cancel(std::function<void()> done) override
    {
        m_log.add(QStringLiteral("engine.cancel"));
        cancelDone = std::move(done);
    }
    // The controller keeps the engine alive inside these completions, as the
    // real engine's are: the last one may destroy it.
    void finishStop(std::optional<CaptureEngine::Result> result, const QString& error = {})
    {
        auto done = std::move(stopDone);
        stopDone = nullptr;
        done(std::move(result), error);
    }
    void finishCancel()
    {
        auto done = std::move(cancelDone);
        cancelDone = nullptr;
        done();
    }
    void pause() override { m_log.add(QStringLiteral("engine.pause")); }
    void resume() override { m_log.add(QStringLiteral("engine.resume")); }
    void updateSourceRect(const QRectF& r) override
    {
        m_log.add(QStringLiteral("engine.source %1,%2").arg(r.x()).arg(r.y()));
    }
    QString moviePath() const override { return QStringLiteral("/work/in-progress/movie.mov"); }

private:
    Log& m_log;
};

class FakeChrome final : public RecordingChromePort {
public:
    explicit FakeChrome(Log& log) : m_log(log) {}
    std::function<void()> countdownDone;
    RecordingBarPorts actions;
    bool barShown = false;
    int countdownSeconds = 0;
    QList<double> progress;
    void showBrackets(const QRectF&) override { m_log.add(QStringLiteral("brackets.show")); }
    void moveBrackets(const QRectF& r) override { m_log.add(QStringLiteral("brackets.move %1").arg(r.x())); }
    void setBracketsPaused(bool p) override { m_log.add(QStringLiteral("brackets.paused %1").arg(p)); }
    void hideBrackets() override { m_log.add(QStringLiteral("brackets.hide")); }
    void runCountdown(int seconds, const QRectF&, std::function<void()> done) override
    {
        m_log.add(QStringLiteral("countdown.run"));
        countdownSeconds = seconds;
        countdownDone = std::move(done);
    }
    void cancelCountdown() override { m_log.add(QStringLiteral("countdown.cancel")); }
    void showBar(const QRectF&, RecordingHUDModel&, RecordingBarPorts a) override
    {
        m_log.add(QStringLiteral("bar.show"));
        actions = std::move(a);
        barShown = true;
    }
    void repositionBar(const QRectF& r) override { m_log.add(QStringLiteral("bar.move %1").arg(r.x())); }
    void closeBar() override
    {
        m_log.add(QStringLiteral("bar.close"));
        barShown = false;
    }
    void showProgress(const QString& text) override { m_log.add("progress.show " + text); }
    void updateProgress(double f) override { progress.append(f); }
    void closeProgress() override { m_log.add(QStringLiteral("progress.close")); }

private:
    Log& m_log;
};

class FakeCamera final : public RecordingCameraPort {
public:
    explicit FakeCamera(Log& log) : m_log(log) {}
    bool available = true, on = false;
    void setUp(const QRectF&, const AppSettings&) override { m_log.add(QStringLiteral("camera.setUp")); }
    void hide() override { m_log.add(QStringLiteral("camera.hide")); }
    void setPaused(bool p) override { m_log.add(QStringLiteral("camera.paused %1").arg(p)); }
    bool isAvailable() const override { return available; }
    bool isOn() const override { return on; }
    void setEnabled(bool e) override
    {
        on = e;
        if (onEnabledChange)
            onEnabledChange(e);
    }
    void presentMenu(std::optional<QRectF>) override { m_log.add(QStringLiteral("camera.menu")); }
    void endArmedPreview() override { m_log.add(QStringLiteral("camera.endArmedPreview")); }

private:
    Log& m_log;
};

}  // namespace RecordingControllerFakes
