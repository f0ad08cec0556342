// The translation log's writing path: translation.log within the per-process
// budget, one session header per opening, and standard error for warnings
// only, whatever the budget.
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Build/BuildInfo.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Shared/System/LaunchLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace NebrikShared;

namespace {

class TranslationLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TranslationDiagnostics::Testing::reset();
        Platform::Scheduler::setSharedForTesting(&m_clock);
    }
    void TearDown() override
    {
        TranslationDiagnostics::Testing::reset();
        Platform::Scheduler::setSharedForTesting(nullptr);
        Platform::MainBundle::setVersionForTesting(Platform::BuildInfo::version(), Platform::BuildInfo::buildNumber());
    }

    QString logPath() const { return m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/translation.log"); }
    QByteArray logText() const { return TestSupport::readFile(logPath()); }
    // The file's bytes that count against the budget: everything but headers.
    static qint64 countedBytes(const QByteArray& text)
    {
        qint64 total = 0;
        for (const QByteArray& line : text.split('\n'))
            if (!line.isEmpty() && !line.startsWith("=== session "))
                total += line.size() + 1;
        return total;
    }
    // A message whose file line ("HH:mm:ss.SSS " + message + "\n") is exactly n bytes.
    static QString messageForLine(qint64 n) { return QString(int(n - 14), QLatin1Char('m')); }

    TestSupport::ScopedHome m_home;
    StandardErrorCapture m_stderr;
    Platform::ManualScheduler m_clock{QDateTime(QDate(2026, 3, 4), QTime(8, 15, 2, 417), Qt::LocalTime)};
};

TEST_F(TranslationLogTest, NewFileStartsWithAnEmptyLineAndTheSessionHeader)
{
    Platform::MainBundle::setVersionForTesting(QStringLiteral("1.4.2"), QStringLiteral("87"));
    TranslationDiagnostics::write(QStringLiteral("note  ocr queue=3ms perform=120ms at 100%"));
    TranslationDiagnostics::write(QStringLiteral("second"));
    const QString iso = m_clock.now().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    EXPECT_EQ(QString::fromUtf8(logText()),
              QStringLiteral("\n=== session ") + iso +
                  QStringLiteral(" Stikto 1.4.2 (87) ===\n"
                                 "08:15:02.417 note  ocr queue=3ms perform=120ms at 100%\n"
                                 "08:15:02.417 second\n"));
    // Nothing went wrong: the terminal hears nothing.
    EXPECT_EQ(m_stderr.text(), QByteArray());
    EXPECT_EQ(fileMode(logPath()), 0600);
    EXPECT_EQ(TranslationDiagnostics::logURL().toLocalFile(), logPath());
}

TEST_F(TranslationLogTest, EachProcessAppendsItsOwnHeaderWithDashesForAMissingVersion)
{
    ASSERT_TRUE(TestSupport::writeFile(logPath(), "earlier process\n"));
    Platform::MainBundle::setVersionForTesting(std::nullopt, std::nullopt);
    TranslationDiagnostics::write(QStringLiteral("line"));
    EXPECT_TRUE(logText().startsWith("earlier process\n\n=== session "));
    EXPECT_TRUE(logText().contains(" Stikto \xe2\x80\x94 (\xe2\x80\x94) ===\n08:15:02.417 line\n"));
}

struct BudgetCase {
    const char* name;
    qint64 firstLine;   // bytes of a first line
    qint64 secondLine;  // bytes of the line that is tried next
    bool secondAppended;
};
void PrintTo(const BudgetCase& c, std::ostream* os)
{
    *os << c.name;
}

class TranslationLogBudget : public TranslationLogTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(TranslationLogBudget, SkipsWholeLinesThatDoNotFitAndKeepsLaterOnesThatDo)
{
    TranslationDiagnostics::writeWarning(messageForLine(GetParam().firstLine));
    TranslationDiagnostics::writeWarning(QStringLiteral("X") + messageForLine(GetParam().secondLine - 1));
    const QByteArray text = logText();
    EXPECT_EQ(text.contains("X"), GetParam().secondAppended);
    const qint64 expected = GetParam().firstLine + (GetParam().secondAppended ? GetParam().secondLine : 0);
    EXPECT_EQ(countedBytes(text), expected);
    // Standard error gets both warnings, whatever the budget.
    EXPECT_EQ(m_stderr.text().count("[Nebrik][Translate] "), 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, TranslationLogBudget,
                         ::testing::Values(BudgetCase{.name = "reachesExactly",
                                                      .firstLine = TranslationDiagnostics::byteBudget - 20,
                                                      .secondLine = 20,
                                                      .secondAppended = true},
                                           BudgetCase{.name = "oneByteMore",
                                                      .firstLine = TranslationDiagnostics::byteBudget - 20,
                                                      .secondLine = 21,
                                                      .secondAppended = false},
                                           BudgetCase{.name = "headerNotCounted",
                                                      .firstLine = TranslationDiagnostics::byteBudget - 100,
                                                      .secondLine = 100,
                                                      .secondAppended = true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TranslationLogTest, AfterASkippedLineAShorterOneStillFits)
{
    TranslationDiagnostics::writeWarning(messageForLine(TranslationDiagnostics::byteBudget - 20));
    TranslationDiagnostics::writeWarning(QStringLiteral("A") + messageForLine(29));
    TranslationDiagnostics::writeWarning(QStringLiteral("B") + messageForLine(19));
    TranslationDiagnostics::writeWarning(QStringLiteral("C") + messageForLine(14));
    const QByteArray text = logText();
    EXPECT_FALSE(text.contains('A'));
    EXPECT_TRUE(text.contains('B'));
    EXPECT_FALSE(text.contains('C'));
    EXPECT_EQ(countedBytes(text), TranslationDiagnostics::byteBudget);
    EXPECT_EQ(m_stderr.text().count("[Nebrik][Translate] "), 4);
}

TEST_F(TranslationLogTest, UnusableFolderStillCountsTheBudgetAndRetriesLater)
{
    // A file where the state folder should be: nothing can be created under it.
    const QString blocker = m_home.stateHome() + QStringLiteral("/app.nebrik.stikto");
    ASSERT_TRUE(TestSupport::writeFile(blocker, "not a folder"));
    TranslationDiagnostics::writeWarning(QStringLiteral("A") + messageForLine(TranslationDiagnostics::byteBudget - 41));
    EXPECT_TRUE(m_stderr.text().startsWith("[Nebrik][Translate] A"));
    EXPECT_FALSE(QFile::exists(logPath()));

    ASSERT_TRUE(QFile::remove(blocker));
    TranslationDiagnostics::write(QStringLiteral("B") + messageForLine(40));
    EXPECT_FALSE(QFile::exists(logPath()));
    TranslationDiagnostics::write(QStringLiteral("C") + messageForLine(39));
    const QByteArray text = logText();
    EXPECT_TRUE(text.startsWith("\n=== session "));
    EXPECT_EQ(countedBytes(text), 40);
    EXPECT_TRUE(text.endsWith(QByteArray("C" + QByteArray(39 - 14, 'm') + "\n")));
}

TEST_F(TranslationLogTest, ALargeLogIsRotatedWhenFirstOpened)
{
    const QByteArray old(TranslationDiagnostics::rotationThreshold + 1, 'o');
    ASSERT_TRUE(TestSupport::writeFile(logPath(), old));
    ASSERT_TRUE(TestSupport::writeFile(logPath() + ".1", "older generation\n"));
    ::chmod(QFile::encodeName(logPath()).constData(), 0644);
    TranslationDiagnostics::write(QStringLiteral("first"));
    TranslationDiagnostics::write(QStringLiteral("second"));
    EXPECT_EQ(TestSupport::readFile(logPath() + ".1"), old);
    EXPECT_EQ(fileMode(logPath() + ".1"), 0600);
    EXPECT_TRUE(logText().startsWith("\n=== session "));
    EXPECT_TRUE(logText().endsWith(" first\n08:15:02.417 second\n"));

    // At the threshold exactly it stays.
    TranslationDiagnostics::Testing::reset();
    const QByteArray atThreshold(TranslationDiagnostics::rotationThreshold, 'k');
    ASSERT_TRUE(TestSupport::writeFile(logPath(), atThreshold));
    TranslationDiagnostics::write(QStringLiteral("third"));
    EXPECT_TRUE(logText().startsWith(QByteArray(atThreshold + "\n=== session ")));
    EXPECT_EQ(TestSupport::readFile(logPath() + ".1"), old);
}

TEST_F(TranslationLogTest, ALinkOrFifoAtTheLogsPlaceIsMovedAside)
{
    const QString target = m_home.path() + QStringLiteral("/precious.txt");
    const QByteArray precious(TranslationDiagnostics::rotationThreshold + 10, 'p');
    ASSERT_TRUE(TestSupport::writeFile(target, precious));
    ::chmod(QFile::encodeName(target).constData(), 0644);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logPath()).absolutePath()));
    for (const QString& kind : {QStringLiteral("link"), QStringLiteral("fifo")}) {
        SCOPED_TRACE(kind.toStdString());
        TranslationDiagnostics::Testing::reset();
        QFile::remove(logPath());
        ASSERT_TRUE(kind == "link" ? QFile::link(target, logPath()) : TestSupport::makeFifo(logPath()));
        EXPECT_TRUE(TestSupport::finishesWithoutBlocking(logPath(), [] {
            TranslationDiagnostics::write(QStringLiteral("line"));
        })) << "the log waited on a FIFO";
        EXPECT_EQ(TestSupport::entryKind(logPath()), "file");
        EXPECT_TRUE(logText().contains(" was no regular file of this user; moved aside to "));
        EXPECT_TRUE(logText().endsWith(" line\n"));
        EXPECT_EQ(TestSupport::entryKind(logPath() + ".1"), "missing");
    }
    const QStringList aside = TestSupport::movedAside(logPath());
    ASSERT_EQ(aside.size(), 2);
    EXPECT_EQ(TestSupport::readFile(target), precious);
    EXPECT_EQ(fileMode(target), 0644);
}

TEST_F(TranslationLogTest, ALogThatCannotBeOpenedIsSaidOnceOnStandardError)
{
    TestSupport::ScopedEnvironment env;
    for (const char* name : {"HOME", "XDG_STATE_HOME"})
        env.set(name, std::nullopt);
    for (int i = 0; i < 3; ++i)
        TranslationDiagnostics::writeWarning(QStringLiteral("line %1").arg(i));
    const QByteArray err = m_stderr.text();
    EXPECT_EQ(err.count("translation log unavailable"), 1) << err.toStdString();
    EXPECT_EQ(err.count("[Nebrik][Translate] line "), 3);
    EXPECT_EQ(TranslationDiagnostics::logURL(), QUrl());
}

}  // namespace

TEST_F(TranslationLogTest, KeysAndHeaderCredentialsNeverReachTheFileOrStandardError)
{
    TranslationDiagnostics::registerSecret(QStringLiteral("sk-abc"));
    // A longer key that contains a shorter one is cut whole.
    TranslationDiagnostics::registerSecret(QStringLiteral("sk-abcdef-long"));
    TranslationDiagnostics::registerSecret(QString());
    const std::pair<QString, QString> cases[] = {
        {"key sk-abc in a sentence", "key [redacted] in a sentence"},
        {"long sk-abcdef-long!", "long [redacted]!"},
        {"Authorization: Bearer eyJhbGciOi.x-y_z", "Authorization: Bearer [redacted]"},
        {"authorization: bearer tok123, next", "authorization: bearer [redacted], next"},
        {"Authorization: DeepL-Auth-Key 1234-abcd:fx", "Authorization: DeepL-Auth-Key [redacted]"},
        {"x-api-key: sk-ant-999 other", "x-api-key: [redacted] other"},
        {"X-Api-Key=sk-ant-999;", "X-Api-Key=[redacted];"},
        {"{\"x-api-key\":\"sk-ant-999\",\"n\":1}", "{\"x-api-key\":\"[redacted]\",\"n\":1}"},
        {"Bearer sk-abc", "Bearer [redacted]"},
        {"nothing secret here", "nothing secret here"},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(TranslationDiagnostics::redacted(message), expected) << message.toStdString();

    TranslationDiagnostics::warn(QStringLiteral("cloud.http 401 sk-abcdef-long x-api-key: sk-ant-999"));
    const QByteArray file = logText();
    const QByteArray error = m_stderr.text();
    EXPECT_TRUE(file.contains("note  cloud.http 401 [redacted] x-api-key: [redacted]\n")) << file.toStdString();
    EXPECT_TRUE(error.contains("note  cloud.http 401 [redacted] x-api-key: [redacted]\n")) << error.toStdString();
    for (const QByteArray& text : {file, error}) {
        EXPECT_FALSE(text.contains("sk-abc"));
        EXPECT_FALSE(text.contains("sk-ant-999"));
    }
}
