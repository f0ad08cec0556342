#pragma once
// State and helpers shared by the launch-diagnostics sources; not for callers.
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

namespace LaunchDiagnostics::detail {

inline constexpr std::size_t breadcrumbCapacity = 512;

// Process-wide state. Created on first use and never destroyed, so that lines
// logged while the process exits (the exit hook, a late background thread) never
// meet a destroyed object.
struct State {
    // Guards the file writes, sessionBytes and the stage bookkeeping.
    std::mutex lock;
    qint64 sessionBytes = 0;
    bool didBegin = false;
    double stageStartedAt = 0;
    QString currentStage = QStringLiteral("begin");
    std::optional<QString> directory;
    // The wall-clock time of begin(), the same in every state this run writes.
    QDateTime startedAt;
    // False when an unreadable state file could not be moved aside: it is then
    // never overwritten.
    bool stateWritable = true;
    // Whether the state last synced to the disk counted as an early end:
    // unset before the first write.
    std::optional<bool> syncedEarly;
    // Whether launchDidFinish() and settled() have run.
    bool launched = false;
    bool settled = false;
    // The progress() details in hand, oldest first, one per kind of work:
    // settling waits for the last one's end.
    QList<std::pair<Work, QString>> inHand;
    // Whether this run writes launch-state.json and launch-signal: from
    // begin() on, once claimEvidence(true) said so, or never.
    enum class Writes { now, onceClaimed, never };
    Writes evidenceWrites = Writes::now;
    // Whether begin() left the evidence to claimEvidence().
    bool claimsEvidence = false;
    // What begin() found amiss with the log files, for the header.
    QStringList notes;
    // Why the previous run's state could not be read, when it could not.
    std::optional<QString> unreadableState;

    // Guards the three facts begin() reads and the inventory bookkeeping.
    std::mutex factsLock;
    std::optional<SessionState> previousSession;
    std::optional<int> previousFatalSignal;
    QString runId;
    qint64 consecutiveFailedLaunches = 0;
    qint64 earlyEnds = 0;
    QString earlyStage;
    bool safeMode = false;
    int inventoriesRunning = 0;
    std::condition_variable inventoryDone;
};
State& state();

// The log's clock: the process's, since the log writes from main's first
// statement and from crash handlers, before any composition root exists.
Platform::Scheduler& clock();

// Read by the signal handlers, so plain lock-free atomics and a fixed buffer.
extern std::atomic<int> logFD;
// launch-signal, opened at begin(): the fatal handler writes the signal there.
extern std::atomic<int> signalFD;
extern std::atomic<double> beganAt;
extern char breadcrumbStorage[breadcrumbCapacity];

// Whether a line also reaches the terminal while the log file takes it: only
// what tells of a failure does; everything reaches the terminal while there is
// no file to take it (before begin(), without a log folder, past the budget).
enum class Terminal { whenNoFile, always };
// The single path by which text reaches launch.log and standard error.
void write(const QByteArray& text, Terminal terminal = Terminal::whenNoFile);
void write(const QString& text, Terminal terminal = Terminal::whenNoFile);
// log() for a line that tells of a failure.
void logFailure(const QString& message);

void prepareLogFile();
void installCrashHandlers();
void installExceptionHandler();
void writeHeader();
void startEnvironmentInventory();
// Waits until no environment inventory runs; false when the time ran out.
bool waitForInventory(int timeoutMs);
void writeSessionState(SessionState::Phase phase, const QString& stage);
// With `peek`, a state that cannot be read is left where it is.
std::optional<SessionState> readPreviousState(bool peek = false);
// Reads the signal the previous run (of that id) recorded, then (unless
// `peek`) opens the file anew for this run. One that is no regular file is
// moved aside; when none can be opened, a note says so.
std::optional<int> takeFatalSignalRecord(const QString& previousRun, const QString& run, bool peek = false);

QString demangledTypeName(const std::type_info& type);
// Extra facts of an error for describe(): empty when there are none.
QString userInfoDescription(const std::exception& error);
// The call stack of the calling thread, one symbolised frame per entry.
QStringList callStackSymbols();

}  // namespace LaunchDiagnostics::detail

}  // namespace NebrikShared
