// Whole captures on generated pages: frames cut at known offsets are stitched
// and composed, and the result must be the page's rows exactly, with any fixed
// header once at the top and any footer once at the bottom.
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"
#include "ScrollTestDocument.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Kind = ScrollStitcher::Result::Kind;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 900;

const QImage& page()
{
    static const QImage image = ScrollTestDocument::page(kWidth, 6000, 11);
    return image;
}

// The rows of the header, then page rows [0, contentEnd), then the footer.
QImage expected(const QImage& header, int contentEnd, const QImage& footer)
{
    QImage image(kWidth, header.height() + contentEnd + footer.height(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), header);
    painter.drawImage(QPoint(0, header.height()), page(), QRect(0, 0, kWidth, contentEnd));
    painter.drawImage(QPoint(0, header.height() + contentEnd), footer);
    return image;
}

// Where two images first differ, for a readable failure.
testing::AssertionResult sameImage(const QImage& actual, const QImage& wanted, int fromColumn = 0)
{
    if (actual.size() != wanted.size())
        return testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << ", wanted "
                                           << wanted.width() << "x" << wanted.height();
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = wanted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = fromColumn; x < a.width(); ++x)
            if (ra[x] != rb[x])
                return testing::AssertionFailure() << "first difference at row " << y << ", column " << x;
    }
    return testing::AssertionSuccess();
}

struct Step {
    int offset;
    Kind kind;
    int rows;
    std::optional<int> delta;
};

// Ingests a frame per step and checks each answer's kind and delta.
void run(ScrollStitcher& stitcher, const std::vector<Step>& steps, const QImage& header = {}, const QImage& footer = {})
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const QImage frame = ScrollTestDocument::framed(page(), step.offset, kHeight, header, footer);
        const ScrollStitcher::Result result = stitcher.ingest(frame);
        EXPECT_EQ(result.kind, step.kind) << "frame " << i << " at " << step.offset;
        EXPECT_EQ(result.rows, step.rows) << "frame " << i << " at " << step.offset;
        EXPECT_EQ(result.delta, step.delta) << "frame " << i << " at " << step.offset;
        EXPECT_EQ(result.totalHeight, stitcher.totalHeight());
    }
}

}  // namespace

TEST(ScrollStitchedRun, PlainScrollsOf30To400Rows)
{
    ScrollStitcher stitcher;
    run(stitcher, {{0, Kind::first, 0, {}},
                   {30, Kind::appended, 30, 30},
                   {130, Kind::appended, 100, 100},
                   {187, Kind::appended, 57, 57},
                   {587, Kind::appended, 400, 400},
                   {820, Kind::appended, 233, 233},
                   {1153, Kind::appended, 333, 333}});
    EXPECT_EQ(stitcher.totalHeight(), 1153 + kHeight);
    EXPECT_EQ(stitcher.frameCount(), 7);
    EXPECT_EQ(stitcher.staticTop(), 0);
    EXPECT_EQ(stitcher.staticBottom(), 0);
    EXPECT_FALSE(stitcher.sidebarDetected());
    EXPECT_TRUE(sameImage(*stitcher.composited(), expected({}, 1153 + kHeight, {})));
}

TEST(ScrollStitchedRun, FixedHeadersAndFootersAppearOnce)
{
    const QImage bar = ScrollTestDocument::band(kWidth, 40, 21);
    const QImage status = ScrollTestDocument::band(kWidth, 40, 22);
    struct Case {
        const char* name;
        QImage header;
        QImage footer;
    };
    for (const Case& c : {Case{"header", bar, {}}, Case{"footer", {}, status}, Case{"both", bar, status}}) {
        SCOPED_TRACE(c.name);
        const int content = kHeight - c.header.height() - c.footer.height();
        ScrollStitcher stitcher;
        run(stitcher,
            {{0, Kind::first, 0, {}},
             {120, Kind::appended, 120, 120},
             {300, Kind::appended, 180, 180},
             {340, Kind::appended, 40, 40},
             {640, Kind::appended, 300, 300}},
            c.header, c.footer);
        EXPECT_EQ(stitcher.staticTop(), c.header.height());
        EXPECT_EQ(stitcher.staticBottom(), c.footer.height());
        EXPECT_TRUE(sameImage(*stitcher.composited(), expected(c.header, 640 + content, c.footer)));
    }
}

TEST(ScrollStitchedRun, AFixedTexturedSideBarIsNoticed)
{
    // 184 of the 1168 columns sampled: 60 of the patch's 384.
    const QImage side = ScrollTestDocument::band(184, kHeight, 23);
    ScrollStitcher stitcher;
    for (const int offset : {0, 90, 250, 420}) {
        QImage frame = ScrollTestDocument::cut(page(), offset, kHeight);
        QPainter(&frame).drawImage(QPoint(0, 0), side);
        EXPECT_NE(stitcher.ingest(frame).kind, Kind::lowConfidence) << offset;
    }
    EXPECT_TRUE(stitcher.sidebarDetected());
    EXPECT_EQ(stitcher.totalHeight(), 420 + kHeight);
    EXPECT_TRUE(sameImage(*stitcher.composited(), expected({}, 420 + kHeight, {}), 184));
}

TEST(ScrollStitchedRun, ScrollingBackAddsNothingAndRepeatedFramesChangeNothing)
{
    ScrollStitcher stitcher;
    run(stitcher, {{0, Kind::first, 0, {}},
                   {0, Kind::noChange, 0, 0},
                   {200, Kind::appended, 200, 200},
                   {200, Kind::noChange, 0, 0},
                   {400, Kind::appended, 200, 200},
                   {250, Kind::noChange, 0, -150},
                   {100, Kind::noChange, 0, -150},
                   {300, Kind::noChange, 0, 200},
                   {500, Kind::appended, 100, 200}});
    EXPECT_TRUE(sameImage(*stitcher.composited(), expected({}, 500 + kHeight, {})));
}

TEST(ScrollStitchedRun, ALostPositionIsFoundAgainOnTheThirdLostFrame)
{
    ScrollStitcher stitcher;
    run(stitcher, {{0, Kind::first, 0, {}},
                   {300, Kind::appended, 300, 300},
                   {600, Kind::appended, 300, 300},
                   {900, Kind::appended, 300, 300},
                   {1200, Kind::appended, 300, 300},
                   {1500, Kind::appended, 300, 300}});
    const QImage stranger = ScrollTestDocument::cut(ScrollTestDocument::page(kWidth, 2000, 99), 500, kHeight);
    EXPECT_EQ(stitcher.ingest(stranger), (ScrollStitcher::Result{Kind::lowConfidence, 0, 2400, std::nullopt}));
    // Far above the reference frame: lost twice, then found in the document.
    run(stitcher, {{120, Kind::lowConfidence, 0, {}},
                   {120, Kind::noChange, 0, 120 - 1500},
                   {420, Kind::noChange, 0, 300},
                   {1020, Kind::noChange, 0, 600},
                   {1620, Kind::appended, 120, 600},
                   {1900, Kind::appended, 280, 280}});
    EXPECT_TRUE(sameImage(*stitcher.composited(), expected({}, 1900 + kHeight, {})));
}

TEST(ScrollStitchedRun, AFrameOfAnotherSizeChangesNothing)
{
    ScrollStitcher stitcher;
    run(stitcher, {{0, Kind::first, 0, {}}, {100, Kind::appended, 100, 100}});
    const QImage before = *stitcher.composited();
    EXPECT_EQ(stitcher.ingest(ScrollTestDocument::cut(page(), 200, kHeight + 1)),
              (ScrollStitcher::Result{Kind::lowConfidence, 0, 100 + kHeight, std::nullopt}));
    EXPECT_EQ(stitcher.frameCount(), 2);
    EXPECT_TRUE(sameImage(*stitcher.composited(), before));
    // The next frame of the right size is still compared with the last accepted one.
    run(stitcher, {{250, Kind::appended, 150, 150}});
    EXPECT_TRUE(sameImage(*stitcher.composited(), expected({}, 250 + kHeight, {})));
}
