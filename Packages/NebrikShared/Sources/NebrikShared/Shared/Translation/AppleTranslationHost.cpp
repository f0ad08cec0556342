#include "NebrikShared/Shared/Translation/AppleTranslationHost.h"

#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"

namespace NebrikShared {

namespace {

namespace Diagnostics = TranslationDiagnostics;

QString milliseconds(double seconds)
{
    return QString::asprintf("%.0fms", seconds * 1000);
}

}  // namespace

AppleTranslationHost::AppleTranslationHost(int maxProcesses) : m_maxProcesses(qMax(1, maxProcesses)) {}

const AppleTranslationHost::Job* AppleTranslationHost::nextStartable() const
{
    if (m_running >= m_maxProcesses)
        return nullptr;
    QHash<QString, bool> passed;
    for (const Job& job : m_waiting) {
        // Only the oldest waiting job of a pair may start, and only while the
        // pair's worker is idle.
        if (passed.contains(job.pair))
            continue;
        passed.insert(job.pair, true);
        if (!pairBusy(job.pair))
            return &job;
    }
    return nullptr;
}

AppleTranslationHost::BatchOutcome AppleTranslationHost::translate(const QString& pair, qsizetype count,
                                                                   const Batch& batch, std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    const auto job = m_waiting.insert(m_waiting.end(), Job{m_nextOrder++, pair});
    const auto myTurn = [&] { return nextStartable() == &*job; };
    const bool startsAtOnce = myTurn();
    Diagnostics::stage(QStringLiteral("host.dispatched"),
                       QStringLiteral("pending=%1 activePair=%2")
                           .arg(m_waiting.size() - (startsAtOnce ? 1 : 0))
                           .arg(m_generations.contains(pair) ? QStringLiteral("true") : QStringLiteral("false")));
    // A caller that gave up before its turn came abandons the job, even when
    // the turn comes in the same moment.
    if (!m_changed.wait(lock, stop, myTurn) || stop.stop_requested()) {
        m_waiting.erase(job);
        m_changed.notify_all();
        lock.unlock();
        Diagnostics::stage(QStringLiteral("host.abandoned"), QStringLiteral("caller went away"));
        BatchOutcome cancelled;
        cancelled.end = BatchOutcome::End::cancelled;
        return cancelled;
    }
    m_waiting.erase(job);
    m_busyPairs.insert(pair, true);
    ++m_running;
    if (!m_generations.contains(pair))
        m_generations.insert(pair, ++m_lastGeneration);
    const std::int64_t generation = m_generations.value(pair);
    lock.unlock();

    Diagnostics::stage(QStringLiteral("host.task.session"), QStringLiteral("generation=%1").arg(generation));
    const double started = Diagnostics::currentRunSeconds();
    BatchOutcome outcome;
    try {
        outcome = batch(stop);
    } catch (...) {
        outcome.end = BatchOutcome::End::failed;
        outcome.failure = QStringLiteral("the batch threw");
    }
    const double elapsed = Diagnostics::currentRunSeconds() - started;

    lock.lock();
    --m_running;
    m_busyPairs.remove(pair);
    if (outcome.end == BatchOutcome::End::failed)
        m_generations.remove(pair);
    m_changed.notify_all();
    lock.unlock();

    switch (outcome.end) {
    case BatchOutcome::End::translated:
        Diagnostics::stage(QStringLiteral("host.translations"),
                           QStringLiteral("%1 response(s) in %2").arg(count).arg(milliseconds(elapsed)));
        break;
    case BatchOutcome::End::failed:
        Diagnostics::stage(QStringLiteral("host.translations.failed"),
                           QStringLiteral("after %1: %2").arg(milliseconds(elapsed), outcome.failure));
        Diagnostics::stage(QStringLiteral("host.session.retired"),
                           QStringLiteral("after an error; the next job gets a fresh one"));
        break;
    case BatchOutcome::End::cancelled:
        Diagnostics::stage(QStringLiteral("host.translations.failed"),
                           QStringLiteral("after %1: cancelled, its processes ended").arg(milliseconds(elapsed)));
        break;
    }
    return outcome;
}

int AppleTranslationHost::waitingCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_waiting.size());
}

int AppleTranslationHost::runningCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_running;
}

}  // namespace NebrikShared
