// The host's queue: one worker per pair (in order, one job at a time), pairs
// side by side within the process limit, abandoned queued jobs, and a fresh
// worker generation after a failure, with the stage lines of each step.
#include "NebrikShared/Shared/Translation/AppleTranslationHost.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/Translation/TranslationLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QSet>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The runs of these tests time real processes.
const Platform::Scheduler& runClock()
{
    static const Platform::SystemScheduler clock;
    return clock;
}

using namespace NebrikShared;
using Outcome = AppleTranslationHost::BatchOutcome;
using End = Outcome::End;

constexpr int kTimeoutMs = 20000;

// Batches that start when the host lets them and end when the test says,
// recording which ran, in what order, and how many ran at once.
class Gates {
public:
    AppleTranslationHost::Batch batch(const QString& name, End end = End::translated)
    {
        return [this, name, end](std::stop_token stop) {
            std::unique_lock lock(m_mutex);
            m_started.append(name);
            ++m_running;
            m_mostAtOnce = qMax(m_mostAtOnce, m_running);
            m_changed.wait(lock, stop, [&] { return m_released.contains(name); });
            --m_running;
            Outcome outcome;
            outcome.end = stop.stop_requested() ? End::cancelled : end;
            if (end == End::failed)
                outcome.failure = QStringLiteral("broken");
            return outcome;
        };
    }
    void release(const QString& name)
    {
        const std::lock_guard lock(m_mutex);
        m_released.insert(name);
        m_changed.notify_all();
    }
    QStringList started() const
    {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }
    int mostAtOnce() const
    {
        const std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }
    bool waitForStarted(qsizetype count) const
    {
        return TestSupport::waitUntil([&] { return started().size() >= count; }, kTimeoutMs);
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    QStringList m_started;
    QSet<QString> m_released;
    int m_running = 0;
    int m_mostAtOnce = 0;
};

// Callers on threads of their own, each queued only after the one before it.
class Callers {
public:
    explicit Callers(AppleTranslationHost& host) : m_host(host) {}
    ~Callers()
    {
        for (std::jthread& thread : m_threads)
            thread.join();
    }
    // Queues the job and returns once the host holds it (waiting or running).
    int call(const QString& pair, AppleTranslationHost::Batch batch)
    {
        const int before = m_host.waitingCount() + m_host.runningCount();
        const int index = int(m_outcomes.size());
        m_outcomes.push_back(std::make_shared<std::optional<Outcome>>());
        m_stops.emplace_back();
        auto result = m_outcomes.back();
        std::stop_token stop = m_stops.back().get_token();
        m_threads.emplace_back([this, pair, batch, result, stop] { *result = m_host.translate(pair, 1, batch, stop); });
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return m_host.waitingCount() + m_host.runningCount() > before || result->has_value(); }, kTimeoutMs));
        return index;
    }
    void cancel(int index) { m_stops[size_t(index)].request_stop(); }
    std::optional<Outcome> outcome(int index) const { return *m_outcomes[size_t(index)]; }
    bool waitForOutcome(int index) const
    {
        return TestSupport::waitUntil([&] { return outcome(index).has_value(); }, kTimeoutMs);
    }

private:
    AppleTranslationHost& m_host;
    std::vector<std::shared_ptr<std::optional<Outcome>>> m_outcomes;
    std::vector<std::stop_source> m_stops;
    std::vector<std::jthread> m_threads;
};

TEST(AppleTranslationHost, JobsOfOnePairRunOneAtATimeInTheOrderTheyCame)
{
    AppleTranslationHost host;
    Gates gates;
    Callers callers(host);
    for (const char* name : {"1", "2", "3", "4", "5"})
        callers.call("spa-eng", gates.batch(name));
    for (int done = 0; done < 5; ++done) {
        ASSERT_TRUE(gates.waitForStarted(done + 1));
        EXPECT_EQ(host.runningCount(), 1);
        EXPECT_EQ(host.waitingCount(), 4 - done);
        gates.release(gates.started().last());
        ASSERT_TRUE(callers.waitForOutcome(done));
    }
    EXPECT_EQ(gates.started(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(gates.mostAtOnce(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(callers.outcome(i)->end, End::translated);
}

TEST(AppleTranslationHost, ACancelledQueuedJobEndsCancelledAndTheOthersKeepTheirOrder)
{
    AppleTranslationHost host;
    Gates gates;
    Callers callers(host);
    callers.call("spa-eng", gates.batch("a"));
    ASSERT_TRUE(gates.waitForStarted(1));
    callers.call("spa-eng", gates.batch("b"));
    const int queued = callers.call("spa-eng", gates.batch("c"));
    callers.call("spa-eng", gates.batch("d"));

    callers.cancel(queued);
    ASSERT_TRUE(callers.waitForOutcome(queued));
    EXPECT_EQ(callers.outcome(queued)->end, End::cancelled);
    EXPECT_EQ(host.waitingCount(), 2);
    for (const char* name : {"a", "b", "c", "d"})
        gates.release(name);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(callers.waitForOutcome(i));
    EXPECT_EQ(gates.started(), (QStringList{"a", "b", "d"}));
}

TEST(AppleTranslationHost, PairsRunSideBySideButNeverMoreThanTwoProcessesAtOnce)
{
    AppleTranslationHost host;
    Gates gates;
    Callers callers(host);
    callers.call("spa-eng", gates.batch("es1"));
    callers.call("eng-spa", gates.batch("en1"));
    callers.call("fr-es", gates.batch("fr1"));
    callers.call("spa-eng", gates.batch("es2"));
    callers.call("fr-es", gates.batch("fr2"));
    // Two pairs at once; the third pair waits for a slot, not for its pair.
    ASSERT_TRUE(gates.waitForStarted(2));
    EXPECT_EQ(gates.started(), (QStringList{"es1", "en1"}));
    EXPECT_EQ(host.runningCount(), 2);
    EXPECT_EQ(host.waitingCount(), 3);

    // The freed slot goes to the oldest waiting job that may run: fr1, not
    // es2 (its pair is busy) nor fr2 (behind fr1).
    gates.release("en1");
    ASSERT_TRUE(gates.waitForStarted(3));
    EXPECT_EQ(gates.started().last(), QStringLiteral("fr1"));
    gates.release("es1");
    ASSERT_TRUE(gates.waitForStarted(4));
    EXPECT_EQ(gates.started().last(), QStringLiteral("es2"));
    for (const char* name : {"fr1", "es2", "fr2"})
        gates.release(name);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(callers.waitForOutcome(i));
    EXPECT_EQ(gates.started(), (QStringList{"es1", "en1", "fr1", "es2", "fr2"}));
    EXPECT_EQ(gates.mostAtOnce(), 2);
}

TEST(AppleTranslationHost, AFailedJobAnswersItsCallerAloneAndThePairsNextJobGetsAFreshWorker)
{
    TranslationLogFixture log;
    AppleTranslationHost host;
    const auto ending = [](End end) {
        return [end](std::stop_token) {
            Outcome outcome;
            outcome.end = end;
            outcome.failure = end == End::failed ? QStringLiteral("apertium crashed") : QString();
            return outcome;
        };
    };
    const std::shared_ptr<TranslationDiagnostics::Run> run = TranslationDiagnostics::begin("editor", runClock());
    const TranslationDiagnostics::CurrentRunBinding binding(run);
    EXPECT_EQ(host.translate("spa-eng", 2, ending(End::translated), {}).end, End::translated);
    EXPECT_EQ(host.translate("spa-eng", 2, ending(End::failed), {}).end, End::failed);
    EXPECT_EQ(host.translate("spa-eng", 3, ending(End::translated), {}).end, End::translated);

    QStringList stages = log.stages();
    for (QString& stage : stages)
        stage.replace(QRegularExpression(QStringLiteral("\\d+ms")), QStringLiteral("Nms"));
    EXPECT_EQ(stages, (QStringList{
                          "host.dispatched: pending=0 activePair=false",
                          "host.task.session: generation=1",
                          "host.translations: 2 response(s) in Nms",
                          "host.dispatched: pending=0 activePair=true",
                          "host.task.session: generation=1",
                          "host.translations.failed: after Nms: apertium crashed",
                          "host.session.retired: after an error; the next job gets a fresh one",
                          "host.dispatched: pending=0 activePair=false",
                          "host.task.session: generation=2",
                          "host.translations: 3 response(s) in Nms",
                      }));
}

TEST(AppleTranslationHost, AnAbandonedJobSaysSoInItsCallersRun)
{
    TranslationLogFixture log;
    AppleTranslationHost host(1);
    Gates gates;
    Callers callers(host);
    callers.call("spa-eng", gates.batch("running"));
    ASSERT_TRUE(gates.waitForStarted(1));
    std::stop_source stop;
    std::optional<Outcome> outcome;
    std::jthread caller([&] {
        const std::shared_ptr<TranslationDiagnostics::Run> run = TranslationDiagnostics::begin("region", runClock());
        const TranslationDiagnostics::CurrentRunBinding binding(run);
        outcome = host.translate("eng-spa", 1, gates.batch("never"), stop.get_token());
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return host.waitingCount() == 1; }, kTimeoutMs));
    stop.request_stop();
    caller.join();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->end, End::cancelled);
    EXPECT_EQ(log.stages(),
              (QStringList{"host.dispatched: pending=1 activePair=false", "host.abandoned: caller went away"}));
    gates.release("running");
}

TEST(AppleTranslationHost, ACallerThatGaveUpBeforeItsTurnCameRunsNothing)
{
    AppleTranslationHost host;
    std::stop_source stop;
    stop.request_stop();
    bool ran = false;
    const Outcome outcome = host.translate(
        "spa-eng", 1,
        [&](std::stop_token) {
            ran = true;
            return Outcome{End::translated, {}, {}};
        },
        stop.get_token());
    EXPECT_EQ(outcome.end, End::cancelled);
    EXPECT_FALSE(ran);
    EXPECT_EQ(host.waitingCount() + host.runningCount(), 0);
}

}  // namespace
