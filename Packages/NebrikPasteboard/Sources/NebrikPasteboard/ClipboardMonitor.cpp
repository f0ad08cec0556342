#include "NebrikPasteboard/ClipboardMonitor.h"

#include "Platform/Concurrency/SerialQueue.h"

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace NebrikPasteboard {

using NebrikCore::CaptureConfig;
using NebrikCore::CapturedClip;
using NebrikCore::ClipStore;
using NebrikCore::Clock;
using NebrikCore::RetentionPolicy;

namespace {

// The timer's period for an interval. The configuration should hold finite
// periods of a sensible length; anything else is kept between 10 ms (not a busy
// loop) and a day, and a NaN polls once a second.
NebrikCore::Duration period(double interval)
{
    if (std::isnan(interval))
        return std::chrono::seconds(1);
    return NebrikCore::durationFromSeconds(std::clamp(interval, 0.01, 86400.0));
}

struct CaptureOutcome {
    enum class Kind { captured, unchanged, filtered };
    Kind kind = Kind::unchanged;
    std::optional<CapturedClip> clip;  // for captured
};

}  // namespace

class ClipboardMonitor::Core : public std::enable_shared_from_this<Core> {
public:
    Core(std::shared_ptr<PasteboardSource> source, PasteboardReader reader, std::shared_ptr<ClipStore> store,
         std::shared_ptr<Clock> clock, CaptureConfig config, OwnPasteboardLedger& ownWrites)
        : source(std::move(source))
        , reader(std::move(reader))
        , store(std::move(store))
        , clock(std::move(clock))
        , ownWrites(ownWrites)
        , config(std::move(config))
        , lastChangeCount(this->source->changeCount())
        , lastChangeAt(this->clock->uptime())
        , currentInterval(this->config.activeInterval)
    {}

    mutable std::mutex callbackMutex;
    std::function<void()> onCaptured;

    // Everything below is used on the queue only.
    std::shared_ptr<PasteboardSource> source;
    PasteboardReader reader;
    std::shared_ptr<ClipStore> store;
    std::shared_ptr<Clock> clock;
    OwnPasteboardLedger& ownWrites;
    CaptureConfig config;

    // The poll timer: it exists from start() to shutdown(); while it runs, one
    // delayed action of the clock is pending. Each arming has a generation of
    // its own, so a delayed action that fires after a pause, a shutdown or a
    // change of period (the clock does not promise that a late cancellation
    // stops it) does nothing.
    bool hasTimer = false;
    bool isSuspended = true;
    std::optional<NebrikCore::Cancellable> pending;
    quint64 generation = 0;

    qint64 lastChangeCount;
    double lastChangeAt;
    double currentInterval;

    // Last, so that its thread has ended before anything it uses goes away.
    Platform::SerialQueue queue{QStringLiteral("app.nebrik.capture")};

    void startLocked()
    {
        if (hasTimer && !isSuspended)
            return;
        hasTimer = true;
        isSuspended = false;
        arm();
    }

    void pauseLocked()
    {
        if (!hasTimer || isSuspended)
            return;
        disarm();
        isSuspended = true;
    }

    void resumeLocked()
    {
        if (!hasTimer || !isSuspended)
            return;
        isSuspended = false;
        arm();
    }

    void shutdownLocked()
    {
        if (!hasTimer)
            return;
        disarm();
        hasTimer = false;
        isSuspended = true;
    }

    void pollNowLocked()
    {
        CaptureOutcome outcome = captureIfChangedLocked();
        if (outcome.kind == CaptureOutcome::Kind::captured)
            ingest(std::move(*outcome.clip));
    }

private:
    void arm()
    {
        disarm();
        const quint64 armed = generation;
        pending = clock->schedule(period(currentInterval), [weak = weak_from_this(), armed] {
            if (const std::shared_ptr<Core> core = weak.lock())
                core->queue.sync([&] { core->fired(armed); });
        });
    }

    void disarm()
    {
        ++generation;
        if (pending)
            pending->cancel();
        pending.reset();
    }

    void fired(quint64 armed)
    {
        if (!hasTimer || isSuspended || armed != generation)
            return;
        pending.reset();
        tickLocked();
        // A change of period has armed the timer anew already.
        if (armed == generation)
            arm();
    }

    void setIntervalLocked(double interval)
    {
        currentInterval = interval;
        if (hasTimer && !isSuspended)
            arm();
    }

    void tickLocked()
    {
        CaptureOutcome outcome = captureIfChangedLocked();
        switch (outcome.kind) {
        case CaptureOutcome::Kind::captured:
            if (currentInterval != config.activeInterval)
                setIntervalLocked(config.activeInterval);
            ingest(std::move(*outcome.clip));
            break;
        case CaptureOutcome::Kind::filtered:
            if (currentInterval != config.activeInterval)
                setIntervalLocked(config.activeInterval);
            break;
        case CaptureOutcome::Kind::unchanged:
            if (clock->uptime() - lastChangeAt >= config.idleAfter && currentInterval != config.idleInterval)
                setIntervalLocked(config.idleInterval);
            break;
        }
    }

    CaptureOutcome captureIfChangedLocked()
    {
        const qint64 count = source->changeCount();
        if (count == lastChangeCount)
            return {CaptureOutcome::Kind::unchanged, std::nullopt};
        // Every change restarts the quiet time, also one that is not recorded.
        lastChangeCount = count;
        lastChangeAt = clock->uptime();

        const std::optional<OwnPasteboardWrite> own = ownWrites.kind(count);
        if (own == OwnPasteboardWrite::transient || own == OwnPasteboardWrite::alreadyRecorded)
            return {CaptureOutcome::Kind::filtered, std::nullopt};

        RawPasteboard raw = source->snapshot();
        CaptureConfig effective = config;
        // Something the program derived for the user is recorded whatever the
        // application lists say (not while capture is paused). When the
        // pasteboard has changed again since, it is someone else's content.
        if (own == OwnPasteboardWrite::derived && raw.changeCount == count) {
            raw.frontmostBundleID.reset();
            effective.mode = CaptureConfig::Mode::blacklist;
            effective.blacklist.clear();
        }
        const QDateTime now = clock->now();
        std::optional<CapturedClip> clip = reader.makeClip(raw, effective, now);
        if (!clip)
            return {CaptureOutcome::Kind::filtered, std::nullopt};
        return {CaptureOutcome::Kind::captured, std::move(clip)};
    }

    // Stores the capture off the queue, so that a slow store never delays a
    // poll. The task holds the store, not the monitor.
    void ingest(CapturedClip clip)
    {
        std::function<void()> callback;
        {
            std::lock_guard lock(callbackMutex);
            callback = onCaptured;
        }
        QThreadPool* pool = QThreadPool::globalInstance();
        if (!pool)
            return;  // the program is ending
        pool->start(
            [store = store, clip = std::move(clip), policy = config.retentionPolicy, callback = std::move(callback)] {
                try {
                    store->insert(clip);
                } catch (...) {
                    return;
                }
                try {
                    store->applyRetention(policy);
                } catch (...) {}
                if (callback)
                    callback();
            });
    }
};

ClipboardMonitor::ClipboardMonitor(std::shared_ptr<PasteboardSource> source, PasteboardReader reader,
                                   std::shared_ptr<ClipStore> store, std::shared_ptr<Clock> clock, CaptureConfig config,
                                   OwnPasteboardLedger& ownWrites)
    : m_core(std::make_shared<Core>(std::move(source), std::move(reader), std::move(store), std::move(clock),
                                    std::move(config), ownWrites))
{}

ClipboardMonitor::~ClipboardMonitor()
{
    shutdown();
}

void ClipboardMonitor::setOnCaptured(std::function<void()> callback)
{
    std::lock_guard lock(m_core->callbackMutex);
    m_core->onCaptured = std::move(callback);
}

std::function<void()> ClipboardMonitor::onCaptured() const
{
    std::lock_guard lock(m_core->callbackMutex);
    return m_core->onCaptured;
}

void ClipboardMonitor::start()
{
    m_core->queue.sync([this] { m_core->startLocked(); });
}

void ClipboardMonitor::pause()
{
    m_core->queue.sync([this] { m_core->pauseLocked(); });
}

void ClipboardMonitor::resume()
{
    m_core->queue.sync([this] { m_core->resumeLocked(); });
}

void ClipboardMonitor::pollNow()
{
    m_core->queue.sync([this] { m_core->pollNowLocked(); });
}

void ClipboardMonitor::shutdown()
{
    m_core->queue.sync([this] { m_core->shutdownLocked(); });
}

void ClipboardMonitor::apply(const CaptureConfig& config)
{
    m_core->queue.sync([&] { m_core->config = config; });
}

}  // namespace NebrikPasteboard
