// A run from begin() to its end: the stages, the crash breadcrumb, the timed
// steps, the session state file and the failed-launch count.
#include "NebrikShared/Shared/System/LaunchDiagnosticsInternal.h"

#include "Platform/Bundle/MainBundle.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Json/JsonCodec.h"

#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <time.h>
#include <unistd.h>

namespace NebrikShared {

namespace LaunchDiagnostics {

using namespace detail;

QByteArray SessionState::encode() const
{
    QJsonObject object;
    object.insert(QStringLiteral("phase"), toRaw(phase));
    object.insert(QStringLiteral("stage"), stage);
    object.insert(QStringLiteral("version"), version);
    object.insert(QStringLiteral("build"), build);
    object.insert(QStringLiteral("startedAt"),
                  Platform::Json::finiteNumber(Platform::Json::secondsSinceReferenceDate(startedAt)));
    object.insert(QStringLiteral("updatedAt"),
                  Platform::Json::finiteNumber(Platform::Json::secondsSinceReferenceDate(updatedAt)));
    object.insert(QStringLiteral("failedLaunches"), failedLaunches);
    if (!run.isEmpty())
        object.insert(QStringLiteral("run"), run);
    if (earlyEnds > 0)
        object.insert(QStringLiteral("earlyEnds"),
                      QJsonObject{{QStringLiteral("times"), earlyEnds}, {QStringLiteral("stage"), earlyStage}});
    return Platform::Json::write(object);
}

std::optional<SessionState> SessionState::decode(const QByteArray& data)
{
    try {
        const Platform::Json::Reader reader(Platform::Json::parse(data));
        const std::optional<Phase> phase = fromRaw<Phase>(reader.string(u"phase"));
        if (!phase)
            return std::nullopt;
        SessionState state;
        state.phase = *phase;
        state.stage = reader.string(u"stage");
        state.version = reader.string(u"version");
        state.build = reader.string(u"build");
        state.startedAt = Platform::Json::dateFromReferenceSeconds(reader.number(u"startedAt"));
        state.updatedAt = Platform::Json::dateFromReferenceSeconds(reader.number(u"updatedAt"));
        state.failedLaunches = reader.integer(u"failedLaunches");
        state.run = reader.optionalString(u"run").value_or(QString());
        if (const std::optional<QJsonObject> early = reader.optionalNested(u"earlyEnds")) {
            const Platform::Json::Reader ends(*early);
            state.earlyEnds = ends.integer(u"times");
            state.earlyStage = ends.string(u"stage");
            if (state.earlyEnds < 0)
                return std::nullopt;
        }
        if (!state.startedAt.isValid() || !state.updatedAt.isValid())
            return std::nullopt;
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace detail {

namespace {

QString bundleValue(const std::optional<QString>& value)
{
    return value.value_or(QStringLiteral("?"));
}

// Runs when the process leaves through exit(). Formats its line with the C
// library only: Qt's own statics may already be gone at this point.
void exitHook()
{
    QByteArray stage;
    {
        State& s = state();
        std::lock_guard guard(s.lock);
        stage = s.currentStage.toUtf8();
    }
    timespec wall{};
    timespec mono{};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    ::clock_gettime(CLOCK_MONOTONIC, &mono);
    tm local{};
    ::localtime_r(&wall.tv_sec, &local);
    char stamp[64];
    const std::size_t length = std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
    const double elapsed = (double(mono.tv_sec) + double(mono.tv_nsec) / 1e9 - beganAt.load()) * 1000.0;
    char millis[24];
    std::snprintf(millis, sizeof(millis), ".%03ld", long(wall.tv_nsec / 1000000));
    const QByteArray line = QByteArray(stamp, qsizetype(length)) + millis + " [+" + fixed(elapsed, 1, 7).toLatin1() +
                            "ms] process exiting (atexit) \xe2\x80\x94 last stage: " + stage + "\n";
    write(line);
}

}  // namespace

void writeSessionState(SessionState::Phase phase, const QString& stage)
{
    const QString path = stateURL().toLocalFile();
    SessionState record;
    State& s = state();
    {
        std::lock_guard guard(s.lock);
        if (path.isEmpty() || !s.stateWritable || s.evidenceWrites != State::Writes::now)
            return;
        record.startedAt = s.startedAt;
    }
    {
        std::lock_guard guard(s.factsLock);
        record.run = s.runId;
        record.earlyEnds = s.earlyEnds;
        record.earlyStage = s.earlyStage;
    }
    record.phase = phase;
    record.stage = stage;
    record.version = bundleValue(Platform::MainBundle::shortVersion());
    record.build = bundleValue(Platform::MainBundle::buildNumber());
    record.updatedAt = detail::clock().now();
    record.failedLaunches = phase == SessionState::Phase::launching ? consecutiveFailedLaunches() : 0;
    QByteArray data;
    try {
        data = record.encode();
    } catch (const std::exception&) {
        return;
    }
    // Whether a run ended early decides what the next start holds back, so a
    // state that changes that answer (the first, the settled one, a progress
    // detail after settling and its end, the orderly exit) reaches the disk
    // with its folder before the run goes on. The stages in between answer as
    // the one before them: a flush at each would cost the launch more than
    // all its own steps.
    const bool early = phase != SessionState::Phase::exited && stage != QLatin1String(settledStage);
    bool sync = false;
    {
        std::lock_guard guard(s.lock);
        sync = s.syncedEarly != early;
    }
    const bool written = Platform::AtomicFile::write(path, data, nullptr, Platform::AtomicFile::Links::replace,
                                                     sync ? Platform::AtomicFile::Durability::synced
                                                          : Platform::AtomicFile::Durability::unsynced);
    if (sync && written) {
        std::lock_guard guard(s.lock);
        s.syncedEarly = early;
    }
}

// The previous run's state. A state file that is there but cannot be read (no
// regular file of this user, damaged) is moved aside and noted, never
// overwritten; when it cannot be moved, this run writes no state.
std::optional<SessionState> readPreviousState(bool peek)
{
    const QString path = stateURL().toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    // A state record is a few hundred bytes.
    const Platform::PrivateFile::ReadResult file =
        Platform::PrivateFile::read(path, Platform::PrivateFile::Links::refuse, Platform::PrivateFile::Owner::thisUser,
                                    65536);
    if (file.status == Platform::PrivateFile::ReadResult::Status::missing)
        return std::nullopt;
    std::optional<SessionState> previous;
    QString reason = file.reason;
    if (file.status == Platform::PrivateFile::ReadResult::Status::ok) {
        previous = SessionState::decode(file.data);
        if (previous)
            return previous;
        reason = QStringLiteral("not a session record");
    }
    if (peek)
        return std::nullopt;
    const QString aside = Platform::AtomicFile::moveAside(path);
    State& s = state();
    {
        std::lock_guard guard(s.factsLock);
        s.unreadableState = escapeControlCharacters(reason) +
                            (aside.isEmpty() ? QStringLiteral(", and it cannot be moved aside")
                                             : QStringLiteral(", moved aside to ") + escapeControlCharacters(aside));
    }
    if (aside.isEmpty()) {
        std::lock_guard guard(s.lock);
        s.stateWritable = false;
    }
    return std::nullopt;
}

bool waitForInventory(int timeoutMs)
{
    State& s = state();
    std::unique_lock guard(s.factsLock);
    return s.inventoryDone.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                    [&] { return s.inventoriesRunning == 0; });
}

void stepSucceeded(const QString& label, double startedAt)
{
    log(QStringLiteral("  ok  ") + label + QStringLiteral(" (") + fixed((uptime() - startedAt) * 1000.0, 1) +
        QStringLiteral("ms)"));
}

void stepFailed(const QString& label, double startedAt, const QString& description)
{
    logFailure(QStringLiteral("  FAIL ") + label + QStringLiteral(" (") + fixed((uptime() - startedAt) * 1000.0, 1) +
               QStringLiteral("ms): ") + description);
}

void measured(const QString& label, double startedAt)
{
    const double elapsed = uptime() - startedAt;
    if (elapsed > 0.02)
        log(QStringLiteral("  slow ") + label + QStringLiteral(" (") + fixed(elapsed * 1000.0, 1) +
            QStringLiteral("ms)"));
}

}  // namespace detail

namespace {

bool endedEarly(const std::optional<SessionState>& previous)
{
    return previous && previous->phase != SessionState::Phase::exited && previous->stage != QLatin1String(settledStage);
}

qint64 oneMore(qint64 count)
{
    const qint64 stored = std::max<qint64>(count, 0);
    return stored == std::numeric_limits<qint64>::max() ? stored : stored + 1;
}

// The previous run's facts as its records tell them. With `peek` nothing is
// moved aside or opened for writing: the records may be another copy's.
void takePreviousRun(bool peek)
{
    State& s = state();
    QString run;
    {
        std::lock_guard guard(s.factsLock);
        run = s.runId;
    }
    const std::optional<SessionState> previous = readPreviousState(peek);
    // Only a run that did not exit in order may have died of a signal.
    const std::optional<int> signal =
        takeFatalSignalRecord(previous && previous->phase != SessionState::Phase::exited ? previous->run : QString(),
                              run, peek);
    qint64 failed = 0;
    if (previous && previous->phase == SessionState::Phase::launching)
        failed = oneMore(previous->failedLaunches);
    qint64 early = 0;
    QString earlyStage;
    if (endedEarly(previous)) {
        early = oneMore(previous->earlyStage == previous->stage ? previous->earlyEnds : 0);
        earlyStage = previous->stage;
    }
    bool launched = false;
    {
        std::lock_guard guard(s.lock);
        launched = s.launched;
    }
    std::lock_guard guard(s.factsLock);
    s.previousSession = previous;
    s.previousFatalSignal = signal;
    s.consecutiveFailedLaunches = launched ? 0 : failed;
    s.earlyEnds = early;
    s.earlyStage = earlyStage;
}

// Held while a stage is chosen and until it is written, by every writer of
// one (the main thread's stages, a worker's details and their ends): each
// reaches the disk in the order it was chosen, so that no older choice lands
// over a newer one and names work no longer in hand. Taken before the
// state's locks, never while one is held.
std::mutex stageWrites;

// What launch-state.json holds as the stage: the latest detail in hand, else
// the run's own. Called with the state's lock held.
QString stageInHand(const State& s, const QString& own)
{
    return s.inHand.isEmpty() ? own : s.inHand.constLast().second;
}

}  // namespace

void begin(Evidence evidence)
{
    State& s = state();
    const double now = uptime();
    {
        std::lock_guard guard(s.lock);
        if (s.didBegin)
            return;
        s.didBegin = true;
        s.stageStartedAt = now;
        s.currentStage = QStringLiteral("begin");
        s.startedAt = detail::clock().now();
        s.claimsEvidence = evidence == Evidence::whenClaimed;
        s.evidenceWrites = s.claimsEvidence ? State::Writes::onceClaimed : State::Writes::now;
        beganAt.store(now);
    }
    prepareLogFile();
    installCrashHandlers();
    installExceptionHandler();
    // Registered after the clock above exists, so the hook runs before its end.
    static const bool hookRegistered = std::atexit(exitHook) == 0;
    Q_UNUSED(hookRegistered);
    // The program may end through quick_exit, past the windows' teardown.
    static const bool quickHookRegistered = std::at_quick_exit(exitHook) == 0;
    Q_UNUSED(quickHookRegistered);

    {
        std::lock_guard guard(s.factsLock);
        s.runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        s.safeMode = qEnvironmentVariableIsSet("NEBRIK_SAFE_MODE") && qgetenv("NEBRIK_SAFE_MODE") == "1";
    }
    takePreviousRun(evidence == Evidence::whenClaimed);
    writeHeader();
    writeSessionState(SessionState::Phase::launching, QStringLiteral("begin"));
}

void claimEvidence(bool holdsDataFolder)
{
    State& s = state();
    qsizetype notesBefore = 0;
    {
        std::lock_guard guard(s.lock);
        // Taken by another meanwhile: no more writes. A claim after its
        // first changes nothing else.
        const bool first = s.evidenceWrites == State::Writes::onceClaimed;
        if (!s.didBegin || !s.claimsEvidence ||
            (!first && (holdsDataFolder || s.evidenceWrites == State::Writes::never)))
            return;
        s.evidenceWrites = holdsDataFolder ? State::Writes::now : State::Writes::never;
    }
    if (!holdsDataFolder) {
        log(QStringLiteral("another copy holds the data folder: launch-state.json and launch-signal are left to it"));
        return;
    }
    {
        std::lock_guard guard(s.factsLock);
        notesBefore = s.notes.size();
    }
    // The records are read anew: a copy that held the folder until now may
    // have ended since begin().
    takePreviousRun(false);
    QStringList notes;
    {
        std::lock_guard guard(s.factsLock);
        notes = s.notes.mid(notesBefore);
    }
    for (const QString& note : notes)
        log(QStringLiteral("NOTE: ") + note);
    std::lock_guard ordered(stageWrites);
    bool launched = false;
    QString stage;
    {
        std::lock_guard guard(s.lock);
        launched = s.launched;
        stage = stageInHand(s, s.settled ? QString::fromLatin1(settledStage) : s.currentStage);
    }
    writeSessionState(launched ? SessionState::Phase::running : SessionState::Phase::launching, stage);
}

void stage(const QString& name)
{
    State& s = state();
    const double now = uptime();
    QString previous;
    QString stored;
    double elapsed = 0;
    std::lock_guard ordered(stageWrites);
    {
        std::lock_guard guard(s.lock);
        previous = s.currentStage;
        elapsed = now - s.stageStartedAt;
        s.currentStage = name;
        s.stageStartedAt = now;
        stored = stageInHand(s, name);
    }
    breadcrumb(name);
    log(QStringLiteral("stage: ") + name + QStringLiteral("  (previous ") + previous + QStringLiteral(" took ") +
        fixed(elapsed * 1000.0, 1) + QStringLiteral("ms)"));
    writeSessionState(SessionState::Phase::launching, stored);
}

void breadcrumb(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::size_t length = std::min<std::size_t>(std::size_t(bytes.size()), breadcrumbCapacity - 1);
    // The handlers may read at any moment: end the old text first, copy, then
    // end the new one, so a reader never runs past the buffer.
    breadcrumbStorage[breadcrumbCapacity - 1] = '\0';
    std::memcpy(breadcrumbStorage, bytes.constData(), length);
    breadcrumbStorage[length] = '\0';
}

void launchDidFinish()
{
    State& s = state();
    const double elapsed = uptime() - beganAt.load();
    breadcrumb(QStringLiteral("running"));
    {
        std::lock_guard guard(s.lock);
        s.currentStage = QStringLiteral("running");
    }
    log(QStringLiteral("launch complete in ") + fixed(elapsed * 1000.0, 1) + QStringLiteral("ms"));
    {
        std::lock_guard guard(s.factsLock);
        s.consecutiveFailedLaunches = 0;
    }
    QString stored;
    {
        std::lock_guard ordered(stageWrites);
        {
            std::lock_guard guard(s.lock);
            s.launched = true;
            // Work in hand (the journal's pins) stays the stage.
            stored = stageInHand(s, QStringLiteral("running"));
        }
        writeSessionState(SessionState::Phase::running, stored);
    }
    startEnvironmentInventory();
}

void progress(Work work, const QString& detail)
{
    State& s = state();
    bool launched = false;
    std::lock_guard ordered(stageWrites);
    {
        std::lock_guard guard(s.lock);
        if (!s.didBegin)
            return;
        launched = s.launched;
        s.inHand.removeIf([work](const auto& entry) { return entry.first == work; });
        s.inHand.append({work, detail});
    }
    breadcrumb(detail);
    writeSessionState(launched ? SessionState::Phase::running : SessionState::Phase::launching, detail);
}

void progressEnded(Work work)
{
    State& s = state();
    bool launched = false;
    QString stage;
    std::lock_guard ordered(stageWrites);
    {
        std::lock_guard guard(s.lock);
        if (!s.didBegin)
            return;
        // The end of work not in hand changes nothing: another's detail stays.
        if (s.inHand.removeIf([work](const auto& entry) { return entry.first == work; }) == 0)
            return;
        launched = s.launched;
        stage = stageInHand(s, s.settled ? QString::fromLatin1(settledStage) : s.currentStage);
    }
    breadcrumb(stage);
    writeSessionState(launched ? SessionState::Phase::running : SessionState::Phase::launching, stage);
}

void settled()
{
    State& s = state();
    std::lock_guard ordered(stageWrites);
    {
        std::lock_guard guard(s.lock);
        if (!s.launched || s.settled)
            return;
        s.settled = true;
        // Work still in hand (a picture being decoded, the journal's pins)
        // keeps its detail as the stage: a crash there still counts; the
        // last one's end writes the settled stage.
        if (!s.inHand.isEmpty())
            return;
    }
    writeSessionState(SessionState::Phase::running, QString::fromLatin1(settledStage));
}

void willTerminate()
{
    // A background inventory still running while the process tears down would
    // meet destroyed objects; it takes milliseconds, so let it finish.
    waitForInventory(2000);
    log(QStringLiteral("applicationWillTerminate \u2014 clean exit"));
    writeSessionState(SessionState::Phase::exited, QStringLiteral("terminated"));
}

std::optional<SessionState> previousSession()
{
    State& s = state();
    std::lock_guard guard(s.factsLock);
    return s.previousSession;
}

qint64 consecutiveFailedLaunches()
{
    State& s = state();
    std::lock_guard guard(s.factsLock);
    return s.consecutiveFailedLaunches;
}

bool isSafeMode()
{
    State& s = state();
    std::lock_guard guard(s.factsLock);
    return s.safeMode;
}

bool previousRunEndedEarly()
{
    return endedEarly(previousSession());
}

qint64 earlyEndsInARow()
{
    State& s = state();
    std::lock_guard guard(s.factsLock);
    return s.earlyEnds;
}

QString runId()
{
    State& s = state();
    std::lock_guard guard(s.factsLock);
    return s.runId;
}

std::optional<int> previousRunFatalSignal()
{
    State& s = state();
    std::lock_guard guard(s.factsLock);
    return s.previousFatalSignal;
}

namespace Testing {

void reset()
{
    waitForInventory();
    State& s = state();
    {
        std::lock_guard guard(s.lock);
        const int fd = logFD.exchange(-1);
        if (fd >= 0)
            ::close(fd);
        s.sessionBytes = 0;
        s.didBegin = false;
        s.stageStartedAt = 0;
        s.currentStage = QStringLiteral("begin");
        s.directory.reset();
        s.startedAt = QDateTime();
        s.stateWritable = true;
        s.launched = false;
        s.settled = false;
        s.inHand.clear();
        s.evidenceWrites = State::Writes::now;
        s.claimsEvidence = false;
        s.syncedEarly.reset();
        beganAt.store(0);
        const int signal = signalFD.exchange(-1);
        if (signal >= 0)
            ::close(signal);
    }
    {
        std::lock_guard guard(s.factsLock);
        s.notes.clear();
        s.unreadableState.reset();
        s.previousSession.reset();
        s.previousFatalSignal.reset();
        s.runId.clear();
        s.consecutiveFailedLaunches = 0;
        s.earlyEnds = 0;
        s.earlyStage.clear();
        s.safeMode = false;
    }
    std::memset(breadcrumbStorage, 0, breadcrumbCapacity);
}

bool waitForInventory(int timeoutMs)
{
    return detail::waitForInventory(timeoutMs);
}

QString currentStage()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.currentStage;
}

QByteArray breadcrumbBytes()
{
    return QByteArray(breadcrumbStorage, qsizetype(::strnlen(breadcrumbStorage, breadcrumbCapacity)));
}

}  // namespace Testing

}  // namespace LaunchDiagnostics

}  // namespace NebrikShared
