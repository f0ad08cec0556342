// What the launch log finds at its paths: links, FIFOs, damaged or foreign
// files, folders left open, no home at all, and values from outside that try to
// forge log lines.
#include "Shared/System/LaunchLogFixture.h"

#include "Platform/Json/JsonCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

using namespace NebrikShared;

namespace {

using LaunchDiagnostics::SessionState;
using Phase = LaunchDiagnostics::SessionState::Phase;

struct PlacedCase {
    const char* name;
    const char* file;  // launch.log or launch-state.json
    QString kind;      // what is put there: "link" or "fifo"
};
void PrintTo(const PlacedCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchLogPlaced : public LaunchLogTest, public ::testing::WithParamInterface<PlacedCase> {};

// Whatever is put at a log file's place, the run starts without waiting, keeps
// its hands off what a link points to, moves the thing aside and says so.
TEST_P(LaunchLogPlaced, IsMovedAsideAndNeverFollowedNorWaitedFor)
{
    const PlacedCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    const QString path = logsFolder() + QLatin1Char('/') + QLatin1String(c.file);
    // Large enough that a log would be rotated: a link must not be.
    const QString target = m_home.path() + QStringLiteral("/precious.txt");
    const QByteArray precious(1100000, 'p');
    ASSERT_TRUE(TestSupport::writeFile(target, precious));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    ASSERT_TRUE(c.kind == "link" ? QFile::link(target, path) : TestSupport::makeFifo(path));

    EXPECT_TRUE(TestSupport::finishesWithoutBlocking(path, [] { LaunchDiagnostics::begin(); }))
        << "the launch waited on a FIFO";

    EXPECT_EQ(TestSupport::readFile(target), precious);
    EXPECT_EQ(TestSupport::fileMode(target), 0644);
    EXPECT_EQ(TestSupport::entryKind(m_home.path() + "/precious.txt"), "file");
    EXPECT_EQ(TestSupport::entryKind(logPath() + ".1"), "missing");
    const QStringList aside = TestSupport::movedAside(path);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestSupport::entryKind(logsFolder() + "/" + aside.first()), c.kind);
    // Both files are ours again, and the run is recorded.
    EXPECT_EQ(TestSupport::entryKind(logPath()), "file");
    EXPECT_EQ(TestSupport::entryKind(statePath()), "file");
    ASSERT_TRUE(storedState());
    EXPECT_EQ(storedState()->phase, Phase::launching);
    const QString expected = QLatin1String(c.file) == QLatin1String("launch.log")
                                 ? QStringLiteral("NOTE       : launch.log was no regular file of this user; "
                                                  "moved aside to ")
                                 : QStringLiteral("lastSession: unknown: launch-state.json is unreadable (");
    EXPECT_EQ(messages().filter(expected).size(), 1) << logText().toStdString();
    EXPECT_TRUE(logText().contains(aside.first().toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(
    Places, LaunchLogPlaced,
    ::testing::Values(PlacedCase{.name = "logLink", .file = "launch.log", .kind = "link"},
                      PlacedCase{.name = "logFifo", .file = "launch.log", .kind = "fifo"},
                      PlacedCase{.name = "stateLink", .file = "launch-state.json", .kind = "link"},
                      PlacedCase{.name = "stateFifo", .file = "launch-state.json", .kind = "fifo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchLogTest, AnUnreadableStateIsKeptAsideNotOverwritten)
{
    const QByteArray damaged = R"({"phase":"launching","stage":"s","failedLaunches":4)";
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    ASSERT_TRUE(TestSupport::writeFile(statePath(), damaged));
    LaunchDiagnostics::begin();
    const QStringList aside = TestSupport::movedAside(statePath());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestSupport::readFile(logsFolder() + "/" + aside.first()), damaged);
    EXPECT_EQ(storedState()->phase, Phase::launching);
    EXPECT_EQ(messages()
                  .filter(QStringLiteral("lastSession: unknown: launch-state.json is unreadable "
                                         "(not a session record, moved aside to ") +
                          logsFolder())
                  .size(),
              1)
        << logText().toStdString();
}

TEST_F(LaunchLogTest, AnotherUsersStateFileIsNotTrusted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    SessionState planted;
    planted.phase = Phase::launching;
    planted.stage = QStringLiteral("planted");
    planted.version = planted.build = QStringLiteral("1");
    planted.startedAt = planted.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    planted.failedLaunches = 40;
    storeState(planted);
    ASSERT_EQ(::chown(QFile::encodeName(statePath()).constData(), 65534, 65534), 0);
    LaunchDiagnostics::begin();
    EXPECT_FALSE(LaunchDiagnostics::previousSession());
    EXPECT_EQ(LaunchDiagnostics::consecutiveFailedLaunches(), 0);
    EXPECT_EQ(TestSupport::movedAside(statePath()).size(), 1);
}

TEST_F(LaunchLogTest, LogFoldersLeftOpenAreMadePrivate)
{
    const QString bundleFolder = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto");
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    for (const QString& folder : {bundleFolder, logsFolder()})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    LaunchDiagnostics::begin();
    EXPECT_EQ(fileMode(bundleFolder), 0700);
    EXPECT_EQ(fileMode(logsFolder()), 0700);
    EXPECT_EQ(fileMode(logPath()), 0600);
}

TEST_F(LaunchLogTest, ALogFolderOfAnotherUserGetsNoFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    ASSERT_EQ(::chmod(QFile::encodeName(logsFolder()).constData(), 0777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(logsFolder()).constData(), 65534, 65534), 0);
    LaunchDiagnostics::begin();
    LaunchDiagnostics::stage(QStringLiteral("later"));
    EXPECT_EQ(QDir(logsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(fileMode(logsFolder()), 0777);
    EXPECT_EQ(LaunchDiagnostics::directory(), QUrl());
    const QByteArray err = m_stderr.text();
    EXPECT_EQ(err.count("launch log unavailable"), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("stage: later"));
}

TEST_F(LaunchLogTest, WithoutAHomeNothingIsWrittenAndStandardErrorSaysSo)
{
    // Where the logs used to land without a home.
    const QString rootLog = QStringLiteral("/.local/state/app.nebrik.stikto/Logs/launch.log");
    const auto sizeOf = [](const QString& path) { return QFileInfo::exists(path) ? QFileInfo(path).size() : -1; };
    const qint64 before = sizeOf(rootLog);
    TestSupport::ScopedEnvironment env;
    for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.set(name, std::nullopt);

    LaunchDiagnostics::begin();
    LaunchDiagnostics::stage(QStringLiteral("later"));
    LaunchDiagnostics::launchDidFinish();
    ASSERT_TRUE(LaunchDiagnostics::Testing::waitForInventory());

    EXPECT_EQ(sizeOf(rootLog), before);
    EXPECT_EQ(LaunchDiagnostics::directory(), QUrl());
    EXPECT_EQ(LaunchDiagnostics::stateURL(), QUrl());
    EXPECT_FALSE(QFileInfo::exists(logsFolder()));
    const QByteArray err = m_stderr.text();
    EXPECT_EQ(err.count("launch log unavailable: there is no usable home"), 1) << err.toStdString();
    // The lines themselves still reach the terminal.
    EXPECT_TRUE(err.contains("stage: later"));
}

// Texts read from the state file or the environment never make lines of their
// own nor reach the terminal as control sequences.
TEST_F(LaunchLogTest, OutsideValuesCannotForgeLinesOrControlTheTerminal)
{
    clearNebrikVariables();
    SessionState forged;
    forged.phase = Phase::launching;
    forged.stage = QStringLiteral("s\n2026-01-01 00:00:00.000 [+    0.0ms] CRITICAL: forged\x1b[2J") + QChar(0) +
                   QChar(0x9B) + QStringLiteral("end");
    forged.version = QStringLiteral("9\r\n");
    forged.build = QStringLiteral("7\x07");
    forged.startedAt = forged.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    forged.failedLaunches = 0;
    ASSERT_TRUE(QDir().mkpath(logsFolder()));
    storeState(forged);
    qputenv("NEBRIK_TITLE", "\x1b]0;pwned\x07\ttab");

    LaunchDiagnostics::begin();
    for (const QByteArray& text : {logText(), m_stderr.text()}) {
        for (const char control : {'\x1b', '\0', '\r', '\x07'})
            EXPECT_FALSE(text.contains(control)) << int(control);
        EXPECT_FALSE(text.contains("\xc2\x9b")) << "C1 control";
        EXPECT_FALSE(text.contains("\n2026-01-01 00:00:00.000"));
    }
    const QStringList lines = messages();
    EXPECT_TRUE(lines.contains(
        QStringLiteral("CRITICAL   : the previous LAUNCH never completed \u2014 it died during stage "
                       "'s\\n2026-01-01 00:00:00.000 [+    0.0ms] CRITICAL: forged\\x1b[2J\\x00\\x9bend'")))
        << logText().toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("UPGRADE    : 9\\r\\n (build 7\\x07) -> ")).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("env        : [\"NEBRIK_TITLE\": \"\\x1b]0;pwned\\x07\\ttab\"]")));
}

// A clock whose wall time jumps (the system clock set, a suspend) while the
// monotonic time runs on.
class SteppingClock final : public Platform::Scheduler {
public:
    QDateTime now() const override { return wall; }
    double uptime() const override { return monotonic; }
    Platform::ScheduledAction after(double, std::function<void()>) override { return {}; }
    QDateTime wall = QDateTime(QDate(2026, 3, 4), QTime(8, 0), Qt::UTC);
    double monotonic = 1000.0;
};

TEST_F(LaunchLogTest, StartedAtStaysTheSameForTheWholeRun)
{
    SteppingClock clock;
    Platform::Scheduler::setSharedForTesting(&clock);
    LaunchDiagnostics::begin();
    const QDateTime startedAt = storedState()->startedAt;
    EXPECT_EQ(startedAt, clock.wall);

    const struct {
        qint64 wallMs;
        double monotonicSeconds;
    } steps[] = {{1, 0.0004}, {1000, 0.9996}, {3600000, 1.0}, {-120000, 0.5}};
    int n = 0;
    for (const auto& step : steps) {
        clock.wall = clock.wall.addMSecs(step.wallMs);
        clock.monotonic += step.monotonicSeconds;
        LaunchDiagnostics::stage(QStringLiteral("stage %1").arg(++n));
        EXPECT_EQ(storedState()->startedAt, startedAt) << n;
        EXPECT_EQ(storedState()->updatedAt, clock.wall) << n;
    }
    LaunchDiagnostics::launchDidFinish();
    EXPECT_EQ(storedState()->startedAt, startedAt);
    ASSERT_TRUE(LaunchDiagnostics::Testing::waitForInventory());
}

}  // namespace
