#pragma once
// The one way batches reach the on-device engine's processes: a serial worker
// per language pair, so that the jobs of one pair run one after another in
// the order they came, while different pairs run side by side, with at most
// `maxProcesses` engine processes at once over all pairs (each apertium run
// takes about two seconds of processor time; more at once would only slow
// every one of them down).
//
// A job waits in the queue until its pair's worker is free, a process slot is
// free and no earlier job of another pair waits for that slot. A caller that
// gives up while its job waits abandons it ("host.abandoned", then
// cancelled); a caller that gives up while its job runs ends the job's
// process, and the call ends cancelled too. A failed job answers its caller
// alone: the pair's next job gets a fresh worker generation.
//
// Threads: `translate` blocks and is called on worker threads (the engine's
// callers'); the job runs on the caller's thread, so its stage lines land in
// the caller's current diagnostic run. No job ever runs on the main thread.
#include "Platform/Translation/OnDeviceTranslationEngine.h"

#include <QHash>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>

namespace NebrikShared {

class AppleTranslationHost {
public:
    using BatchOutcome = Platform::OnDeviceTranslationEngine::BatchOutcome;
    // Runs one batch; honours the stop token by ending its process.
    using Batch = std::function<BatchOutcome(std::stop_token)>;

    explicit AppleTranslationHost(int maxProcesses = 2);
    AppleTranslationHost(const AppleTranslationHost&) = delete;
    AppleTranslationHost& operator=(const AppleTranslationHost&) = delete;

    // Queues the batch behind the earlier jobs of `pair` (any key naming one
    // pair: the mode), waits for its turn and runs it. `count` is the number
    // of texts the batch translates, for the stage lines.
    BatchOutcome translate(const QString& pair, qsizetype count, const Batch& batch, std::stop_token stop);

    // Jobs waiting for their turn, and jobs running, over all pairs.
    int waitingCount() const;
    int runningCount() const;

private:
    struct Job {
        std::uint64_t order;
        QString pair;
    };
    // The first waiting job that may start now, in arrival order.
    const Job* nextStartable() const;
    bool pairBusy(const QString& pair) const { return m_busyPairs.value(pair, false); }

    const int m_maxProcesses;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::list<Job> m_waiting;
    QHash<QString, bool> m_busyPairs;
    // The worker generation of each pair; absent until its first job and
    // again after a failure, so the next job starts a fresh one.
    QHash<QString, std::int64_t> m_generations;
    std::int64_t m_lastGeneration = 0;
    std::uint64_t m_nextOrder = 0;
    int m_running = 0;
};

}  // namespace NebrikShared
