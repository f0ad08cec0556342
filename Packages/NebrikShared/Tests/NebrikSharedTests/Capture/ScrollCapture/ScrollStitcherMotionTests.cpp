// Pages that defeat matching by the picture alone, stitched from frame
// sequences as a wheel of 60 pixels a click delivers them: numbered lines that
// differ only in their numbers, a blank stretch taller than the view, and a
// table of identical rows. Told how far the wheel moved the page, the
// stitcher must place every frame exactly; left to the pictures, it must
// either be exact or say which joins it guessed.
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <array>
#include <random>

using namespace NebrikShared;
using Kind = ScrollStitcher::Result::Kind;
using Join = ScrollStitcher::Result::Join;

namespace {

constexpr int kWidth = 600;
constexpr int kView = 360;
constexpr int kPage = 3000;

// 5 × 7 cells of 2 × 2 pixels, one random glyph per character code.
void glyph(QImage& image, int x, int y, unsigned code, QRgb ink)
{
    std::mt19937 random(code * 7919u + 17u);
    for (int cy = 0; cy < 7; ++cy)
        for (int cx = 0; cx < 5; ++cx)
            if (random() % 100 < 45)
                for (int py = 0; py < 2; ++py)
                    for (int px = 0; px < 2; ++px)
                        image.setPixel(x + 2 * cx + px, y + 2 * cy + py, ink);
}

// A line of text at y: its number in three digits, then the same sentence on
// every line, then a two-digit number of its own.
void numberedLine(QImage& image, int y, int number)
{
    const int digits[] = {number / 100 % 10, number / 10 % 10, number % 10};
    for (int i = 0; i < 3; ++i)
        glyph(image, 12 + 12 * i, y, unsigned(digits[i]), 0xff000000);
    for (int i = 0; i < 24; ++i)
        glyph(image, 72 + 12 * i, y, unsigned(100 + i % 11), 0xff000000);
    glyph(image, 72 + 12 * 25, y, unsigned(number * 7 / 10 % 10), 0xff000000);
    glyph(image, 72 + 12 * 26, y, unsigned(number * 7 % 10), 0xff000000);
}

// 125 numbered lines, 24 pixels apart; with `gap`, none in rows [1000, 1600).
QImage linesPage(bool gap)
{
    QImage image(kWidth, kPage, QImage::Format_RGB32);
    image.fill(0xffffffff);
    for (int i = 1; i <= 125; ++i) {
        const int y = (i - 1) * 24 + 4;
        if (gap && y + 16 > 1000 && y < 1600)
            continue;
        numberedLine(image, y, i);
    }
    return image;
}

// A blue header, identical rows 36 pixels apart, a red footer.
QImage tablePage()
{
    QImage image(kWidth, kPage, QImage::Format_RGB32);
    image.fill(0xffffffff);
    QPainter painter(&image);
    painter.fillRect(0, 0, kWidth, 48, QColor(0x30, 0x50, 0x8f));
    for (int i = 0; i < 20; ++i)
        glyph(image, 12 + 12 * i, 16, unsigned(200 + i), 0xffffffff);
    for (int y = 48; y + 36 <= kPage - 48; y += 36) {
        painter.fillRect(6, y + 3, kWidth - 12, 30, QColor(0xee, 0xf2, 0xf8));
        painter.setPen(QColor(0x80, 0x90, 0xa0));
        painter.drawRect(6, y + 3, kWidth - 13, 29);
        for (int i = 0; i < 16; ++i)
            glyph(image, 18 + 14 * i, y + 10, unsigned(300 + i % 5), 0xff000000);
    }
    painter.fillRect(0, kPage - 48, kWidth, 48, QColor(0x8f, 0x30, 0x50));
    return image;
}

struct Stitched {
    std::vector<ScrollStitcher::Result> results;
    std::optional<QImage> image;
};

// Frames at the offsets; with `told`, each ingest is told the wheel's
// displacement since the last frame that was placed.
Stitched stitch(const QImage& page, const std::vector<int>& offsets, bool told)
{
    ScrollStitcher stitcher;
    Stitched run;
    int placedAt = offsets.front();
    for (const int offset : offsets) {
        std::optional<ScrollStitcher::Motion> motion;
        if (told)
            motion = ScrollStitcher::Motion{offset - placedAt, false};
        const ScrollStitcher::Result r = stitcher.ingest(page.copy(0, offset, kWidth, kView), motion);
        if (r.kind == Kind::first || r.delta)
            placedAt = offset;
        run.results.push_back(r);
    }
    run.image = stitcher.composited();
    return run;
}

std::vector<int> every(int step, int last = kPage - kView)
{
    std::vector<int> offsets;
    for (int o = 0; o <= last; o += step)
        offsets.push_back(o);
    return offsets;
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

int joins(const Stitched& run, Join join)
{
    return int(std::count_if(run.results.begin(), run.results.end(), [join](const ScrollStitcher::Result& r) {
        return r.kind == Kind::appended && r.join == join;
    }));
}

}  // namespace

TEST(ScrollStitcherMotion, TheWheelsDisplacementPlacesEveryFrameExactly)
{
    const QImage lines = linesPage(false);
    const QImage gap = linesPage(true);
    const QImage table = tablePage();
    struct Case {
        const char* name;
        const QImage& page;
        std::vector<int> offsets;
        // Joins with nothing to match (the blank stretch).
        bool blind;
    } cases[] = {
        {"numbered lines, three clicks a step", lines, every(180), false},
        {"numbered lines, one click a step", lines, every(60), false},
        {"a blank stretch, three clicks a step", gap, every(180), true},
        {"a blank stretch, two clicks a step", gap, every(120), true},
        {"identical rows, one click a step", table, every(60), false},
        {"identical rows, two clicks a step", table, every(120), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stitched run = stitch(c.page, c.offsets, true);
        ASSERT_TRUE(run.image);
        const int rows = c.offsets.back() + kView;
        EXPECT_TRUE(samePixels(*run.image, c.page.copy(0, 0, kWidth, rows)))
            << run.image->height() << " rows, wanted " << rows;
        for (std::size_t i = 1; i < run.results.size(); ++i)
            EXPECT_EQ(run.results[i].kind, Kind::appended) << "frame " << i;
        EXPECT_EQ(joins(run, Join::blind) > 0, c.blind);
    }
}

TEST(ScrollStitcherMotion, LeftToThePicturesAJoinIsExactOrSaysItWasAGuess)
{
    const QImage lines = linesPage(false);
    const QImage gap = linesPage(true);
    const QImage table = tablePage();
    struct Case {
        const char* name;
        const QImage& page;
        std::vector<int> offsets;
        // The joins must all match: nothing may be guessed.
        bool mustBeExact;
    } cases[] = {
        {"numbered lines, one click a frame", lines, every(60), true},
        {"numbered lines, three clicks a frame", lines, every(180), true},
        {"a blank stretch, one click a frame", gap, every(60), false},
        {"identical rows, one click a frame", table, every(60), false},
        {"identical rows, clicks two and three at a time", table, {0, 120, 300, 420, 600, 720, 900}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stitched run = stitch(c.page, c.offsets, false);
        ASSERT_TRUE(run.image);
        const int rows = c.offsets.back() + kView;
        const bool exact = samePixels(*run.image, c.page.copy(0, 0, kWidth, rows));
        const int guessed = joins(run, Join::ambiguous) + joins(run, Join::blind);
        const int lost = int(std::count_if(run.results.begin(), run.results.end(),
                                           [](const auto& r) { return r.kind == Kind::lowConfidence; }));
        if (c.mustBeExact) {
            EXPECT_TRUE(exact);
            EXPECT_EQ(guessed, 0);
        } else {
            EXPECT_TRUE(exact || guessed > 0 || lost > 0)
                << "a wrong picture (" << run.image->height() << " rows, wanted " << rows << ") said nothing";
        }
    }
}

TEST(ScrollStitcherMotion, ABlankViewThatStaysTheSameIsNoProofOfStillness)
{
    const QImage gap = linesPage(true);
    ScrollStitcher stitcher;
    ASSERT_EQ(stitcher.ingest(gap.copy(0, 1020, kWidth, kView)).kind, Kind::first);
    // Without being told of a movement: the same blank, said to be blank.
    ScrollStitcher::Result r = stitcher.ingest(gap.copy(0, 1080, kWidth, kView));
    EXPECT_EQ(r.kind, Kind::noChange);
    EXPECT_TRUE(r.blank);
    // Told of 60 pixels: put 60 rows further, with nothing to match.
    r = stitcher.ingest(gap.copy(0, 1140, kWidth, kView), ScrollStitcher::Motion{60, false});
    EXPECT_EQ(r.kind, Kind::appended);
    EXPECT_EQ(r.rows, 60);
    EXPECT_EQ(r.join, Join::blind);
    // A page that is not blank but looks the same where its scroll bar moved.
    const QImage table = tablePage();
    ScrollStitcher rows;
    rows.ingest(table.copy(0, 600, kWidth, kView));
    r = rows.ingest(table.copy(0, 636, kWidth, kView), ScrollStitcher::Motion{36, false});
    EXPECT_EQ(r.kind, Kind::noChange) << "unsure: the same picture";
    EXPECT_FALSE(r.blank);
    // The still frame became the reference: 36 pixels further, surely moved.
    r = rows.ingest(table.copy(0, 672, kWidth, kView), ScrollStitcher::Motion{36, true});
    EXPECT_EQ(r.kind, Kind::appended);
    EXPECT_EQ(r.delta, 36);
    EXPECT_EQ(r.join, Join::blind);
}
