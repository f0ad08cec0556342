// Card stickers (colour, file): what a press becomes, the copied label's timing,
// what a click on a colour swatch puts on the clipboard, and what a file card
// shows and opens.
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorCopyFeedback.h"
#include "NebrikShared/Capture/PinnedContent/Color/UI/PinnedColorView.h"
#include "NebrikShared/Capture/PinnedContent/File/UI/PinnedFileView.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <TestSupport/TestSupport.h>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct PointerLog {
    QList<QPointF> moves;
    int resizes = 0;
    std::optional<PinnedImageResizeEdge> lastEdge;
    QList<QPointF> clicks;
    int doubleClicks = 0;

    PinnedCardPointer pointer()
    {
        return PinnedCardPointer({[this](QPointF o) { moves.append(o); },
                                  [this](const QRectF&, PinnedImageResizeEdge e, QPointF, QPointF) {
                                      ++resizes;
                                      lastEdge = e;
                                  },
                                  [this](QPointF p, QSizeF) { clicks.append(p); }, [this] { ++doubleClicks; }});
    }
};

TEST(PinnedCardPointer, PressesBecomeClicksMovesResizesOrDoubleClicks)
{
    const QSizeF size(200, 100);
    const QRectF frame(500, 300, 200, 100);
    {
        SCOPED_TRACE("still press: a click, y up");
        PointerLog log;
        auto p = log.pointer();
        p.press({50, 20}, size, {550, 380}, frame, 1);
        p.drag({551, 381});  // within the slop: the window follows, still a click
        p.release();
        EXPECT_EQ(log.clicks, (QList<QPointF>{{50, 80}}));
        EXPECT_EQ(log.moves, (QList<QPointF>{{501, 301}}));
    }
    {
        SCOPED_TRACE("drag: moves, no click");
        PointerLog log;
        auto p = log.pointer();
        p.press({50, 50}, size, {550, 350}, frame, 1);
        p.drag({600, 330});
        p.release();
        EXPECT_EQ(log.moves, (QList<QPointF>{{550, 280}}));
        EXPECT_TRUE(log.clicks.isEmpty());
    }
    {
        SCOPED_TRACE("near an edge: resizes, no click even when still");
        PointerLog log;
        auto p = log.pointer();
        p.press({198, 50}, size, {698, 350}, frame, 1);
        p.drag({720, 350});
        p.release();
        p.press({100, 97}, size, {600, 303}, frame, 1);
        p.release();
        EXPECT_EQ(log.resizes, 1);
        EXPECT_EQ(log.lastEdge, PinnedImageResizeEdge::right);
        EXPECT_TRUE(log.clicks.isEmpty());
        EXPECT_TRUE(log.moves.isEmpty());
    }
    {
        SCOPED_TRACE("double click: one click, then the double click and no second click");
        PointerLog log;
        auto p = log.pointer();
        p.press({50, 50}, size, {550, 350}, frame, 1);
        p.release();
        p.press({50, 50}, size, {550, 350}, frame, 2);
        p.release();
        EXPECT_EQ(log.clicks.size(), 1);
        EXPECT_EQ(log.doubleClicks, 1);
    }
}

TEST(PinnedCardPointer, ALayerOffTheEdgesMovesWhereACardWouldResizeAndACancelledPressIsNoClick)
{
    // The sticker state of a browsable sticker: the layer under the edge ring
    // may still get a press on the ring's inner line.
    const QSizeF size(200, 100);
    const QRectF frame(500, 300, 200, 100);
    {
        SCOPED_TRACE("edges ignored: a drag at the side moves, a still press there clicks");
        PointerLog log;
        auto p = log.pointer();
        p.press({8, 50}, size, {508, 350}, frame, 1, PinnedCardPointer::Edges::ignore);
        EXPECT_FALSE(p.isResizing());
        p.drag({518, 350});
        p.release();
        p.press({8, 50}, size, {508, 350}, frame, 1, PinnedCardPointer::Edges::ignore);
        p.release();
        EXPECT_EQ(log.resizes, 0);
        EXPECT_EQ(log.moves, (QList<QPointF>{{510, 300}}));
        EXPECT_EQ(log.clicks, (QList<QPointF>{{8, 50}}));
    }
    {
        SCOPED_TRACE("edges ignored: a double click on the side is a double click");
        PointerLog log;
        auto p = log.pointer();
        p.press({8, 50}, size, {508, 350}, frame, 2, PinnedCardPointer::Edges::ignore);
        EXPECT_EQ(log.doubleClicks, 1);
    }
    {
        SCOPED_TRACE("cancelled: no click, and no move after it");
        PointerLog log;
        auto p = log.pointer();
        p.press({100, 50}, size, {600, 350}, frame, 1);
        EXPECT_TRUE(p.isPressed());
        p.cancel();
        p.drag({650, 350});
        p.release();
        EXPECT_FALSE(p.isPressed());
        EXPECT_TRUE(log.clicks.isEmpty());
        EXPECT_TRUE(log.moves.isEmpty());
    }
}

TEST(PinnedCardPointer, EdgesAndCornersOfTheCard)
{
    const QSizeF size(200, 100);
    struct Row {
        QPointF point;
        std::optional<PinnedImageResizeEdge> edge;
    };
    for (const Row& row : {Row{{100, 50}, std::nullopt}, Row{{2, 50}, PinnedImageResizeEdge::left},
                           Row{{100, 2}, PinnedImageResizeEdge::top}, Row{{100, 99}, PinnedImageResizeEdge::bottom},
                           Row{{198, 98}, PinnedImageResizeEdge::bottomRight},
                           Row{{3, 3}, PinnedImageResizeEdge::topLeft}, Row{{-1, 50}, std::nullopt}})
        EXPECT_EQ(PinnedCardPointer::edgeAt(row.point, size), row.edge) << row.point.x() << "," << row.point.y();
}

TEST(PinnedCardPointer, TheBottomBandYieldsToTheCardsControlsExceptOnAnEdge)
{
    // An audio card of 300 x 120 keeping 44 points at its bottom for its transport bar.
    const QSizeF size(300, 120);
    const struct {
        const char* name;
        QPointF point;  // y down
        bool yields;
        std::optional<PinnedImageResizeEdge> edge;
    } cases[] = {
        {.name = "band, far from the sides", .point = {150, 90}, .yields = true, .edge = std::nullopt},
        {.name = "band, near a side", .point = {5, 90}, .yields = false, .edge = PinnedImageResizeEdge::left},
        {.name = "band, in a bottom corner",
         .point = {12, 110},
         .yields = false,
         .edge = PinnedImageResizeEdge::bottomLeft},
        {.name = "above the band", .point = {150, 70}, .yields = false, .edge = std::nullopt},
        {.name = "corner square, top", .point = {12, 12}, .yields = false, .edge = PinnedImageResizeEdge::topLeft},
        {.name = "side band only", .point = {12, 60}, .yields = false, .edge = std::nullopt},
        {.name = "outside", .point = {150, 121}, .yields = false, .edge = std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PinnedCardPointer::yieldsToContent(c.point, size, 44), c.yields) << c.name;
        EXPECT_EQ(PinnedCardPointer::edgeAt(c.point, size), c.edge) << c.name;
        EXPECT_FALSE(PinnedCardPointer::yieldsToContent(c.point, size, 0)) << c.name;
    }
}

TEST(PinnedColorCopyFeedback, ShowsForOnePointOneSecondsAfterTheLastClick)
{
    Platform::ManualScheduler scheduler;
    PinnedColorCopyFeedback feedback(scheduler);
    feedback.showCopied(0);
    scheduler.advance(0.5);
    feedback.showCopied(2);
    EXPECT_EQ(feedback.copiedIndex(), 2);
    scheduler.advance(1.0);  // 1.5 s after the first click, 1.0 s after the second
    EXPECT_EQ(feedback.copiedIndex(), 2);
    scheduler.advance(0.11);
    EXPECT_FALSE(feedback.copiedIndex());
}

TEST(PinnedColorView, ClickOnASwatchCopiesItsHexAndAnEmptyCellNothing)
{
    PinnedImageSessionController session(QSizeF(7 * 104, 2 * 148), 1.0, Platform::Scheduler::shared());
    QList<PinnedColor> colors;
    colors.append(PinnedColor(1, 136 / 255.0, 0, 1, u"Orange"_qs));
    for (int i = 1; i < 7; ++i)
        colors.append(PinnedColor(i / 10.0, 0.2, 0.4, 1));
    Platform::ManualScheduler clock;
    PinnedColorView view(colors, session, clock, &Platform::Pasteboard::general(), {});
    view.resize(6 * 104, 2 * 148);
    QGuiApplication::clipboard()->setText(u"before"_qs);

    QTest::mouseClick(&view, Qt::LeftButton, {}, view.cellRect(0).center().toPoint());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"#FF8800"_qs);
    EXPECT_EQ(view.copiedIndex(), 0);

    // The seventh colour starts the second row; the cell after it is empty.
    QGuiApplication::clipboard()->setText(u"before"_qs);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.cellRect(7).center().toPoint());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_qs);
    EXPECT_EQ(view.copiedIndex(), 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.cellRect(6).center().toPoint());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), colors[6].hex());
    EXPECT_EQ(view.copiedIndex(), 6);
}

TEST(PinnedFileView, ShowsFactsAtOnceThePreviewLaterAndOpensOnDoubleClick)
{
    TestSupport::ScopedHome home;
    const QString png = home.path() + u"/shot.png"_qs;
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(png));
    PinnedImageSessionController session(QSizeF(260, 250), 1.0, Platform::Scheduler::shared());
    PinnedFileView view(png, session, {});
    view.resize(260, 250);
    QStringList opened;
    view.openFile = [&](const QString& path) { opened.append(path); };
    ASSERT_TRUE(view.facts().has_value());
    EXPECT_TRUE(view.facts()->contains(u"PNG"_qs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view.hasPreview(); }, 20000));
    EXPECT_FALSE(view.previewIsIcon());
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(130, 125));
    EXPECT_EQ(opened, QStringList{png});

    PinnedFileView gone(home.path() + u"/deleted.txt"_qs, session, {});
    EXPECT_FALSE(gone.facts().has_value());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gone.hasPreview(); }, 20000));
    EXPECT_TRUE(gone.previewIsIcon());
}

TEST(PinnedFileView, LongNamesTakeAtMostTwoLinesShortenedInTheMiddle)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    const QString shortName = u"report.pdf"_qs;
    EXPECT_EQ(PinnedFileView::displayedName(shortName, font, 200), shortName);
    const QString longName = QString(u"quarterly-"_qs).repeated(20) + u"final.pdf"_qs;
    const QString shown = PinnedFileView::displayedName(longName, font, 200);
    EXPECT_NE(shown, longName);
    EXPECT_TRUE(shown.startsWith(u"quarterly-"_qs));
    EXPECT_TRUE(shown.endsWith(u"final.pdf"_qs));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

}  // namespace
