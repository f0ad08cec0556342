#pragma once
// The launch log: one plain-text file per product in the XDG state folder
// ($XDG_STATE_HOME/<bundle id>/Logs/launch.log), rotated at start-up and capped
// per run, each line also copied to standard error. Every run opens its section
// with a header, records its launch stages in the log and in launch-state.json,
// and leaves a crash block, a killed-by-signal line or an uncaught-exception
// block behind when it dies, so that a launch that hangs or crashes can be
// diagnosed from the next run's log. A launch.log, launch-state.json or
// launch-signal that is no regular file of this user (a symbolic link, a FIFO,
// a folder) or cannot be read is moved aside ("<name>.corrupt-<time>") and the
// log says so.
//
// Calling order: begin() as the first statement of main, then
// installQtMessageHandler() (and claimEvidence() once it is known whether the
// run holds its data folder, after begin(Evidence::whenClaimed)); stage() at
// each step of the launch (or step());
// launchDidFinish() once the program is ready; willTerminate() on the orderly way
// out.
#include "NebrikShared/RawEnum.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace NebrikShared {

namespace LaunchDiagnostics {

// Rotation happens at start-up when launch.log is larger than this.
inline constexpr qint64 rotationThreshold = 1048576;
// Bytes one run may write to launch.log; later lines reach standard error only.
inline constexpr qint64 sessionByteBudget = 8388608;
inline constexpr char budgetMarker[] = "\n*** log budget exhausted for this session ***\n";

// The record kept in launch-state.json and read back by the next run.
struct SessionState {
    enum class Phase { launching, running, exited };
    friend RawTexts<u"launching", u"running", u"exited"> rawValues(Phase);

    Phase phase = Phase::launching;
    QString stage;
    QString version;
    QString build;
    QDateTime startedAt;
    QDateTime updatedAt;
    qint64 failedLaunches = 0;
    // The run's own id (runId()); empty in a state an older build wrote.
    QString run;
    // The runs right before this one that ended early in a row, each with
    // earlyStage as its stage (earlyEndsInARow()); 0 and empty when the run
    // before ended in order. Missing in a state an older build wrote.
    qint64 earlyEnds = 0;
    QString earlyStage;

    friend bool operator==(const SessionState&, const SessionState&) = default;

    // Compact JSON; dates as seconds since 2001-01-01 UTC.
    QByteArray encode() const;
    // None when the data is not JSON, a key is missing or mistyped, or the phase
    // is not one of the three. "run" and "earlyEnds" may be missing.
    static std::optional<SessionState> decode(const QByteArray& data);
};

// The log folder (created 0700), launch.log, launch.log.1, launch-state.json
// and launch-signal (the fatal signal a run died of: fatalSignalURL()).
// All empty when there is no log folder of this user (no usable home, or the
// folder is another user's): the run then writes no files and says so once on
// standard error.
QUrl directory();
QUrl logURL();
QUrl rotatedLogURL();
QUrl stateURL();
QUrl fatalSignalURL();

// One line: local time, the milliseconds since begin() and the message, which is
// written verbatim. log(tag, message) writes "[tag] message". A value that comes
// from outside the program (a file, the environment, another process) goes in
// through escapeControlCharacters(). While launch.log takes lines, a line
// reaches the terminal (standard error) only when it tells of a failure (a
// failed step, a Qt warning or worse, an uncaught exception, a crash); without
// a file to take it (before begin(), no log folder, past the budget) every line
// goes to standard error so that nothing is lost.
void log(const QString& message);
void log(const QString& tag, const QString& message);
// "<type>: <description> [domain=<domain> code=<code>]", then " userInfo=[...]"
// when the error carries more (the paths of a filesystem error). The
// description and the paths have their control characters escaped.
QString describe(const std::exception& error);
// describe() of the exception being handled; for use inside a catch block.
QString describeCurrentException();

// Qt's own messages (warnings of widgets, the platform plugin, D-Bus) and the
// lines of the packages' logging categories, as launch-log lines
// "[<category>] <level>: <text>". Installed once, early in main; answers the
// handler it replaced. Messages may come from any thread.
QtMessageHandler installQtMessageHandler();
QString qtMessageLine(QtMsgType type, const char* category, const QString& text);
// A message may carry outside text: each control character becomes visible so
// that the message stays one plain line. "\n", "\r", "\t" and "\\" for those
// four, "\xHH" for the other C0 and C1 controls and DEL, "\u2028" and "\u2029"
// for the line and paragraph separators.
QString escapeControlCharacters(const QString& text);

// "yyyy-MM-dd HH:mm:ss.SSS [+%7.1fms] message\n" in local time.
QString formatLine(const QDateTime& wallClock, double elapsedMilliseconds, const QString& message);
// A number with a fixed count of decimals, never in the process locale
// ("%.1f" is fixed(v, 1)); right-aligned in width characters when it is shorter.
QString fixed(double value, int decimals, int width = 0);

// Who writes launch-state.json and launch-signal. With `whenClaimed`, begin()
// only reads them (nothing moved aside, nothing opened for writing) and the
// run writes neither until claimEvidence(true): a program whose data folder
// another copy may hold (a second login sharing the home) leaves that copy's
// evidence alone. A run that ends before its claim leaves no evidence.
enum class Evidence { atBegin, whenClaimed };
void begin(Evidence evidence = Evidence::atBegin);
// Once it is known whether this run holds the data folder: the holder reads
// the previous run's records anew, takes them over and writes from now on;
// any other writes nothing for the rest of the run. Asked again, only a run
// found not to hold it after all changes: it stops writing. Does nothing
// unless begin(Evidence::whenClaimed) ran.
void claimEvidence(bool holdsDataFolder);
void stage(const QString& name);
// The text the crash handlers print as the stage (at most 511 bytes kept).
void breadcrumb(const QString& text);
void launchDidFinish();
void willTerminate();

// What the program is busy with that might crash it (restoring a sticker's
// picture), kept in launch-state.json as its stage without a log line, so that
// the next start can tell what the run died doing. Any thread. Each kind of
// work holds a detail of its own: the latest one still in hand is the stage,
// and the run's own stage comes back once the last of them ended. A detail
// anew for the same work replaces its old one. Both do nothing before begin().
enum class Work { boardRestore, journal, card };
void progress(Work work, const QString& detail);
void progressEnded(Work work);
// Called once the program has run for a while after its launch: a crash later
// on no longer counts as one of its first seconds. While a progress() detail
// is in hand it stays the stage until the last one ended; launchDidFinish()
// keeps it too.
void settled();
inline constexpr char settledStage[] = "settled";

// As begin() found them: the previous run's state, the launches in a row that
// never finished, and NEBRIK_SAFE_MODE=1.
std::optional<SessionState> previousSession();
qint64 consecutiveFailedLaunches();
bool isSafeMode();
// Whether the previous run ended without an orderly exit while launching, in
// its first seconds or while busy with a progress() detail (its stage says which).
// It cannot tell a crash from a kill: previousRunFatalSignal() can.
bool previousRunEndedEarly();
// The runs in a row, the previous one included, that ended early with the
// previous run's stage as theirs; 0 when the previous run did not end early.
qint64 earlyEndsInARow();
// This run's id, kept in its state; the previous run's is previousSession()->run.
QString runId();
// The fatal signal (SIGSEGV, SIGABRT, ...) the previous run died of, raised by
// the program itself (a fault, abort()), not sent by another process: its
// handler wrote it to launch-signal through a descriptor opened at begin(),
// with write(2) alone, before the signal ended the process the default way.
// None when the previous run did not die so, or its record is not that run's.
std::optional<int> previousRunFatalSignal();

// Provokes the failure that NEBRIK_CRASH_TEST names (segv, abort, overflow,
// exception, fatal) to show its report; does nothing when the variable is unset.
void runCrashTestIfRequested();
// With NEBRIK_CRASH_TEST=decode and NEBRIK_TEST_MODE=1, decoding picture bytes
// that carry this marker crashes the program, as a picture that breaks a decoder
// would; with decode-overflow, it overflows the decoding thread's stack.
inline constexpr char decodeCrashMarker[] = "NEBRIK-CRASH-ON-DECODE";
void runDecodeCrashTestIfRequested(const QByteArray& encoded);

namespace detail {
double uptime();
void stepSucceeded(const QString& label, double startedAt);
void stepFailed(const QString& label, double startedAt, const QString& description);
void measured(const QString& label, double startedAt);
}  // namespace detail

// A timed stage: logs "  ok  <label> (<ms>)" or "  FAIL <label> (<ms>): <error>"
// and rethrows the body's exception unchanged.
template <typename Body>
std::invoke_result_t<Body&> step(const QString& label, Body&& body)
{
    stage(label);
    const double startedAt = detail::uptime();
    using Result = std::invoke_result_t<Body&>;
    try {
        if constexpr (std::is_void_v<Result>) {
            body();
            detail::stepSucceeded(label, startedAt);
        } else {
            Result result = body();
            detail::stepSucceeded(label, startedAt);
            return std::forward<Result>(result);
        }
    } catch (...) {
        detail::stepFailed(label, startedAt, describeCurrentException());
        throw;
    }
}

// A timed breadcrumb: logs "  slow <label> (<ms>)" only when the body took more
// than 20 ms. Changes neither the stage nor the state file.
template <typename Body>
std::invoke_result_t<Body&> measure(const QString& label, Body&& body)
{
    breadcrumb(label);
    const double startedAt = detail::uptime();
    using Result = std::invoke_result_t<Body&>;
    if constexpr (std::is_void_v<Result>) {
        body();
        detail::measured(label, startedAt);
    } else {
        Result result = body();
        detail::measured(label, startedAt);
        return std::forward<Result>(result);
    }
}

// Test hooks: forget everything begin() set up (closing the log file) so that a
// test can begin a fresh run, and wait for a started environment inventory.
namespace Testing {
void reset();
bool waitForInventory(int timeoutMs = 10000);
QString currentStage();
QByteArray breadcrumbBytes();
}  // namespace Testing

}  // namespace LaunchDiagnostics

}  // namespace NebrikShared
