// The clipboard as a pasteboard on the virtual desktop, against xclip.
#include "Platform/Pasteboard/Pasteboard.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using Platform::Pasteboard;
using Platform::PasteboardRepresentation;
using TestSupport::run;
using TestSupport::waitUntil;

namespace Platform {
void PrintTo(const PasteboardRepresentation& rep, std::ostream* os)
{
    *os << rep.mimeType.toStdString() << ": " << rep.data.left(40).toStdString();
}
}  // namespace Platform

namespace {

void settle(int ms = 400)
{
    QElapsedTimer timer;
    timer.start();
    waitUntil([&] { return timer.elapsed() >= ms; }, ms + 100);
}

void xclipIn(const QString& type, const QByteArray& data)
{
    const auto result = TestSupport::runServing("xclip", {"-selection", "clipboard", "-t", type, "-i"}, 10000, data);
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
}

QByteArray xclipOut(const QString& type)
{
    const auto result = TestSupport::runServing("xclip", {"-selection", "clipboard", "-t", type, "-o"});
    EXPECT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
    return result.out;
}

QByteArray pngBytes()
{
    return TestSupport::filledPng({7, 5}, QColor(20, 120, 220, 200), QImage::Format_ARGB32);
}

// Waits for the next change and checks that no second one follows.
void expectOneChangeAfter(Pasteboard& board, qint64 before)
{
    EXPECT_TRUE(waitUntil([&] { return board.changeCount() > before; }));
    settle();
    EXPECT_EQ(board.changeCount(), before + 1);
}

}  // namespace

TEST(PasteboardScenario, TextAndImagesCopiedElsewhereAreReadAsRepresentations)
{
    Pasteboard& board = Pasteboard::general();
    qint64 count = board.changeCount();

    xclipIn("UTF8_STRING", "héllo wörld");
    expectOneChangeAfter(board, count);
    const auto text = board.representations();
    EXPECT_TRUE(text.contains(PasteboardRepresentation{"text/plain", "héllo wörld"}))
        << board.types().join(", ").toStdString();

    count = board.changeCount();
    const QByteArray png = pngBytes();
    xclipIn("image/png", png);
    expectOneChangeAfter(board, count);
    EXPECT_EQ(board.types(), QStringList{"image/png"});
    EXPECT_EQ(board.representations(), (QList<PasteboardRepresentation>{{"image/png", png}}));

    count = board.changeCount();
    xclipIn("text/uri-list", "# a comment\r\nfile:///tmp/a%20b.txt\r\nhttps://example.com/x\r\n");
    expectOneChangeAfter(board, count);
    EXPECT_EQ(board.representations(),
              (QList<PasteboardRepresentation>{{Pasteboard::uriListType, "file:///tmp/a%20b.txt"},
                                               {Pasteboard::uriListType, "https://example.com/x"}}));
}

TEST(PasteboardScenario, OurWritesCountOnceAndAreServedToOthers)
{
    Pasteboard& board = Pasteboard::general();
    const qint64 before = board.changeCount();
    const qint64 cleared = board.clearContents();
    EXPECT_EQ(cleared, before + 1);
    ASSERT_TRUE(board.write({{"text/plain", "pinned note"}, {"application/x-example-marker", "1"}}));
    EXPECT_EQ(board.changeCount(), cleared);
    settle();
    EXPECT_EQ(board.changeCount(), cleared);

    const QByteArray targets = xclipOut("TARGETS");
    EXPECT_TRUE(targets.contains("application/x-example-marker")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("UTF8_STRING")) << targets.toStdString();
    EXPECT_EQ(xclipOut("UTF8_STRING"), "pinned note");
    EXPECT_EQ(xclipOut("application/x-example-marker"), "1");

    // Adding to our own content is no new change.
    ASSERT_TRUE(board.addRepresentations({{"application/x-example-second", ""}, {"text/plain", "other"}}));
    EXPECT_EQ(board.changeCount(), cleared);
    settle();
    EXPECT_EQ(board.changeCount(), cleared);
    EXPECT_TRUE(xclipOut("TARGETS").contains("application/x-example-second"));
    EXPECT_EQ(xclipOut("UTF8_STRING"), "pinned note");

    // Another program taking the clipboard over is one change.
    xclipIn("UTF8_STRING", "theirs");
    expectOneChangeAfter(board, cleared);
    EXPECT_TRUE(board.representations().contains(PasteboardRepresentation{"text/plain", "theirs"}));

    // A clear that no write follows empties the clipboard for the others too.
    const qint64 emptied = board.clearContents();
    EXPECT_TRUE(board.representations().isEmpty());
    settle();
    EXPECT_EQ(board.changeCount(), emptied);
    EXPECT_FALSE(xclipOut("TARGETS").contains("UTF8_STRING"));
}

// Plain text goes both ways as other programs see it: what they offer is read
// as text, and ours replaces all that was there, in one change, on the
// clipboard and on a board of our own alike.
TEST(PasteboardScenario, PlainTextIsReadAndWrittenWholeInOneChange)
{
    Pasteboard& board = Pasteboard::general();
    const qint64 before = board.changeCount();
    xclipIn("UTF8_STRING", "théirs");
    ASSERT_TRUE(waitUntil([&] { return board.changeCount() > before; }));
    EXPECT_EQ(board.text(), QStringLiteral("théirs"));

    ASSERT_TRUE(board.write({{"image/png", pngBytes()}}));
    const qint64 written = board.changeCount();
    ASSERT_TRUE(board.setText(QStringLiteral("öurs")));
    EXPECT_EQ(board.changeCount(), written + 1);
    EXPECT_EQ(board.text(), QStringLiteral("öurs"));
    EXPECT_EQ(xclipOut("UTF8_STRING"), QStringLiteral("öurs").toUtf8());
    EXPECT_FALSE(xclipOut("TARGETS").contains("image/png"));
    // Served to another program and still ours: no further change.
    EXPECT_EQ(board.changeCount(), written + 1);

    const qint64 emptied = board.clearContents();
    EXPECT_EQ(board.text(), QString());
    EXPECT_EQ(board.changeCount(), emptied);

    Pasteboard& own = Pasteboard::withName(QStringLiteral("plain-text-test"));
    ASSERT_TRUE(own.write({{"image/png", pngBytes()}}));
    const qint64 ownBefore = own.changeCount();
    ASSERT_TRUE(own.setText(QStringLiteral("mine")));
    EXPECT_EQ(own.changeCount(), ownBefore + 1);
    EXPECT_EQ(own.text(), QStringLiteral("mine"));
    EXPECT_EQ(own.representations(), (QList<PasteboardRepresentation>{{"text/plain", "mine"}}));
}

namespace {

// The content as readRepresentations() hands it over, and whether the event
// loop kept turning meanwhile (a timer of 10 ms, its longest gap).
struct OffThreadRead {
    QList<PasteboardRepresentation> content;
    qint64 longestGapMs = 0;
};

OffThreadRead readOffThread(const Platform::PasteboardReadLimits& limits)
{
    OffThreadRead read;
    std::optional<QList<PasteboardRepresentation>> done;
    QObject context;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { read.longestGapMs = std::max(read.longestGapMs, sinceTick.restart()); });
    tick.start(10);
    Pasteboard::general().readRepresentations(limits, &context,
                                              [&](QList<PasteboardRepresentation> content) { done = content; });
    EXPECT_FALSE(done) << "read on the calling thread";
    EXPECT_TRUE(waitUntil([&] { return done.has_value(); }, 30000));
    read.content = done.value_or(QList<PasteboardRepresentation>());
    return read;
}

}  // namespace

// Another program's offer is read on a connection of our own, within limits:
// text past its limit keeps its first bytes and one more, other data past its
// limit is left out, and both the whole-property and the incremental (INCR)
// transfers arrive whole below the limit.
TEST(PasteboardScenario, AnotherProgramsOfferIsReadOffTheMainThreadWithinLimits)
{
    QByteArray longText;
    while (longText.size() < 3 * 1024 * 1024)
        longText += "line of a long text, offered incrementally\n";
    const QByteArray bigData(2 * 1024 * 1024, 'z');
    const QByteArray png = pngBytes();
    Platform::PasteboardReadLimits limits;
    limits.textBytes = 1000;
    limits.otherBytes = 1024 * 1024;
    const struct {
        const char* name;
        QString type;
        QByteArray offered;
        QList<PasteboardRepresentation> expected;
    } cases[] = {
        {"small text as UTF8_STRING", "UTF8_STRING", "héllo wörld", {{"text/plain", "héllo wörld"}}},
        {"a picture", "image/png", png, {{"image/png", png}}},
        {"long text, cut", "text/plain", longText, {{"text/plain", longText.left(1001)}}},
        {"data past its limit", "application/octet-stream", bigData, {}},
        {"data within its limit, incrementally",
         "application/x-example",
         bigData.left(900 * 1024),
         {{"application/x-example", bigData.left(900 * 1024)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pasteboard& board = Pasteboard::general();
        const qint64 before = board.changeCount();
        xclipIn(c.type, c.offered);
        ASSERT_TRUE(waitUntil([&] { return board.changeCount() > before; }));
        const OffThreadRead read = readOffThread(limits);
        EXPECT_EQ(read.content, c.expected);
        std::printf("%s: longest turn of the event loop %lld ms\n", c.name, read.longestGapMs);
    }
}
