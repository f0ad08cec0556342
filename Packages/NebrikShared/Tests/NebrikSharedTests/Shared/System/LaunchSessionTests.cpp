// Launch stages, timed steps, the crash breadcrumb, the session state file and
// the failed-launch count.
#include "Shared/System/LaunchLogFixture.h"

#include "Platform/Build/BuildInfo.h"
#include "Platform/Files/FileFaults.h"
#include "Platform/Json/JsonCodec.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <atomic>
#include <functional>
#include <limits>
#include <stdexcept>

using namespace NebrikShared;

namespace {

using LaunchDiagnostics::SessionState;
using Phase = LaunchDiagnostics::SessionState::Phase;

struct SaveError : std::runtime_error {
    SaveError(const char* what, int code) : std::runtime_error(what), code(code) {}
    int code;
};

SessionState previousRun(Phase phase, const QString& stage, qint64 failed, const QString& build = QStringLiteral("1"))
{
    SessionState state;
    state.phase = phase;
    state.stage = stage;
    state.version = Platform::BuildInfo::version();
    state.build = build;
    state.startedAt = QDateTime(QDate(2026, 3, 4), QTime(8, 15, 2), Qt::UTC);
    state.updatedAt = QDateTime(QDate(2026, 3, 4), QTime(8, 15, 9), Qt::UTC);
    state.failedLaunches = failed;
    return state;
}

TEST(LaunchSessionStateCodec, RoundTripsCompactJsonWithReferenceDates)
{
    const SessionState state = previousRun(Phase::running, QStringLiteral("running"), 0);
    const QByteArray data = state.encode();
    EXPECT_FALSE(data.contains(' '));
    EXPECT_FALSE(data.contains('\n'));
    const QJsonObject object = Platform::Json::parse(data).toObject();
    EXPECT_EQ(object.keys(),
              (QStringList{"build", "failedLaunches", "phase", "stage", "startedAt", "updatedAt", "version"}));
    EXPECT_EQ(object.value("phase").toString(), QStringLiteral("running"));
    // 2026-03-04T08:15:02Z in seconds since 2001-01-01T00:00:00Z.
    EXPECT_DOUBLE_EQ(object.value("startedAt").toDouble(), 794304902.0);
    EXPECT_EQ(SessionState::decode(data), state);
}

struct DecodeCase {
    const char* name;
    const char* json;
    bool readable;
};
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchSessionStateDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(LaunchSessionStateDecoding, AnyDamageMakesTheWholeFileUnreadable)
{
    EXPECT_EQ(SessionState::decode(GetParam().json).has_value(), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LaunchSessionStateDecoding,
    ::testing::Values(
        DecodeCase{
            .name = "complete",
            .json =
                R"({"updatedAt":2.5,"stage":"s","phase":"exited","version":"1","build":"2","startedAt":1,"failedLaunches":0})",
            .readable = true},
        DecodeCase{
            .name = "unknownPhase",
            .json =
                R"({"phase":"crashed","stage":"s","version":"1","build":"2","startedAt":1,"updatedAt":2,"failedLaunches":0})",
            .readable = false},
        DecodeCase{.name = "noFailedLaunches",
                   .json = R"({"phase":"running","stage":"s","version":"1","build":"2","startedAt":1,"updatedAt":2})",
                   .readable = false},
        DecodeCase{
            .name = "fractionalCount",
            .json =
                R"({"phase":"running","stage":"s","version":"1","build":"2","startedAt":1,"updatedAt":2,"failedLaunches":1.5})",
            .readable = false},
        DecodeCase{
            .name = "stageNotText",
            .json =
                R"({"phase":"running","stage":3,"version":"1","build":"2","startedAt":1,"updatedAt":2,"failedLaunches":0})",
            .readable = false},
        DecodeCase{.name = "notJson", .json = "{\"phase\":", .readable = false},
        DecodeCase{.name = "array", .json = "[]", .readable = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchLogTest, BeginWritesLaunchingStateAndFirstStageReportsBegin)
{
    LaunchDiagnostics::begin();
    std::optional<SessionState> state = storedState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->phase, Phase::launching);
    EXPECT_EQ(state->stage, QStringLiteral("begin"));
    EXPECT_EQ(state->version, Platform::BuildInfo::version());
    EXPECT_EQ(state->build, Platform::BuildInfo::buildNumber());
    EXPECT_EQ(state->failedLaunches, 0);
    EXPECT_FALSE(LaunchDiagnostics::previousSession());
    EXPECT_EQ(fileMode(statePath()), 0600);

    LaunchDiagnostics::stage(QStringLiteral("NSApplication.shared"));
    EXPECT_TRUE(
        messages().constLast().startsWith(QStringLiteral("stage: NSApplication.shared  (previous begin took ")));
    EXPECT_TRUE(messages().constLast().endsWith(QStringLiteral("ms)")));
    EXPECT_EQ(storedState()->stage, QStringLiteral("NSApplication.shared"));
    EXPECT_EQ(LaunchDiagnostics::Testing::breadcrumbBytes(), QByteArray("NSApplication.shared"));
}

TEST_F(LaunchLogTest, StagesTimeThePreviousStageAndKeepStartedAt)
{
    Platform::ManualScheduler clock;
    Platform::Scheduler::setSharedForTesting(&clock);
    LaunchDiagnostics::begin();
    const QDateTime startedAt = storedState()->startedAt;
    EXPECT_EQ(startedAt, clock.now());
    clock.advance(0.0123);
    LaunchDiagnostics::stage(QStringLiteral("one"));
    clock.advance(2.5);
    LaunchDiagnostics::stage(QStringLiteral("two"));
    const QStringList lines = messages();
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("stage: one  (previous begin took 12.3ms)"));
    EXPECT_EQ(lines.last(), QStringLiteral("stage: two  (previous one took 2500.0ms)"));
    EXPECT_EQ(storedState()->startedAt, startedAt);
    EXPECT_EQ(storedState()->updatedAt, clock.now());
    EXPECT_TRUE(logText().contains("[+ 2512.3ms] stage: two"));
}

TEST_F(LaunchLogTest, SecondBeginChangesNothing)
{
    LaunchDiagnostics::begin();
    LaunchDiagnostics::stage(QStringLiteral("after begin"));
    const QByteArray log = logText();
    const QByteArray state = TestSupport::readFile(statePath());
    LaunchDiagnostics::begin();
    EXPECT_EQ(logText(), log);
    EXPECT_EQ(TestSupport::readFile(statePath()), state);
    EXPECT_EQ(LaunchDiagnostics::Testing::currentStage(), QStringLiteral("after begin"));
}

struct CountCase {
    const char* name;
    std::optional<Phase> previousPhase;
    qint64 storedCount;
    qint64 expectedCount;
};
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchFailedCount : public LaunchLogTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LaunchFailedCount, CountsOnlyLaunchesThatNeverFinished)
{
    if (GetParam().previousPhase)
        storeState(previousRun(*GetParam().previousPhase, QStringLiteral("NSApplication.run"), GetParam().storedCount));
    LaunchDiagnostics::begin();
    EXPECT_EQ(LaunchDiagnostics::consecutiveFailedLaunches(), GetParam().expectedCount);
    EXPECT_EQ(LaunchDiagnostics::previousSession().has_value(), GetParam().previousPhase.has_value());
    // Every state written while launching carries the count.
    EXPECT_EQ(storedState()->failedLaunches, GetParam().expectedCount);
    LaunchDiagnostics::stage(QStringLiteral("next"));
    EXPECT_EQ(storedState()->failedLaunches, GetParam().expectedCount);
}

INSTANTIATE_TEST_SUITE_P(
    Previous, LaunchFailedCount,
    ::testing::Values(
        CountCase{.name = "firstRun", .previousPhase = std::nullopt, .storedCount = 0, .expectedCount = 0},
        CountCase{.name = "launching", .previousPhase = Phase::launching, .storedCount = 2, .expectedCount = 3},
        CountCase{.name = "running", .previousPhase = Phase::running, .storedCount = 5, .expectedCount = 0},
        CountCase{.name = "exited", .previousPhase = Phase::exited, .storedCount = 5, .expectedCount = 0},
        CountCase{.name = "saturates",
                  .previousPhase = Phase::launching,
                  .storedCount = std::numeric_limits<qint64>::max(),
                  .expectedCount = std::numeric_limits<qint64>::max()},
        CountCase{
            .name = "negativeStoredCount", .previousPhase = Phase::launching, .storedCount = -4, .expectedCount = 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchLogTest, DamagedStateFileCountsAsFirstRun)
{
    ASSERT_TRUE(TestSupport::writeFile(
        statePath(), R"({"phase":"launching","stage":"s","version":"1","build":"2","startedAt":1,"updatedAt":2})"));
    LaunchDiagnostics::begin();
    EXPECT_FALSE(LaunchDiagnostics::previousSession());
    EXPECT_EQ(LaunchDiagnostics::consecutiveFailedLaunches(), 0);
    EXPECT_EQ(storedState()->phase, Phase::launching);
}

TEST_F(LaunchLogTest, LaunchDidFinishThenWillTerminate)
{
    storeState(previousRun(Phase::launching, QStringLiteral("NSApplication.run"), 1));
    LaunchDiagnostics::begin();
    ASSERT_EQ(LaunchDiagnostics::consecutiveFailedLaunches(), 2);
    LaunchDiagnostics::launchDidFinish();
    std::optional<SessionState> state = storedState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->phase, Phase::running);
    EXPECT_EQ(state->stage, QStringLiteral("running"));
    EXPECT_EQ(state->failedLaunches, 0);
    EXPECT_EQ(LaunchDiagnostics::consecutiveFailedLaunches(), 0);
    EXPECT_EQ(LaunchDiagnostics::Testing::currentStage(), QStringLiteral("running"));
    EXPECT_EQ(LaunchDiagnostics::Testing::breadcrumbBytes(), QByteArray("running"));
    ASSERT_TRUE(LaunchDiagnostics::Testing::waitForInventory());
    EXPECT_TRUE(messages().contains(QStringLiteral("[env] buildTarget = stikto-direct")));
    EXPECT_TRUE(messages().contains(QStringLiteral("[env] fileBookmarks = n/a")));

    LaunchDiagnostics::willTerminate();
    state = storedState();
    EXPECT_EQ(state->phase, Phase::exited);
    EXPECT_EQ(state->stage, QStringLiteral("terminated"));
    EXPECT_EQ(messages().constLast(), QStringLiteral("applicationWillTerminate \u2014 clean exit"));
    // The stage and the breadcrumb stay as they were.
    EXPECT_EQ(LaunchDiagnostics::Testing::currentStage(), QStringLiteral("running"));
    EXPECT_GE(messages().indexOf(QRegularExpression(QStringLiteral("^launch complete in [0-9]+\\.[0-9]ms$"))), 0);
}

TEST_F(LaunchLogTest, SettlingWhileAPictureIsRestoredKeepsItsDetailUntilTheRestoreEnds)
{
    LaunchDiagnostics::begin();
    LaunchDiagnostics::launchDidFinish();
    LaunchDiagnostics::progress(LaunchDiagnostics::Work::boardRestore, QStringLiteral("restoring picture: a.png"));
    // The restore runs on after the first seconds: a crash in it still counts.
    LaunchDiagnostics::settled();
    EXPECT_EQ(storedState()->stage, QStringLiteral("restoring picture: a.png"));
    LaunchDiagnostics::progressEnded(LaunchDiagnostics::Work::boardRestore);
    EXPECT_EQ(storedState()->stage, QString::fromLatin1(LaunchDiagnostics::settledStage));

    // Settled first: a later detail is still written, and its end settles again.
    LaunchDiagnostics::progress(LaunchDiagnostics::Work::boardRestore, QStringLiteral("restoring picture: b.png"));
    EXPECT_EQ(storedState()->stage, QStringLiteral("restoring picture: b.png"));
    LaunchDiagnostics::progressEnded(LaunchDiagnostics::Work::boardRestore);
    EXPECT_EQ(storedState()->stage, QString::fromLatin1(LaunchDiagnostics::settledStage));
}

// Whether a run ended early decides what the next start holds back: a state
// that changes that answer is synced before the run goes on, the stages in
// between are not.
TEST_F(LaunchLogTest, AStateThatChangesWhetherTheRunEndedEarlyIsSynced)
{
    std::atomic<int> synced{0};
    Platform::FileFaults::setHook([&](Platform::FileFaults::Step step, const QString& path) {
        if (step == Platform::FileFaults::Step::sync && path.endsWith(QLatin1String("/launch-state.json")))
            ++synced;
        return 0;
    });
    const struct {
        const char* step;
        std::function<void()> run;
        int synced;
    } steps[] = {
        {"begin", [] { LaunchDiagnostics::begin(); }, 1},
        {"a stage", [] { LaunchDiagnostics::stage(QStringLiteral("a stage")); }, 1},
        {"launched", [] { LaunchDiagnostics::launchDidFinish(); }, 1},
        {"a detail",
         [] { LaunchDiagnostics::progress(LaunchDiagnostics::Work::boardRestore, QStringLiteral("pinning")); }, 1},
        {"settled while busy", [] { LaunchDiagnostics::settled(); }, 1},
        {"the detail's end", [] { LaunchDiagnostics::progressEnded(LaunchDiagnostics::Work::boardRestore); }, 2},
        {"a detail after settling",
         [] { LaunchDiagnostics::progress(LaunchDiagnostics::Work::boardRestore, QStringLiteral("pinning")); }, 3},
        {"its end", [] { LaunchDiagnostics::progressEnded(LaunchDiagnostics::Work::boardRestore); }, 4},
        {"the orderly exit", [] { LaunchDiagnostics::willTerminate(); }, 4},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(synced.load(), step.synced) << step.step;
    }
    Platform::FileFaults::setHook({});
    EXPECT_EQ(storedState()->phase, Phase::exited);
}

// The fatal signal the previous run recorded is read as its own only when the
// record names that run, and the file is begun anew for this run.
TEST_F(LaunchLogTest, TheFatalSignalRecordOfThePreviousRunIsItsOwn)
{
    const QString record = logsFolder() + QStringLiteral("/launch-signal");
    const struct {
        const char* name;
        Phase phase;
        QByteArray recordRun;
        QByteArray lines;
        std::optional<int> signal;
    } rows[] = {
        {"crashed", Phase::launching, "previous", "11\n", 11},
        {"crashed after settling", Phase::running, "previous", "6\n", 6},
        {"killed", Phase::running, "previous", "", std::nullopt},
        {"a record of another run", Phase::launching, "older", "11\n", std::nullopt},
        {"exited in order", Phase::exited, "previous", "11\n", std::nullopt},
        {"no number", Phase::launching, "previous", "segv\n", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchDiagnostics::Testing::reset();
        SessionState previous = previousRun(row.phase, QStringLiteral("NSApplication.run"), 0);
        previous.run = QStringLiteral("previous");
        storeState(previous);
        ASSERT_TRUE(TestSupport::writeFile(record, row.recordRun + '\n' + row.lines));
        LaunchDiagnostics::begin();
        EXPECT_EQ(LaunchDiagnostics::previousRunFatalSignal(), row.signal);
        EXPECT_EQ(LaunchDiagnostics::previousSession()->run, QStringLiteral("previous"));
        EXPECT_FALSE(LaunchDiagnostics::runId().isEmpty());
        EXPECT_EQ(TestSupport::readFile(record), LaunchDiagnostics::runId().toLatin1() + '\n');
        EXPECT_EQ(storedState()->run, LaunchDiagnostics::runId());
        EXPECT_EQ(fileMode(record), 0600);
    }
}

TEST_F(LaunchLogTest, BreadcrumbKeepsAtMost511Bytes)
{
    LaunchDiagnostics::begin();
    const QString exact(511, QLatin1Char('a'));
    LaunchDiagnostics::breadcrumb(exact);
    EXPECT_EQ(LaunchDiagnostics::Testing::breadcrumbBytes(), exact.toUtf8());

    // A long stage name is whole in the log and the state file, cut in the breadcrumb.
    const QString longName = QString(600, QLatin1Char('b')) + QStringLiteral("\u00e9");
    LaunchDiagnostics::stage(longName);
    EXPECT_EQ(LaunchDiagnostics::Testing::breadcrumbBytes(), QByteArray(511, 'b'));
    EXPECT_EQ(storedState()->stage, longName);
    EXPECT_TRUE(messages().constLast().startsWith(QStringLiteral("stage: ") + longName + QStringLiteral("  (")));

    LaunchDiagnostics::breadcrumb(QStringLiteral("short"));
    EXPECT_EQ(LaunchDiagnostics::Testing::breadcrumbBytes(), QByteArray("short"));
}

TEST_F(LaunchLogTest, StepReturnsOrLogsAndRethrowsTheSameError)
{
    Platform::ManualScheduler clock;
    Platform::Scheduler::setSharedForTesting(&clock);
    LaunchDiagnostics::begin();
    const int value = LaunchDiagnostics::step(QStringLiteral("open board"), [&] {
        clock.advance(0.0042);
        return 42;
    });
    EXPECT_EQ(value, 42);
    QStringList lines = messages();
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("stage: open board  (previous begin took 0.0ms)"));
    EXPECT_EQ(lines.last(), QStringLiteral("  ok  open board (4.2ms)"));
    EXPECT_EQ(storedState()->stage, QStringLiteral("open board"));

    bool caught = false;
    try {
        LaunchDiagnostics::step(QStringLiteral("save"), [&]() -> void {
            clock.advance(0.5);
            throw SaveError("disk full", 28);
        });
    } catch (const SaveError& error) {
        caught = true;
        EXPECT_STREQ(error.what(), "disk full");
        EXPECT_EQ(error.code, 28);
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(messages().constLast(),
              QStringLiteral("  FAIL save (500.0ms): (anonymous namespace)::SaveError: disk full "
                             "[domain=(anonymous namespace)::SaveError code=0]"));
}

TEST_F(LaunchLogTest, MeasureLogsOnlyBodiesSlowerThanTwentyMilliseconds)
{
    Platform::ManualScheduler clock;
    Platform::Scheduler::setSharedForTesting(&clock);
    LaunchDiagnostics::begin();
    LaunchDiagnostics::stage(QStringLiteral("stage before"));
    const QByteArray state = TestSupport::readFile(statePath());
    const int lineCount = int(messages().size());

    EXPECT_EQ(LaunchDiagnostics::measure(QStringLiteral("exactly twenty"),
                                         [&] {
                                             clock.advance(0.020);
                                             return 7;
                                         }),
              7);
    EXPECT_EQ(messages().size(), lineCount);
    EXPECT_EQ(LaunchDiagnostics::Testing::breadcrumbBytes(), QByteArray("exactly twenty"));

    LaunchDiagnostics::measure(QStringLiteral("highlight"), [&] { clock.advance(0.0201); });
    EXPECT_EQ(messages().constLast(), QStringLiteral("  slow highlight (20.1ms)"));
    EXPECT_EQ(LaunchDiagnostics::Testing::currentStage(), QStringLiteral("stage before"));
    EXPECT_EQ(TestSupport::readFile(statePath()), state);
}

struct SafeModeCase {
    const char* name;
    const char* value;  // nullptr: unset
    bool safe;
};
void PrintTo(const SafeModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchSafeMode : public LaunchLogTest, public ::testing::WithParamInterface<SafeModeCase> {};

TEST_P(LaunchSafeMode, OnlyTheExactValueOneTurnsItOn)
{
    clearNebrikVariables();
    if (GetParam().value)
        qputenv("NEBRIK_SAFE_MODE", GetParam().value);
    LaunchDiagnostics::begin();
    EXPECT_EQ(LaunchDiagnostics::isSafeMode(), GetParam().safe);
    EXPECT_TRUE(messages().contains(QStringLiteral("safeMode   : ") +
                                    (GetParam().safe ? QStringLiteral("true") : QStringLiteral("false"))));
}

INSTANTIATE_TEST_SUITE_P(Values, LaunchSafeMode,
                         ::testing::Values(SafeModeCase{.name = "one", .value = "1", .safe = true},
                                           SafeModeCase{.name = "true", .value = "true", .safe = false},
                                           SafeModeCase{.name = "yes", .value = "yes", .safe = false},
                                           SafeModeCase{.name = "zeroOne", .value = "01", .safe = false},
                                           SafeModeCase{.name = "empty", .value = "", .safe = false},
                                           SafeModeCase{.name = "unset", .value = nullptr, .safe = false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
