#pragma once
// One numbered piece of translation work in the translation log: the stage
// lines every step writes with the time since the run began and since its
// previous stage, the timers and counters it gathers, and the TOTAL line its
// starter writes at the end with what the process-wide totals grew by
// meanwhile.
//
// Shared by its starter and every job that runs with it bound as the current
// run (TranslationDiagnostics.h): any thread. The run's own lock guards its
// clock and sums and is never held while a line is written. A run has no
// closed state: lines written after the TOTAL line still land, and a second
// end() writes a second TOTAL line.
#include <QHash>
#include <QString>
#include <map>
#include <mutex>

namespace Platform {
class Scheduler;
}

namespace NebrikShared::TranslationDiagnostics {

class Run {
public:
    // Starts now by the clock, which times every stage and must outlive the
    // run; `globalsAtStart` are the process-wide totals as they were.
    Run(int id, QString label, QHash<QString, double> globalsAtStart, const Platform::Scheduler& clock);
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int id() const { return m_id; }
    const QString& label() const { return m_label; }
    // Monotonic seconds by the run's clock.
    double clockSeconds() const;

    // "run#N <name padded to 26> +<since start>ms  Δ<since previous>ms  <detail>"
    void stage(const QString& name, const QString& detail);
    void addTime(const QString& name, double seconds);
    void count(const QString& name, qint64 amount);
    // "run#N END… +<total>ms  TOTAL      <outcome> [timers counters totals]"
    void end(const QString& outcome);

    // The lines as written, for the writer and its tests.
    static QString stageLine(int id, const QString& name, double sinceStartMs, double sincePreviousMs,
                             const QString& detail);
    static QString totalParts(const std::map<QString, double>& timers, const std::map<QString, qint64>& counters,
                              const QHash<QString, double>& globalsAtStart, const QHash<QString, double>& globalsNow);

private:
    const int m_id;
    const QString m_label;
    const Platform::Scheduler& m_clock;
    const double m_started;  // monotonic seconds
    const QHash<QString, double> m_globalsAtStart;
    std::mutex m_lock;
    double m_last;
    std::map<QString, double> m_timers;  // milliseconds
    std::map<QString, qint64> m_counters;
};

}  // namespace NebrikShared::TranslationDiagnostics
