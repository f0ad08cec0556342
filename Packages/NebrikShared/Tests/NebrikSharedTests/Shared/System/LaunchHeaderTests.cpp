// The header that opens each run's section of the launch log, and the
// environment inventory that follows the launch.
#include "Platform/Build/BuildInfo.h"
#include "Shared/System/LaunchLogFixture.h"

#include "NebrikShared/Shared/System/ByteCount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using namespace NebrikShared;

namespace {

using LaunchDiagnostics::SessionState;
using Phase = LaunchDiagnostics::SessionState::Phase;

SessionState previousRun(Phase phase, const QString& stage, qint64 failed, const QString& build)
{
    SessionState state;
    state.phase = phase;
    state.stage = stage;
    state.version = QStringLiteral("0.9.0");
    state.build = build;
    state.startedAt = QDateTime(QDate(2026, 3, 4), QTime(8, 15, 2), Qt::UTC);
    state.updatedAt = QDateTime(QDate(2026, 3, 4), QTime(8, 20, 0), Qt::UTC);
    state.failedLaunches = failed;
    return state;
}

QString lastSessionLine(const char* phase)
{
    return QStringLiteral("lastSession: phase=") + QLatin1String(phase) +
           QStringLiteral(" stage=NSApplication.run startedAt=2026-03-04T08:15:02Z updatedAt=2026-03-04T08:20:00Z");
}
const QString critical =
    QStringLiteral("CRITICAL   : the previous LAUNCH never completed \u2014 it died during stage 'NSApplication.run'");
const QString note = QStringLiteral(
    "NOTE       : the previous session never ran applicationWillTerminate (crash, force quit, or killall) "
    "\u2014 see the previous session's tail above");

TEST_F(LaunchLogTest, HeaderLayoutOnFirstRun)
{
    clearNebrikVariables();
    LaunchDiagnostics::begin();
    const QByteArray text = logText();
    const QList<QByteArray> rawLines = text.split('\n');
    // A blank line, the rules, the banner and eighteen labelled lines.
    ASSERT_EQ(rawLines.size(), 24);
    EXPECT_EQ(rawLines[0], QByteArray());
    EXPECT_EQ(rawLines[1], QByteArray(78, '='));
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(
                "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[\\+ *\\d+\\.\\dms\\] Nebrik launch \u2014 "
                "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
            .match(QString::fromUtf8(rawLines[2]))
            .hasMatch())
        << rawLines[2].toStdString();
    EXPECT_EQ(rawLines[3], QByteArray(78, '-'));

    // Every labelled line, in order; then the closing rule.
    const QStringList lines = messages();
    const QStringList labels{"app        : ", "bundleID   : ", "bundlePath : ",   "executable : ",  "pid        : ",
                             "arch       : ", "os         : ", "hardware   : ",   "locale     : ",  "launchDelay: ",
                             "lastSession: ", "failedRuns : ", "safeMode   : ",   "translocated: ", "quarantine : ",
                             "sandboxed  : ", "env        : ", "otherInstances: "};
    ASSERT_EQ(lines.size(), labels.size() + 1);
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(labels[i])) << lines[i + 1].toStdString();
    EXPECT_TRUE(text.endsWith(QByteArray("\n" + QByteArray(78, '-') + "\n")));

    EXPECT_EQ(lines[1], QStringLiteral("app        : Stikto ") + Platform::BuildInfo::version() + " (build " +
                            Platform::BuildInfo::buildNumber() + ")");
    EXPECT_EQ(lines[2], QStringLiteral("bundleID   : app.nebrik.stikto"));
    EXPECT_EQ(lines[4],
              QStringLiteral("executable : ") + QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pid        : %1  uid=\\d+  euid=\\d+$").arg(::getpid()))
                    .match(lines[5])
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^arch       : \\S+  rosetta=n/a$")).match(lines[6]).hasMatch());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^hardware   : .+  cpus=\\d+  ram=\\d+MB$")).match(lines[8]).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^launchDelay: \\d+\\.\\dms from process start to begin\\(\\)$"))
                    .match(lines[10])
                    .hasMatch());
    EXPECT_EQ(lines[11], QStringLiteral("lastSession: none (first run with diagnostics, or logs were cleared)"));
    EXPECT_EQ(lines[12], QStringLiteral("failedRuns : 0 consecutive launches never finished"));
    EXPECT_EQ(lines[13], QStringLiteral("safeMode   : false"));
    EXPECT_EQ(lines[14], QStringLiteral("translocated: n/a"));
    EXPECT_EQ(lines[15], QStringLiteral("quarantine : n/a"));
    EXPECT_EQ(lines[16], QStringLiteral("sandboxed  : false"));
    EXPECT_EQ(lines[17], QStringLiteral("env        : no NEBRIK_* variables"));
}

struct PreviousCase {
    const char* name;
    Phase phase;
    const char* build;
    qint64 storedCount;
    QStringList expected;
    QStringList absent;
};
void PrintTo(const PreviousCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchHeaderPrevious : public LaunchLogTest, public ::testing::WithParamInterface<PreviousCase> {};

TEST_P(LaunchHeaderPrevious, TellsHowThePreviousRunEnded)
{
    Platform::MainBundle::setVersionForTesting(QStringLiteral("0.9.0"), QStringLiteral("7"));
    storeState(previousRun(GetParam().phase, QStringLiteral("NSApplication.run"), GetParam().storedCount,
                           QString::fromLatin1(GetParam().build)));
    LaunchDiagnostics::begin();
    const QStringList lines = messages();
    const qsizetype last = lines.indexOf(QRegularExpression(QStringLiteral("lastSession: .*")));
    ASSERT_GT(last, 0);
    const QStringList around = lines.mid(last - 1, GetParam().expected.size());
    EXPECT_EQ(around, GetParam().expected);
    for (const QString& line : GetParam().absent)
        EXPECT_FALSE(lines.contains(line)) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Phases, LaunchHeaderPrevious,
    ::testing::Values(
        PreviousCase{.name = "launching",
                     .phase = Phase::launching,
                     .build = "7",
                     .storedCount = 1,
                     .expected = {"upgrade    : none (same version as last run)", lastSessionLine("launching"),
                                  critical, "failedRuns : 2 consecutive launches never finished"},
                     .absent = {note}},
        PreviousCase{.name = "running",
                     .phase = Phase::running,
                     .build = "7",
                     .storedCount = 0,
                     .expected = {"upgrade    : none (same version as last run)", lastSessionLine("running"), note,
                                  "failedRuns : 0 consecutive launches never finished"},
                     .absent = {critical}},
        PreviousCase{.name = "exited",
                     .phase = Phase::exited,
                     .build = "7",
                     .storedCount = 0,
                     .expected = {"upgrade    : none (same version as last run)", lastSessionLine("exited"),
                                  "failedRuns : 0 consecutive launches never finished"},
                     .absent = {critical, note}},
        PreviousCase{.name = "upgraded",
                     .phase = Phase::exited,
                     .build = "6",
                     .storedCount = 0,
                     .expected = {"UPGRADE    : 0.9.0 (build 6) -> 0.9.0 (build 7)", lastSessionLine("exited")},
                     .absent = {"upgrade    : none (same version as last run)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchLogTest, HeaderListsNebrikVariablesAndSafeMode)
{
    clearNebrikVariables();
    qputenv("NEBRIK_SAFE_MODE", "1");
    qputenv("NEBRIK_AX_DEBUG", "say \"hi\"");
    qputenv("NEBRIKX", "not listed");
    LaunchDiagnostics::begin();
    qunsetenv("NEBRIKX");
    const QStringList lines = messages();
    EXPECT_TRUE(lines.contains(QStringLiteral("safeMode   : true")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("env        : [\"NEBRIK_AX_DEBUG\": \"say \\\"hi\\\"\", \"NEBRIK_SAFE_MODE\": \"1\"]")));
}

TEST_F(LaunchLogTest, HeaderWritesMissingBundleValuesAsPlaceholders)
{
    Platform::MainBundle::setIdentifierForTesting(std::nullopt);
    Platform::MainBundle::setVersionForTesting(std::nullopt, std::nullopt);
    LaunchDiagnostics::begin();
    const QStringList lines = messages();
    EXPECT_TRUE(lines.contains(QStringLiteral("app        : Stikto ? (build ?)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("bundleID   : nil")));
    EXPECT_TRUE(lines.contains(QStringLiteral("otherInstances: unknown")));
    EXPECT_EQ(storedState()->version, QStringLiteral("?"));
    EXPECT_EQ(storedState()->build, QStringLiteral("?"));
}

TEST_F(LaunchLogTest, InventoryFollowsTheLaunchAndEndsOnTheMainThread)
{
    LaunchDiagnostics::begin();
    LaunchDiagnostics::launchDidFinish();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return messages().indexOf(QRegularExpression(QStringLiteral("\\[env\\] screens = .*"))) >= 0; }));
    QStringList env;
    for (const QString& line : messages())
        if (line.startsWith(QStringLiteral("[env] ")))
            env << line.mid(6).section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(env, (QStringList{"buildTarget", "sandboxed", "supportDir", "Nebrik.sqlite", "Nebrik.sqlite-wal",
                                "Nebrik.sqlite-shm", "thumbs/", "attachments/", "freeDisk", "localizationTable",
                                "fileBookmarks", "accessibilityTrusted", "screenRecordingGranted", "screens"}));
    const QStringList lines = messages();
    EXPECT_TRUE(lines.contains(QStringLiteral("[env] supportDir = ") + m_home.dataHome() +
                               QStringLiteral("/app.nebrik.Nebrik")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[env] thumbs/ = missing")));
    // The offscreen test platform has one 800x800 screen at scale 1.
    EXPECT_TRUE(lines.contains(QStringLiteral("[env] screens = 800x800@1.0x")));
}

TEST_F(LaunchLogTest, InventoryCountsTheClipboardDataFiles)
{
    const QString support = m_home.dataHome() + QStringLiteral("/app.nebrik.Nebrik");
    ASSERT_TRUE(TestSupport::writeFile(support + "/Nebrik.sqlite", QByteArray(2500, 'd')));
    ASSERT_TRUE(TestSupport::writeFile(support + "/thumbs/a.png", "a"));
    ASSERT_TRUE(TestSupport::writeFile(support + "/thumbs/b.png", "b"));
    ASSERT_TRUE(QDir().mkpath(support + "/attachments"));
    LaunchDiagnostics::begin();
    LaunchDiagnostics::launchDidFinish();
    ASSERT_TRUE(LaunchDiagnostics::Testing::waitForInventory());
    const QStringList lines = messages();
    EXPECT_TRUE(lines.contains(QStringLiteral("[env] Nebrik.sqlite = ") + ByteCount::format(2500)));
    EXPECT_TRUE(lines.contains(QStringLiteral("[env] Nebrik.sqlite-wal = missing")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[env] thumbs/ = 2 entries")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[env] attachments/ = 0 entries")));
}

}  // namespace
