// The highlighter's limits (counted in characters, not UTF-16 units), the colours
// it hands back, and its threads: deep stacks, at most four at once, the rest in
// order, results only on the main thread and only while the asker lives.
#include "NebrikCodeHighlight/CodeHighlighter.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTextCharFormat>
#include <QThread>
#include <TestSupport/TestSupport.h>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikCodeHighlight;
namespace CH = NebrikCodeHighlight::CodeHighlighter;

namespace {

// Collects breadcrumbs from whichever thread leaves them.
struct BreadcrumbLog {
    QMutex mutex;
    QStringList lines;
    QList<uint> stackSizes;
    QStringList threadNames;

    BreadcrumbLog()
    {
        CH::setBreadcrumb([this](const QString& text) {
            QMutexLocker lock(&mutex);
            lines.append(text);
            stackSizes.append(QThread::currentThread()->stackSize());
            threadNames.append(QThread::currentThread()->objectName());
        });
    }
    ~BreadcrumbLog() { CH::setBreadcrumb({}); }
    QString last()
    {
        QMutexLocker lock(&mutex);
        return lines.isEmpty() ? QString() : lines.last();
    }
};

QString blanksEvery(QChar c, int total, int every)
{
    QString s;
    for (int i = 0; i < total; ++i) {
        if (i > 0 && i % every == 0)
            s += u' ';
        s += c;
    }
    return s;
}

struct LimitCase {
    const char* name;
    QString code;
    bool highlighted;
    QString breadcrumb;  // the last breadcrumb when refused
};
using TestSupport::PrintTo;

class CodeHighlighterLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(CodeHighlighterLimits, RefusesOnlyOverALimit)
{
    BreadcrumbLog log;
    const LimitCase& c = GetParam();
    const auto result = CH::highlight(c.code, false);
    EXPECT_EQ(result.has_value(), c.highlighted);
    if (!c.highlighted)
        EXPECT_EQ(log.last(), c.breadcrumb);
    else
        EXPECT_EQ(log.last(), u"highlighting code done"_qs);
}

const QString emojiPairs = QString(u"😀 "_qs).repeated(50000);
const QString ident2048 = QString(u"a"_qs).repeated(2048);

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeHighlighterLimits,
    testing::Values(LimitCase{.name = "empty", .code = QString(), .highlighted = true, .breadcrumb = {}},
                    LimitCase{.name = "exactly 100000 characters",
                              .code = QString(u"a "_qs).repeated(50000),
                              .highlighted = true,
                              .breadcrumb = {}},
                    LimitCase{.name = "100001 characters",
                              .code = QString(u"a "_qs).repeated(50000) + u"b"_qs,
                              .highlighted = false,
                              .breadcrumb = u"highlight skipped (too long: 100001 chars)"_qs},
                    LimitCase{.name = "100000 emoji characters in 150000 units",
                              .code = emojiPairs,
                              .highlighted = true,
                              .breadcrumb = {}},
                    LimitCase{.name = "2049 '=' in a row",
                              .code = QString(2049, u'='),
                              .highlighted = false,
                              .breadcrumb = u"highlight skipped (run 2049)"_qs},
                    LimitCase{.name = "2049 '=' split by blanks",
                              .code = blanksEvery(u'=', 2049, 1000),
                              .highlighted = true,
                              .breadcrumb = {}},
                    LimitCase{.name = "3000 blanks",
                              .code = QString(3000, u' '),
                              .highlighted = false,
                              .breadcrumb = u"highlight skipped (run 3000)"_qs},
                    LimitCase{.name = "2048-character name", .code = ident2048, .highlighted = true, .breadcrumb = {}},
                    LimitCase{.name = "2048-character name and its newline",
                              .code = ident2048 + u"\n"_qs,
                              .highlighted = false,
                              .breadcrumb = u"highlight skipped (run 2049)"_qs},
                    LimitCase{.name = "CR LF is one character",
                              .code = ident2048.left(2047) + u"\r\n"_qs,
                              .highlighted = true,
                              .breadcrumb = {}},
                    LimitCase{.name = "combining accents join their letter",
                              .code = QString(u"e\u0301"_qs).repeated(2048),
                              .highlighted = true,
                              .breadcrumb = {}}));

TEST(CodeHighlighter, SegmentRunsOfSmallTexts)
{
    struct Row {
        QString text;
        qsizetype run;
    };
    for (const Row& row : {Row{u"let x = 1"_qs, 4}, Row{u""_qs, 0}, Row{u"   x"_qs, 3}, Row{u"a==b"_qs, 2},
                           Row{u"foo(bar)"_qs, 3}, Row{u"_x#@$\"y"_qs, 7}, Row{u"ab\n\n\ncd"_qs, 5}})
        EXPECT_EQ(CH::longestSegmentRun(row.text), row.run) << row.text.toStdString();
}

TEST(CodeHighlighter, ColoursEveryUnitByKindAndOnlyColoursDifferBetweenAppearances)
{
    const QString code = u"let s = \"x\" // n\nfoo.bar(0x1F)"_qs;
    const auto light = CH::highlight(code, false);
    const auto dark = CH::highlight(code, true);
    ASSERT_TRUE(light && dark);
    ASSERT_EQ(light->size(), dark->size());
    const CodePalette lp = CodePalette::light();
    QList<QColor> perUnit(code.size());
    qsizetype end = 0;
    for (qsizetype k = 0; k < light->size(); ++k) {
        const auto& l = (*light)[k];
        const auto& d = (*dark)[k];
        EXPECT_EQ(l.start, end);
        EXPECT_EQ(l.start, d.start);
        EXPECT_EQ(l.length, d.length);
        EXPECT_NE(l.format.foreground().color(), d.format.foreground().color());
        for (int i = l.start; i < l.start + l.length; ++i)
            perUnit[i] = l.format.foreground().color();
        end = l.start + l.length;
    }
    EXPECT_EQ(end, code.size());
    EXPECT_EQ(perUnit[code.indexOf(u"let")], lp.keyword);
    EXPECT_EQ(perUnit[code.indexOf(u"\"x\"")], lp.string);
    EXPECT_EQ(perUnit[code.indexOf(u"// n")], lp.comment);
    EXPECT_EQ(perUnit[code.indexOf(u"bar")], lp.call);
    EXPECT_EQ(perUnit[code.indexOf(u"0x1F")], lp.number);
    EXPECT_EQ(perUnit[code.indexOf(u"foo")], lp.plainText);
    EXPECT_EQ(perUnit[code.indexOf(u"=")], lp.plainText);
}

TEST(CodeHighlighter, RunsOnDeepStackThreadsAtMostFourAtATimeAndDeliversOnTheMainThread)
{
    BreadcrumbLog log;
    auto context = std::make_unique<QObject>();
    // Large enough to keep four threads busy while the rest are asked for.
    const QString code = QString(u"let value = compute(1_000) // note\n"_qs).repeated(2800);
    QList<int> order;
    int peakRunning = 0;
    bool offMainThread = false;
    for (int i = 0; i < 10; ++i) {
        CH::highlighted(code, i % 2 == 1, context.get(), [&, i](std::optional<CH::Highlighted> result) {
            offMainThread = offMainThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            EXPECT_TRUE(result.has_value());
            // One waiting request starts for each that finishes, never more.
            EXPECT_EQ(CH::queuedCount(), std::max(0, 6 - int(order.size())));
            EXPECT_LE(CH::runningCount(), CH::maxThreadsInFlight);
            order.append(i);
        });
        peakRunning = std::max(peakRunning, CH::runningCount());
    }
    EXPECT_EQ(peakRunning, CH::maxThreadsInFlight);
    EXPECT_EQ(CH::queuedCount(), 6);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return order.size() == 10; }, 60000));
    EXPECT_FALSE(offMainThread);
    QMutexLocker lock(&log.mutex);
    ASSERT_FALSE(log.stackSizes.isEmpty());
    for (qsizetype k = 0; k < log.stackSizes.size(); ++k) {
        EXPECT_EQ(log.stackSizes[k], CH::deepStackSize);
        EXPECT_EQ(log.threadNames[k], u"app.nebrik.code-highlight"_qs);
    }
}

TEST(CodeHighlighter, AskerGoneMeansNoCompletionAndNoThreadForWaitingRequests)
{
    auto busy = std::make_unique<QObject>();
    auto leaving = std::make_unique<QObject>();
    const QString code = QString(u"func f() { return 1 }\n"_qs).repeated(4000);
    int busyDone = 0;
    int leavingDone = 0;
    for (int i = 0; i < CH::maxThreadsInFlight; ++i)
        CH::highlighted(code, false, busy.get(), [&](auto) { ++busyDone; });
    for (int i = 0; i < 3; ++i)
        CH::highlighted(code, false, leaving.get(), [&](auto) { ++leavingDone; });
    EXPECT_EQ(CH::queuedCount(), 3);
    leaving.reset();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return busyDone == CH::maxThreadsInFlight; }, 60000));
    ASSERT_TRUE(TestSupport::waitUntil([] { return CH::runningCount() == 0 && CH::queuedCount() == 0; }, 60000));
    EXPECT_EQ(leavingDone, 0);
}

}  // namespace
