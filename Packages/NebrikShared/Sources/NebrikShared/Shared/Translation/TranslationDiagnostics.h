#pragma once
// The diagnostic log of everything translation does: every line goes, within
// 4 MiB per process, to translation.log in the product's log folder, stamped
// with the time of day; warnings also go to standard error behind
// "[Nebrik][Translate] ", whatever the budget, so a terminal hears only of
// what went wrong. A stage named "….failed" or "….unavailable" and a run that
// ends "failed…" are warnings.
// The file is opened once per process as the launch log is: a private regular
// file of this user, never through a link, renamed to translation.log.1 first
// when larger than 1 MiB; a log that cannot be opened is said once on standard
// error. Nothing here ever reports a failure to its caller.
//
// Numbered runs: a starter begins a run, binds it as the current run of its
// thread with a CurrentRunBinding for as long as its work runs there, and
// ends it. Work it posts elsewhere (a pool job, a queued call, a timer) goes
// through carryingCurrentRun(), so the stage lines of every step land in the
// run of whoever asked. Outside a binding there is no current run, and the
// free stage/addTime/count write nothing.
#include "NebrikShared/Shared/Translation/TranslationDiagnosticsRun.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <memory>
#include <type_traits>
#include <utility>

namespace NebrikShared {

namespace TranslationDiagnostics {

// Bytes of lines one process may append to translation.log.
inline constexpr qint64 byteBudget = 4194304;
// A larger translation.log is renamed to translation.log.1 when first opened.
inline constexpr qint64 rotationThreshold = 1048576;

// Writes one message. A caller writing a free note begins it with "note  ".
// The message is redacted first, for the file and for standard error alike.
void write(const QString& message);
// The same for a message of something that went wrong: standard error too.
void writeWarning(const QString& message);

// Keys never reach the log. The key store registers every key this process
// read or stored; each is cut from every line written after, as is what
// follows "Bearer ", "DeepL-Auth-Key " and "x-api-key" (a header's value).
// Any thread.
void registerSecret(const QString& secret);
// The message with those parts replaced by "[redacted]".
QString redacted(const QString& message);

// "note  " and the message.
void note(const QString& message);
// A note of something that went wrong, which standard error gets too.
void warn(const QString& message);

// Starts run number N (1 for the first of the process) and writes its BEGIN
// line with the preferred engine, the languages and the system's version.
// The run times its stages by the clock, which must outlive it. Does not
// bind it.
std::shared_ptr<Run> begin(const QString& label, const Platform::Scheduler& clock);

// The run bound to the calling thread, or none.
std::shared_ptr<Run> current();

// Binds a run (or none) as the calling thread's current run until destroyed,
// then restores the one bound before.
class CurrentRunBinding {
public:
    explicit CurrentRunBinding(std::shared_ptr<Run> run);
    ~CurrentRunBinding();
    CurrentRunBinding(const CurrentRunBinding&) = delete;
    CurrentRunBinding& operator=(const CurrentRunBinding&) = delete;

private:
    std::shared_ptr<Run> m_previous;
};

// The job, made to run with the caller's current run bound wherever and
// whenever it runs. Every job translation posts to another thread goes
// through this.
template <typename Job>
auto carryingCurrentRun(Job&& job)
{
    return [run = current(), job = std::forward<Job>(job)](auto&&... arguments) mutable -> decltype(auto) {
        const CurrentRunBinding binding(run);
        return job(std::forward<decltype(arguments)>(arguments)...);
    };
}

// On the current run; nothing without one.
void stage(const QString& name, const QString& detail);
void addTime(const QString& name, double seconds);
void count(const QString& name, qint64 amount);

// Seconds by the clock of the run bound to the calling thread, for timing a
// stage; 0 without a run, whose stage lines go nowhere either.
inline double currentRunSeconds()
{
    const std::shared_ptr<Run> run = current();
    return run ? run->clockSeconds() : 0;
}

// Runs the body and, when it returns, writes a stage line on the current run
// with the detail, or the body's duration ("12.3ms", by the run's clock) when
// the detail is empty. A body that throws writes nothing; the exception
// passes on.
template <typename Body>
decltype(auto) measure(const QString& name, const QString& detail, Body&& body)
{
    const std::shared_ptr<Run> run = current();
    const double started = run ? run->clockSeconds() : 0;
    const auto finish = [&] {
        if (run)
            run->stage(name,
                       detail.isEmpty() ? QString::asprintf("%.1fms", (run->clockSeconds() - started) * 1000) : detail);
    };
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
        std::forward<Body>(body)();
        finish();
    } else {
        auto result = std::forward<Body>(body)();
        finish();
        return result;
    }
}

// Process-wide totals (how many availability checks, say): adds the value to
// the named total, which starts at 0. Any thread.
void global(const QString& name, double add);
// Every total so far.
QHash<QString, double> globals();

// translation.log in the log folder ($XDG_STATE_HOME/<bundle id>/Logs); empty
// when there is no log folder of this user.
QUrl logURL();

// Test hook: closes the file and forgets the bytes written, the run counter
// and the totals, as in a new process.
namespace Testing {
void reset();
}

}  // namespace TranslationDiagnostics

}  // namespace NebrikShared
