// The clipboard monitor driven by a manual clock: what it captures, what it
// skips, how its period follows activity, its states, and store failures.
#include "NebrikCore/Models/UTI.h"
#include "NebrikCore/Protocols/InMemoryClipStore.h"
#include "NebrikCore/Protocols/ManualClock.h"
#include "NebrikPasteboard/ClipboardMonitor.h"
#include "TestSupport/TestSupport.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

constexpr int kWaitMs = 30000;

Representations plainText(const QString& text)
{
    return {{UTI::plainText, text.toUtf8()}};
}

// A pasteboard the test writes to. Every write moves the change count on.
class FakeSource final : public PasteboardSource {
public:
    qint64 copy(const Representations& representations, std::optional<SourceApp> source = std::nullopt,
                std::optional<QString> frontmost = std::nullopt)
    {
        std::lock_guard lock(m_mutex);
        m_raw = RawPasteboard{m_raw.changeCount + 1, representations, std::move(source), std::move(frontmost)};
        return m_raw.changeCount;
    }
    qint64 copy(const QString& text) { return copy(plainText(text)); }
    // The next snapshot finds that someone else has copied this meanwhile.
    void overtakeNextSnapshot(const Representations& representations, const SourceApp& source)
    {
        std::lock_guard lock(m_mutex);
        m_overtaking = RawPasteboard{0, representations, source, std::nullopt};
    }

    qint64 changeCount() const override
    {
        std::lock_guard lock(m_mutex);
        ++m_polls;
        return m_raw.changeCount;
    }
    RawPasteboard snapshot() override
    {
        std::lock_guard lock(m_mutex);
        ++m_snapshots;
        if (m_overtaking) {
            m_overtaking->changeCount = m_raw.changeCount + 1;
            m_raw = *std::exchange(m_overtaking, std::nullopt);
        }
        return m_raw;
    }

    int polls() const { return m_polls; }
    void resetPolls() { m_polls = 0; }
    int snapshots() const { return m_snapshots; }

private:
    mutable std::mutex m_mutex;
    RawPasteboard m_raw;
    std::optional<RawPasteboard> m_overtaking;
    mutable std::atomic<int> m_polls = 0;
    std::atomic<int> m_snapshots = 0;
};

// Watches the two calls the monitor makes, and can fail or hold them.
class RecordingStore final : public InMemoryClipStore {
public:
    using InMemoryClipStore::InMemoryClipStore;

    ClipItem insert(const CapturedClip& clip) override
    {
        ++inserts;
        {
            std::unique_lock lock(m_gateMutex);
            m_gateChanged.wait(lock, [&] { return m_gateOpen; });
        }
        if (failingInserts > 0) {
            --failingInserts;
            throw ClipStoreException(ClipStoreError::duplicateContent);
        }
        return InMemoryClipStore::insert(clip);
    }
    void applyRetention(const RetentionPolicy& policy) override
    {
        {
            std::lock_guard lock(m_gateMutex);
            retentionPolicies.append(policy);
        }
        if (failingRetention)
            throw ClipStoreException(ClipStoreError::notFound);
        InMemoryClipStore::applyRetention(policy);
    }

    void setGateOpen(bool open)
    {
        {
            std::lock_guard lock(m_gateMutex);
            m_gateOpen = open;
        }
        m_gateChanged.notify_all();
    }
    QList<RetentionPolicy> retentions()
    {
        std::lock_guard lock(m_gateMutex);
        return retentionPolicies;
    }

    std::atomic<int> inserts = 0;
    std::atomic<int> failingInserts = 0;
    std::atomic<bool> failingRetention = false;

private:
    std::mutex m_gateMutex;
    std::condition_variable m_gateChanged;
    bool m_gateOpen = true;
    QList<RetentionPolicy> retentionPolicies;
};

// Periods in binary fractions, so that tick times add up exactly: four polls a
// second while active, one a second after 20 s of quiet.
CaptureConfig exactConfig()
{
    CaptureConfig config;
    config.activeInterval = 0.25;
    config.idleInterval = 1.0;
    config.idleAfter = 20.0;
    return config;
}

class MonitorTest : public ::testing::Test {
protected:
    void make(const CaptureConfig& config = CaptureConfig::defaultConfig())
    {
        monitor = std::make_unique<ClipboardMonitor>(source, PasteboardReader(ThumbnailMaker(64)), store, clock, config,
                                                     ledger);
        monitor->setOnCaptured([this] { ++captures; });
        source->resetPolls();
    }
    void TearDown() override
    {
        store->setGateOpen(true);
        settle();
    }
    // Waits for the hand-over tasks started so far.
    void settle() { ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(kWaitMs)); }
    QStringList recorded()
    {
        settle();
        QStringList texts;
        for (const ClipItem& item : store->allItems())
            texts.append(item.plainText.value_or(QString()));
        return texts;
    }
    // Polls seen over the next stretch of time.
    int pollsOver(double seconds)
    {
        source->resetPolls();
        clock->advance(seconds);
        return source->polls();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>(clock);
    OwnPasteboardLedger ledger;
    std::atomic<int> captures = 0;
    std::unique_ptr<ClipboardMonitor> monitor;
};

TEST_F(MonitorTest, RecordsChangesAfterItWasMadeAtTheClocksTime)
{
    source->copy("there before");
    make();
    monitor->start();
    clock->advance(1.0);
    EXPECT_EQ(recorded(), QStringList{});
    EXPECT_EQ(source->snapshots(), 0);

    source->copy("first");
    clock->advance(0.2);
    EXPECT_EQ(recorded(), QStringList{"first"});
    EXPECT_EQ(store->allItems().first().createdAt, clock->now());
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(store->retentions(), QList<RetentionPolicy>{RetentionPolicy::defaultPolicy()});

    // Two changes between two polls: one capture, of the newer content.
    source->copy("second");
    source->copy("third");
    clock->advance(0.2);
    EXPECT_EQ(recorded(), (QStringList{"third", "first"}));
    EXPECT_EQ(store->inserts, 2);
    EXPECT_EQ(captures, 2);
}

TEST_F(MonitorTest, OwnWritesMarkersAndApplicationLists)
{
    const QString blocked = QStringLiteral("org.keepassxc.KeePassXC");
    const SourceApp blockedApp{blocked, QStringLiteral("KeePassXC")};
    CaptureConfig blacklist;
    blacklist.blacklist = {blocked};
    CaptureConfig whitelist;
    whitelist.mode = CaptureConfig::Mode::whitelist;
    whitelist.whitelist = {QStringLiteral("org.gnome.TextEditor")};
    CaptureConfig paused;
    paused.isPaused = true;
    Representations secret = plainText("hunter2");
    secret.append({UTI::concealed, "secret"});

    struct Case {
        const char* name;
        std::optional<OwnPasteboardWrite> own;
        CaptureConfig config;
        Representations content;
        std::optional<SourceApp> source;
        std::optional<QString> frontmost;
        bool overtaken;
        bool captured;
        bool read;
    };
    const Case cases[] = {
        {.name = "another program's copy",
         .own = std::nullopt,
         .config = {},
         .content = plainText("x"),
         .source = std::nullopt,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = true,
         .read = true},
        {.name = "from a blocked application",
         .own = std::nullopt,
         .config = blacklist,
         .content = plainText("x"),
         .source = blockedApp,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = false,
         .read = true},
        {.name = "while a blocked application is in front",
         .own = std::nullopt,
         .config = blacklist,
         .content = plainText("x"),
         .source = std::nullopt,
         .frontmost = blocked,
         .overtaken = false,
         .captured = false,
         .read = true},
        {.name = "marked as a password",
         .own = std::nullopt,
         .config = {},
         .content = secret,
         .source = std::nullopt,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = false,
         .read = true},
        {.name = "our transient write",
         .own = OwnPasteboardWrite::transient,
         .config = {},
         .content = plainText("x"),
         .source = std::nullopt,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = false,
         .read = false},
        {.name = "our write already in the history",
         .own = OwnPasteboardWrite::alreadyRecorded,
         .config = {},
         .content = plainText("x"),
         .source = std::nullopt,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = false,
         .read = false},
        {.name = "our derived write of a blocked application's content",
         .own = OwnPasteboardWrite::derived,
         .config = blacklist,
         .content = plainText("x"),
         .source = blockedApp,
         .frontmost = blocked,
         .overtaken = false,
         .captured = true,
         .read = true},
        {.name = "our derived write, its application not whitelisted",
         .own = OwnPasteboardWrite::derived,
         .config = whitelist,
         .content = plainText("x"),
         .source = blockedApp,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = true,
         .read = true},
        {.name = "our derived write while capture is paused",
         .own = OwnPasteboardWrite::derived,
         .config = paused,
         .content = plainText("x"),
         .source = std::nullopt,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = false,
         .read = true},
        {.name = "our derived write with a password marker",
         .own = OwnPasteboardWrite::derived,
         .config = {},
         .content = secret,
         .source = std::nullopt,
         .frontmost = std::nullopt,
         .overtaken = false,
         .captured = false,
         .read = true},
        {.name = "our derived write overtaken by a blocked application's copy",
         .own = OwnPasteboardWrite::derived,
         .config = blacklist,
         .content = plainText("x"),
         .source = std::nullopt,
         .frontmost = std::nullopt,
         .overtaken = true,
         .captured = false,
         .read = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source = std::make_shared<FakeSource>();
        store = std::make_shared<RecordingStore>(clock);
        make(c.config);
        const qint64 count = source->copy(c.content, c.source, c.frontmost);
        if (c.own)
            ledger.registerWrite(count, *c.own);
        if (c.overtaken)
            source->overtakeNextSnapshot(plainText("theirs"), blockedApp);
        monitor->pollNow();
        settle();
        EXPECT_EQ(store->inserts, c.captured ? 1 : 0);
        EXPECT_EQ(source->snapshots(), c.read ? 1 : 0);
        if (c.captured && c.source) {
            EXPECT_EQ(store->allItems().first().source, c.source);  // attribution is kept
        }
        // The change is taken as seen either way; the copy that overtook ours
        // is a change of its own, read and refused in turn.
        monitor->pollNow();
        settle();
        EXPECT_EQ(source->snapshots(), (c.read ? 1 : 0) + (c.overtaken ? 1 : 0));
        EXPECT_EQ(store->inserts, c.captured ? 1 : 0);
    }
}

TEST_F(MonitorTest, PeriodFallsToIdleAfterQuietAndBackOnChange)
{
    // The default periods. Windows are measured between tick times, so sums of
    // 0.2 that land a hair off do not matter.
    make();
    monitor->start();
    clock->advance(0.1);
    EXPECT_EQ(pollsOver(1.0), 5);
    clock->advance(19.0);
    EXPECT_EQ(pollsOver(5.0), 5);  // once a second

    source->copy("wakes it");
    clock->advance(1.0);
    EXPECT_EQ(pollsOver(1.0), 5);
    EXPECT_EQ(recorded(), QStringList{"wakes it"});

    // Our own transient write is not recorded but still counts as a change.
    clock->advance(21.0);
    EXPECT_EQ(pollsOver(3.0), 3);
    const qint64 count = source->copy("one-time code");
    ledger.registerWrite(count, OwnPasteboardWrite::transient);
    clock->advance(1.0);
    EXPECT_EQ(pollsOver(1.0), 5);
    // The quiet time restarted with that change.
    clock->advance(17.0);
    EXPECT_EQ(pollsOver(1.0), 5);
    EXPECT_EQ(recorded(), QStringList{"wakes it"});
    EXPECT_EQ(source->snapshots(), 1);
}

TEST_F(MonitorTest, IdleStartsAtTheFirstTickAtLeastIdleAfterTheChange)
{
    CaptureConfig config = exactConfig();
    config.idleAfter = 2.0;
    make(config);
    monitor->start();
    EXPECT_EQ(pollsOver(2.0), 8);  // the eighth tick, 2.0 s after the change, switches
    EXPECT_EQ(pollsOver(0.99), 0);
    EXPECT_EQ(pollsOver(0.01), 1);
    EXPECT_EQ(pollsOver(3.0), 3);

    // The tick that sees a change switches back at once.
    source->copy("change");
    EXPECT_EQ(pollsOver(1.0), 1);
    EXPECT_EQ(pollsOver(1.0), 4);
}

TEST_F(MonitorTest, StartPauseResumeAndShutdown)
{
    make(exactConfig());
    monitor->pause();  // before the first start: no effect on it
    monitor->start();
    monitor->start();  // running already: still one timer
    EXPECT_EQ(pollsOver(1.0), 4);

    monitor->pause();
    monitor->pause();
    EXPECT_EQ(pollsOver(2.0), 0);
    monitor->resume();
    EXPECT_EQ(pollsOver(1.0), 4);  // one resume after two pauses runs again

    monitor->pause();
    monitor->shutdown();  // a paused monitor shuts down without fault
    EXPECT_EQ(clock->pendingCount(), 0);
    EXPECT_EQ(pollsOver(2.0), 0);
    monitor->resume();  // no timer: nothing
    monitor->pause();
    EXPECT_EQ(pollsOver(2.0), 0);
    monitor->start();
    EXPECT_EQ(pollsOver(1.0), 4);

    // A start after shutdown keeps the period in force, here the idle one.
    clock->advance(21.0);
    monitor->shutdown();
    monitor->start();
    EXPECT_EQ(pollsOver(3.0), 3);
}

TEST_F(MonitorTest, PollNowChecksOnceInEveryStateAndKeepsThePeriod)
{
    make(exactConfig());
    source->copy("before start");
    monitor->pollNow();
    EXPECT_EQ(recorded(), QStringList{"before start"});
    EXPECT_EQ(clock->pendingCount(), 0);  // still no timer

    monitor->start();
    clock->advance(21.0);
    EXPECT_EQ(pollsOver(2.0), 2);
    monitor->pollNow();  // unchanged: nothing happens
    EXPECT_EQ(source->snapshots(), 1);
    source->copy("while idle");
    monitor->pollNow();
    EXPECT_EQ(recorded(), (QStringList{"while idle", "before start"}));
    EXPECT_EQ(pollsOver(3.0), 3);  // still the idle period

    monitor->pause();
    source->copy("while paused");
    monitor->pollNow();
    settle();
    EXPECT_EQ(store->inserts, 3);
}

TEST_F(MonitorTest, StoreFailuresAreDroppedAndTheNextCaptureWorks)
{
    make(exactConfig());
    monitor->start();
    store->failingInserts = 1;
    source->copy("lost");
    clock->advance(0.25);
    settle();
    EXPECT_EQ(store->inserts, 1);
    EXPECT_TRUE(store->retentions().isEmpty());
    EXPECT_EQ(captures, 0);
    clock->advance(1.0);  // not read again
    EXPECT_EQ(store->inserts, 1);

    store->failingRetention = true;
    source->copy("kept");
    clock->advance(0.25);
    EXPECT_EQ(recorded(), QStringList{"kept"});
    EXPECT_EQ(store->retentions().size(), 1);
    EXPECT_EQ(captures, 1);  // a failed retention pass still reports the capture
}

TEST_F(MonitorTest, ASlowStoreDoesNotHoldUpThePolls)
{
    make(exactConfig());
    monitor->start();
    store->setGateOpen(false);
    source->copy("slow");
    clock->advance(0.25);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store->inserts == 1; }, kWaitMs));
    source->copy("next");
    EXPECT_EQ(pollsOver(1.0), 4);
    EXPECT_EQ(source->snapshots(), 2);
    EXPECT_EQ(captures, 0);
    store->setGateOpen(true);
    EXPECT_EQ(recorded(), (QStringList{"next", "slow"}));
    EXPECT_EQ(captures, 2);
}

TEST_F(MonitorTest, AppliedConfigurationCountsFromTheNextCheck)
{
    make(exactConfig());
    monitor->start();
    CaptureConfig paused = exactConfig();
    paused.isPaused = true;
    monitor->apply(paused);
    source->copy("while paused");
    EXPECT_EQ(pollsOver(1.0), 4);  // still polling
    EXPECT_EQ(source->snapshots(), 1);

    CaptureConfig shortLived = exactConfig();
    shortLived.retentionPolicy = {RetentionPolicy::Count::n100, RetentionPolicy::Age::d1, 1024};
    monitor->apply(shortLived);
    source->copy("after");
    clock->advance(0.25);
    EXPECT_EQ(recorded(), QStringList{"after"});
    EXPECT_EQ(store->retentions(), QList<RetentionPolicy>{shortLived.retentionPolicy});
}

TEST_F(MonitorTest, ACallbackSetLaterServesLaterCaptures)
{
    make();
    std::atomic<int> replaced = 0;
    monitor->setOnCaptured(nullptr);
    source->copy("unreported");
    monitor->pollNow();
    settle();
    monitor->setOnCaptured([&] { ++replaced; });
    ASSERT_TRUE(monitor->onCaptured());
    source->copy("reported");
    monitor->pollNow();
    settle();
    EXPECT_EQ(captures, 0);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(store->inserts, 2);
}

TEST_F(MonitorTest, DestroyingARunningMonitorEndsItsPolls)
{
    make(exactConfig());
    monitor->start();
    EXPECT_EQ(pollsOver(0.25), 1);
    monitor.reset();
    EXPECT_EQ(clock->pendingCount(), 0);
    source->copy("after the end");
    EXPECT_EQ(pollsOver(5.0), 0);
    EXPECT_EQ(store->inserts, 0);
}

}  // namespace
