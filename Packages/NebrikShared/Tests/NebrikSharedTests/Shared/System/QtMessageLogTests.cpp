// Qt's messages in the launch log: the line of each message, control characters
// made visible, and the installed handler taking messages of Qt itself, of our
// categories and of other threads into the log.
#include "Shared/System/LaunchLogFixture.h"

#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/System/LogCategory.h"

#include <QObject>
#include <QThread>
#include <memory>

using namespace NebrikShared;

namespace {

struct EscapeCase {
    const char* name;
    QString text;
    QString expected;
};
using TestSupport::PrintTo;

class ControlCharacters : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ControlCharacters, BecomeVisibleAndTheRestStaysAsItIs)
{
    EXPECT_EQ(LaunchDiagnostics::escapeControlCharacters(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ControlCharacters,
    ::testing::Values(
        EscapeCase{.name = "plain",
                   .text = u"QXcbConnection: XCB error: 3 (BadWindow)"_qs,
                   .expected = u"QXcbConnection: XCB error: 3 (BadWindow)"_qs},
        EscapeCase{.name = "lineBreaks",
                   .text = u"first\nsecond\r\nthird"_qs,
                   .expected = u"first\\nsecond\\r\\nthird"_qs},
        EscapeCase{.name = "tab", .text = u"styles:\tFusion"_qs, .expected = u"styles:\\tFusion"_qs},
        // A backslash is doubled, so that an escape in the log is never ambiguous.
        EscapeCase{.name = "backslash",
                   .text = u"C:\\n is not a line break"_qs,
                   .expected = u"C:\\\\n is not a line break"_qs},
        EscapeCase{.name = "terminalEscape", .text = u"\x1b[31mred\x1b[0m"_qs, .expected = u"\\x1b[31mred\\x1b[0m"_qs},
        EscapeCase{.name = "nulAndBell", .text = QString(QChar(0)) + u"\a"_qs, .expected = u"\\x00\\x07"_qs},
        EscapeCase{.name = "deleteAndC1", .text = u"\x7f\u0085\u009b"_qs, .expected = u"\\x7f\\x85\\x9b"_qs},
        EscapeCase{.name = "separators", .text = u"a\u2028b\u2029c"_qs, .expected = u"a\\u2028b\\u2029c"_qs},
        EscapeCase{.name = "otherScripts", .text = u"Grüße — 日本語 😀"_qs, .expected = u"Grüße — 日本語 😀"_qs},
        EscapeCase{.name = "empty", .text = QString(), .expected = QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtMessageLine, NamesTheCategoryAndTheLevel)
{
    EXPECT_EQ(LaunchDiagnostics::qtMessageLine(QtWarningMsg, "qt.qpa.xcb", u"no\nscreen"_qs),
              u"[qt.qpa.xcb] warning: no\\nscreen"_qs);
    EXPECT_EQ(LaunchDiagnostics::qtMessageLine(QtCriticalMsg, "default", u"x"_qs), u"[default] critical: x"_qs);
    EXPECT_EQ(LaunchDiagnostics::qtMessageLine(QtInfoMsg, nullptr, u"x"_qs), u"[default] info: x"_qs);
    EXPECT_EQ(LaunchDiagnostics::qtMessageLine(QtDebugMsg, "stikto.shared", u"x"_qs), u"[stikto.shared] debug: x"_qs);
    EXPECT_EQ(LaunchDiagnostics::qtMessageLine(QtFatalMsg, "stikto.app", u"x"_qs), u"[stikto.app] fatal: x"_qs);
}

class QtMessageLogTest : public LaunchLogTest {
protected:
    void SetUp() override
    {
        LaunchLogTest::SetUp();
        LaunchDiagnostics::begin();
        m_previous = LaunchDiagnostics::installQtMessageHandler();
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        LaunchLogTest::TearDown();
    }

    QtMessageHandler m_previous = nullptr;
};

TEST_F(QtMessageLogTest, QtsOwnWarningsAndOurCategoriesReachTheLogAsOneLineEach)
{
    // Qt's own warning, raised inside Qt.
    QObject::connect(nullptr, &QObject::destroyed, [] {});
    qCWarning(lcShared).noquote() << "settings file" << u"evil\nname\x1b[2J"_qs;
    qCInfo(Platform::lcPlatform, "defaults: moved aside");
    // Debug lines of our categories are off unless turned on.
    qCDebug(lcShared, "not shown");

    const QStringList lines = messages();
    const auto has = [&](const QString& text) { return lines.contains(text); };
    EXPECT_TRUE(
        has(u"[qt.core.qobject.connect] warning: QObject::connect(QObject, Unknown): invalid nullptr parameter"_qs))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(has(u"[stikto.shared] warning: settings file evil\\nname\\x1b[2J"_qs))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(has(u"[stikto.platform] info: defaults: moved aside"_qs)) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(QString::fromUtf8(logText()).contains(u"not shown"_qs));
    // The terminal gets the warnings, not the informational lines.
    const QString err = QString::fromUtf8(m_stderr.text());
    EXPECT_TRUE(err.contains(u"[stikto.shared] warning: settings file evil\\nname\\x1b[2J\n"_qs)) << err.toStdString();
    EXPECT_FALSE(err.contains(u"moved aside"_qs)) << err.toStdString();
}

TEST_F(QtMessageLogTest, MessagesFromOtherThreadsArriveWhole)
{
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                qCWarning(lcShared, "worker %d message %d\nsecond half", t, i);
        }));
    for (auto& worker : workers)
        worker->start();
    for (auto& worker : workers)
        ASSERT_TRUE(worker->wait(10000));

    int whole = 0;
    for (const QString& line : messages())
        if (line.startsWith(u"[stikto.shared] warning: worker "_qs) && line.endsWith(u"\\nsecond half"_qs))
            ++whole;
    EXPECT_EQ(whole, threads * perThread);
    EXPECT_FALSE(QString::fromUtf8(logText()).contains(u"\nsecond half"_qs));
}

}  // namespace
