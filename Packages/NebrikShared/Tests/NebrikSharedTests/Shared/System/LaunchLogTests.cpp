// The launch log file: line format, folder and file modes, rotation, the per-run
// byte budget, and error descriptions.
#include "Shared/System/LaunchLogFixture.h"

#include "NebrikShared/Shared/System/NebrikLog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <stdexcept>
#include <system_error>

using namespace NebrikShared;

namespace {

using LaunchDiagnostics::formatLine;

struct LineCase {
    const char* name;
    double elapsedMs;
    const char* message;
    const char* expected;
};
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchLineFormat : public ::testing::TestWithParam<LineCase> {};

TEST_P(LaunchLineFormat, WritesLocalTimeElapsedAndMessageVerbatim)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 15, 2, 417), Qt::LocalTime);
    EXPECT_EQ(formatLine(when, GetParam().elapsedMs, QString::fromUtf8(GetParam().message)).toStdString(),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LaunchLineFormat,
    ::testing::Values(LineCase{.name = "stage",
                               .elapsedMs = 12.3,
                               .message = "stage: \xe2\x80\xa6",
                               .expected = "2026-03-04 09:15:02.417 [+   12.3ms] stage: \xe2\x80\xa6\n"},
                      LineCase{.name = "zero",
                               .elapsedMs = 0,
                               .message = "x",
                               .expected = "2026-03-04 09:15:02.417 [+    0.0ms] x\n"},
                      LineCase{.name = "sevenWide",
                               .elapsedMs = 12345.6,
                               .message = "x",
                               .expected = "2026-03-04 09:15:02.417 [+12345.6ms] x\n"},
                      LineCase{.name = "widens",
                               .elapsedMs = 123456.7,
                               .message = "x",
                               .expected = "2026-03-04 09:15:02.417 [+123456.7ms] x\n"},
                      LineCase{.name = "rounds",
                               .elapsedMs = 0.06,
                               .message = "x",
                               .expected = "2026-03-04 09:15:02.417 [+    0.1ms] x\n"},
                      LineCase{.name = "percent",
                               .elapsedMs = 1,
                               .message = "100% %d %@ %s %n",
                               .expected = "2026-03-04 09:15:02.417 [+    1.0ms] 100% %d %@ %s %n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchLogTest, BeforeBeginLinesGoToStandardErrorOnlyAndCountFromSystemStart)
{
    LaunchDiagnostics::log(QStringLiteral("early line"));
    EXPECT_FALSE(QFile::exists(logPath()));
    const QString err = QString::fromUtf8(m_stderr.text());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\[\\+ *([0-9.]+)ms\\] early line\\n")).match(err);
    ASSERT_TRUE(match.hasMatch()) << err.toStdString();
    bool ok = false;
    const double systemUptime = TestSupport::readFile(QStringLiteral("/proc/uptime")).split(' ').value(0).toDouble(&ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(match.captured(1).toDouble() / 1000.0, systemUptime, 5.0);
}

TEST_F(LaunchLogTest, FirstStartCreatesPrivateFolderAndFile)
{
    ASSERT_FALSE(QFileInfo::exists(logsFolder()));
    LaunchDiagnostics::begin();
    EXPECT_EQ(LaunchDiagnostics::directory().toLocalFile(), logsFolder());
    EXPECT_EQ(LaunchDiagnostics::logURL().toLocalFile(), logPath());
    const QFileInfo folder(logsFolder());
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(fileMode(logsFolder()), 0700);
    const QFileInfo file(logPath());
    ASSERT_TRUE(file.isFile());
    EXPECT_EQ(fileMode(logPath()), 0600);
    // The header is the first thing in the new file.
    EXPECT_TRUE(logText().startsWith(QByteArray("\n" + QByteArray(78, '=') + "\n")));
}

TEST_F(LaunchLogTest, AnOlderWorldReadableLogBecomesPrivate)
{
    ASSERT_TRUE(TestSupport::writeFile(logPath(), "old\n"));
    QFile::setPermissions(logPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                         QFileDevice::ReadGroup);
    LaunchDiagnostics::begin();
    EXPECT_EQ(fileMode(logPath()), 0600);
    EXPECT_TRUE(logText().startsWith("old\n\n===="));
}

struct RotationCase {
    const char* name;
    qint64 size;
    bool rotated;
};
void PrintTo(const RotationCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaunchLogRotation : public LaunchLogTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(LaunchLogRotation, RotatesOnlyAboveOneMebibyteAndReplacesThePreviousGeneration)
{
    const QByteArray old(GetParam().size, 'o');
    ASSERT_TRUE(TestSupport::writeFile(logPath(), old));
    ASSERT_TRUE(TestSupport::writeFile(logsFolder() + "/launch.log.1", "older generation\n"));
    LaunchDiagnostics::begin();
    const QByteArray current = logText();
    const QByteArray previous = TestSupport::readFile(logsFolder() + "/launch.log.1");
    if (GetParam().rotated) {
        EXPECT_EQ(previous, old);
        EXPECT_TRUE(current.startsWith(QByteArray("\n" + QByteArray(78, '='))));
        EXPECT_EQ(fileMode(logsFolder() + "/launch.log.1"), 0600);
    } else {
        EXPECT_EQ(previous, QByteArray("older generation\n"));
        EXPECT_TRUE(current.startsWith(QByteArray(old + "\n" + QByteArray(78, '='))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LaunchLogRotation,
    ::testing::Values(RotationCase{.name = "exactlyOneMebibyte", .size = 1048576, .rotated = false},
                      RotationCase{.name = "oneByteMore", .size = 1048577, .rotated = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchLogTest, BudgetEndsTheFileWithOneMarkerAndLaterLinesReachStandardErrorOnly)
{
    LaunchDiagnostics::begin();
    const QString chunk(65536, QLatin1Char('x'));
    int written = 0;
    while (QFileInfo(logPath()).size() < LaunchDiagnostics::sessionByteBudget) {
        LaunchDiagnostics::log(QStringLiteral("line %1 ").arg(written++) + chunk);
        ASSERT_LT(written, 200);
    }
    const QByteArray marker(LaunchDiagnostics::budgetMarker);
    QByteArray text = logText();
    ASSERT_TRUE(text.endsWith(marker));
    // The line that reached the budget is written whole, just before the marker.
    const QByteArray beforeMarker = text.left(text.size() - marker.size());
    EXPECT_TRUE(beforeMarker.endsWith(QByteArray(chunk.toUtf8() + "\n")));
    EXPECT_TRUE(beforeMarker.contains(QStringLiteral("] line %1 ").arg(written - 1).toUtf8()));
    EXPECT_GE(beforeMarker.size(), LaunchDiagnostics::sessionByteBudget);
    EXPECT_LT(beforeMarker.size() - LaunchDiagnostics::sessionByteBudget, chunk.size() + 100);

    LaunchDiagnostics::log(QStringLiteral("after the budget"));
    LaunchDiagnostics::stage(QStringLiteral("late stage"));
    EXPECT_EQ(logText(), text);
    EXPECT_EQ(logText().count(marker), 1);
    EXPECT_TRUE(m_stderr.text().contains("] after the budget\n"));
    EXPECT_TRUE(m_stderr.text().contains("] stage: late stage  (previous begin took "));

    // The next run rotates the large file away and starts counting at zero.
    LaunchDiagnostics::Testing::reset();
    LaunchDiagnostics::begin();
    LaunchDiagnostics::log(QStringLiteral("next run"));
    EXPECT_EQ(TestSupport::readFile(logsFolder() + "/launch.log.1"), text);
    EXPECT_TRUE(logText().contains("] next run\n"));
    EXPECT_LT(logText().size(), 64 * 1024);
}

TEST_F(LaunchLogTest, WhileTheFileTakesLinesOnlyFailuresReachTheTerminal)
{
    LaunchDiagnostics::begin();
    LaunchDiagnostics::log(QStringLiteral("board"), QStringLiteral("restored 3 sticker(s) at 100%"));
    LaunchDiagnostics::stage(QStringLiteral("quiet stage"));
    LaunchDiagnostics::step(QStringLiteral("quiet step"), [] {});
    EXPECT_TRUE(logText().contains("ms] [board] restored 3 sticker(s) at 100%\n"));
    EXPECT_TRUE(logText().contains("ms] stage: quiet stage"));
    EXPECT_EQ(m_stderr.text(), QByteArray()) << m_stderr.text().toStdString();

    EXPECT_THROW(LaunchDiagnostics::step(QStringLiteral("failing step"), [] { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    const QByteArray err = m_stderr.text();
    EXPECT_TRUE(err.contains("ms]   FAIL failing step (")) << err.toStdString();
    EXPECT_TRUE(err.contains("std::runtime_error: boom")) << err.toStdString();
    // The terminal receives the failure as the file has it, and nothing else.
    EXPECT_TRUE(logText().endsWith(err)) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1);
}

TEST(LaunchDescribe, NamesTypeDescriptionDomainAndCode)
{
    EXPECT_EQ(LaunchDiagnostics::describe(std::runtime_error("boom")),
              QStringLiteral("std::runtime_error: boom [domain=std::runtime_error code=0]"));
    EXPECT_EQ(LaunchDiagnostics::describe(
                  std::system_error(std::make_error_code(std::errc::permission_denied), "open")),
              QStringLiteral("std::system_error: open: Permission denied [domain=generic code=13]"));

    const std::filesystem::filesystem_error fsError("copy", "/a b", "/c",
                                                    std::make_error_code(std::errc::no_such_file_or_directory));
    const QString text = LaunchDiagnostics::describe(fsError);
    EXPECT_TRUE(text.contains(QStringLiteral("filesystem_error: filesystem error: copy: No such file or directory")))
        << text.toStdString();
    EXPECT_TRUE(
        text.endsWith(QStringLiteral(" [domain=generic code=2] userInfo=[\"path1\": \"/a b\", \"path2\": \"/c\"]")))
        << text.toStdString();
}

TEST(LaunchDescribe, CurrentExceptionOfAnyType)
{
    try {
        throw 42;
    } catch (...) {
        EXPECT_EQ(LaunchDiagnostics::describeCurrentException(),
                  QStringLiteral("int: (not a std::exception) [domain=int code=0]"));
    }
    try {
        throw std::out_of_range("index 7");
    } catch (...) {
        EXPECT_EQ(LaunchDiagnostics::describeCurrentException(),
                  QStringLiteral("std::out_of_range: index 7 [domain=std::out_of_range code=0]"));
    }
}

TEST(NebrikLogRunningApp, DescribesTheRecordWithPlaceholders)
{
    EXPECT_EQ(NebrikLog::runningAppDescription(std::nullopt), QStringLiteral("nil"));
    Platform::RunningApplication app;
    app.processIdentifier = 4242;
    EXPECT_EQ(NebrikLog::runningAppDescription(app), QStringLiteral("? (?) pid=4242 active=false terminated=false"));
    app.localizedName = QStringLiteral("Text Editor");
    app.bundleIdentifier = QStringLiteral("org.gnome.TextEditor");
    app.isActive = true;
    app.isTerminated = true;
    EXPECT_EQ(NebrikLog::runningAppDescription(app),
              QStringLiteral("Text Editor (org.gnome.TextEditor) pid=4242 active=true terminated=true"));
}

}  // namespace
