// The stitcher's rules one by one: the overlap rule, the pool's choice, header
// votes, side bars, dynamic rows, the placement check and relocalisation.
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"
#include "ScrollStitcherProbe.h"
#include "ScrollTestDocument.h"

#include <gtest/gtest.h>

#include <random>

using namespace NebrikShared;
using Kind = ScrollStitcher::Result::Kind;

namespace {

using Rows = std::vector<std::vector<float>>;

std::vector<float> randomRow(int width, std::mt19937& random)
{
    std::vector<float> row(static_cast<std::size_t>(width));
    for (float& v : row)
        v = float(random() % 256);
    return row;
}

Rows randomRows(int count, int width, unsigned seed)
{
    std::mt19937 random(seed);
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(randomRow(width, random));
    return rows;
}

ScrollPatch patchOf(const Rows& rows)
{
    std::vector<float> pixels;
    for (const auto& row : rows)
        pixels.insert(pixels.end(), row.begin(), row.end());
    return ScrollPatch(int(rows.front().size()), int(rows.size()), pixels);
}

// A grey picture of the rows: its patch gives the same values back.
QImage imageOf(const Rows& rows)
{
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int v = std::clamp(int(std::lround(rows[std::size_t(y)][std::size_t(x)])), 0, 255);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

// A row correlated with `base` by about rho.
std::vector<float> correlatedRow(const std::vector<float>& base, double rho, std::mt19937& random)
{
    std::vector<float> row(base.size());
    std::normal_distribution<double> noise(0, 74);  // about the spread of uniform grey
    const double k = std::sqrt(1 - rho * rho);
    for (std::size_t i = 0; i < base.size(); ++i)
        row[i] = float(127.5 + rho * (base[i] - 127.5) + k * noise(random));
    return row;
}

}  // namespace

TEST(ScrollStitcher, OverlapRuleAndTrailingInsets)
{
    ScrollStitcher stitcher;
    const ScrollStitcherProbe probe{stitcher};
    EXPECT_EQ(probe.overlapRule(100), (std::pair{25, 75}));
    EXPECT_EQ(probe.overlapRule(12), (std::pair{4, 8}));
    EXPECT_EQ(probe.overlapRule(8), std::nullopt);
    ScrollStitcher fixed(384, 18, 3, 30);
    EXPECT_EQ(ScrollStitcherProbe{fixed}.overlapRule(100), (std::pair{30, 70}));
    EXPECT_EQ(ScrollStitcherProbe{fixed}.overlapRule(30), std::nullopt);

    for (const auto& [width, inset] : {std::pair{239, 0}, std::pair{240, 12}, std::pair{799, 12}, std::pair{800, 32}})
        EXPECT_EQ(ScrollStitcher::trailingInset(width), inset) << width;
}

TEST(ScrollStitcher, ThePoolPrefersTheDisplacementThePredictionSupports)
{
    using E = ScrollStitcher::PoolEntry;
    struct Case {
        std::vector<E> pool;
        int lastDelta;
        std::optional<int> chosen;
    };
    for (const Case& c : {Case{{{40, 4.0}, {80, 5.0}}, 40, 40}, Case{{{40, 4.0}, {80, 5.0}}, 42, 40},
                          Case{{{40, 4.0}, {80, 5.0}}, 0, std::nullopt}, Case{{{40, 4.0}, {80, 6.5}}, 0, 40},
                          // Within 0.5 of each other: nearness to the prediction, then the larger delta.
                          Case{{{40, 4.0}, {44, 4.3}}, 43, 44}, Case{{{42, 4.0}, {44, 4.3}}, 43, 44},
                          // ... and a rival that close, with the best 3 from the prediction: none.
                          Case{{{40, 4.0}, {46, 4.3}}, 43, std::nullopt}, Case{{}, 0, std::nullopt}}) {
        EXPECT_EQ(ScrollStitcher::choosePooled(c.pool, c.lastDelta), c.chosen)
            << c.pool.size() << " entries, last " << c.lastDelta;
    }
}

TEST(ScrollStitcher, HeaderVotesTakeTheMedianOfTheLatestSeven)
{
    EXPECT_EQ(ScrollStitcher::median({40, 40, 0}), 40);
    EXPECT_EQ(ScrollStitcher::median({40, 0}), 40);
    EXPECT_EQ(ScrollStitcher::median({}), -1);

    // A 300-row frame whose top 120 rows stay while the rest scrolls by 30.
    const Rows header = randomRows(120, 32, 1);
    const Rows content = randomRows(400, 32, 2);
    const auto frame = [&](int offset) {
        Rows rows(header);
        for (int r = 120; r < 300; ++r)
            rows.push_back(content[std::size_t(r + offset)]);
        return patchOf(rows);
    };
    ScrollStitcher stitcher;
    ScrollStitcherProbe probe{stitcher};
    probe.updateSticky(frame(0), frame(30), 5, false);
    EXPECT_EQ(probe.confidentScrolls(), 0);
    probe.updateSticky(frame(0), frame(0), 0, true);
    EXPECT_EQ(probe.confidentScrolls(), 0);
    probe.updateSticky(frame(0), frame(5), 5, true);
    EXPECT_EQ(probe.confidentScrolls(), 1);
    for (int i = 0; i < 8; ++i)
        probe.updateSticky(frame(0), frame(30), 30, false);
    EXPECT_EQ(probe.topVotes(), std::vector<int>(7, 100));  // a third of the frame at most
    EXPECT_EQ(stitcher.staticTop(), 100);
    EXPECT_EQ(stitcher.staticBottom(), 0);
}

TEST(ScrollStitcher, SideBarsAreFixedTexturedColumnBandsWideEnough)
{
    struct Case {
        const char* name;
        int width;
        int fixedColumns;
        int texturedColumns;
        bool detected;
    };
    for (const Case& c : {Case{"60 of 384", 384, 60, 60, true}, Case{"40 of 384", 384, 40, 40, false},
                          Case{"12 of 90", 90, 12, 12, true}, Case{"11 of 90", 90, 11, 11, false},
                          Case{"14, 3 textured", 90, 14, 3, false}, Case{"14, 4 textured", 90, 14, 4, true},
                          Case{"20, 4 textured", 90, 20, 4, false}, Case{"20, 5 textured", 90, 20, 5, true},
                          Case{"a flat margin", 384, 60, 0, false}}) {
        SCOPED_TRACE(c.name);
        // Columns left of fixedColumns stay; the textured ones vary down the rows.
        Rows prev = randomRows(100, c.width, 3);
        Rows next = randomRows(100, c.width, 4);
        for (int r = 0; r < 100; ++r)
            for (int x = 0; x < c.fixedColumns; ++x)
                next[std::size_t(r)][std::size_t(x)] = prev[std::size_t(r)][std::size_t(x)] =
                    x < c.texturedColumns ? prev[std::size_t(r)][std::size_t(x)] : 90.0f;
        for (const bool mirrored : {false, true}) {
            Rows p = prev, n = next;
            if (mirrored) {
                for (auto& row : p)
                    std::reverse(row.begin(), row.end());
                for (auto& row : n)
                    std::reverse(row.begin(), row.end());
            }
            ScrollStitcher stitcher;
            ScrollStitcherProbe{stitcher}.detectSidebar(patchOf(p), patchOf(n));
            EXPECT_EQ(stitcher.sidebarDetected(), c.detected) << (mirrored ? "right" : "left");
        }
    }
}

TEST(ScrollStitcher, DynamicRowsDecayOnceTheyMatchAgain)
{
    const Rows base = randomRows(40, 16, 5);
    Rows changed = base;
    changed[10] = randomRows(1, 16, 6)[0];
    ScrollStitcher stitcher;
    ScrollStitcherProbe probe{stitcher};
    // Scrolled by 4: row 10 of the new frame should show row 14 of the old one.
    const auto shifted = [](const Rows& rows) {
        Rows out(rows.begin() + 4, rows.end());
        out.insert(out.end(), 4, std::vector<float>(16, 0.0f));
        return out;
    };
    Rows next = shifted(base);
    next[10] = changed[10];
    probe.updateDynamics(patchOf(base), patchOf(next), 4);
    EXPECT_EQ(probe.dynRows()[10], 1.0f);
    EXPECT_EQ(probe.dynRows()[9], 0.0f);
    probe.updateDynamics(patchOf(base), patchOf(shifted(base)), 4);
    EXPECT_FLOAT_EQ(probe.dynRows()[10], 0.6f);
    probe.updateDynamics(patchOf(base), patchOf(shifted(base)), 4);
    EXPECT_FLOAT_EQ(probe.dynRows()[10], 0.36f);
    // Rows whose partner lies below the old frame only decay.
    Rows last = shifted(base);
    last[38] = randomRows(1, 16, 7)[0];
    probe.updateDynamics(patchOf(base), patchOf(last), 4);
    EXPECT_EQ(probe.dynRows()[38], 0.0f);
}

TEST(ScrollStitcher, ThePlacementCheckFindsTheProbeInTheDocument)
{
    const Rows document = randomRows(400, 200, 8);
    struct Case {
        int shift;
        double rho;
        std::string verdict;
    };
    for (const Case& c : {Case{12, 0.95, "aligned 112"}, Case{-12, 0.95, "aligned 88"}, Case{25, 0.95, "unverified"},
                          Case{0, 0.7, "unverified"}, Case{0, 0.5, "rejected"}}) {
        SCOPED_TRACE(c.verdict);
        // The frame proposed at document row 100 really shows row 100 + shift.
        std::mt19937 random(9);
        Rows frame;
        for (int y = 0; y < 100; ++y)
            frame.push_back(correlatedRow(document[std::size_t(100 + y + c.shift)], c.rho, random));
        ScrollStitcher stitcher;
        ScrollStitcherProbe probe{stitcher};
        probe.storeDocument(imageOf(document));
        const auto patch = ScrollPatch::fromImage(imageOf(frame), 384, 0);
        EXPECT_EQ(probe.verify(*patch, 100, 0, 100), c.verdict);
    }
}

TEST(ScrollStitcher, RelocalisationNeedsAWitnessWhereTheProbeSaysItIs)
{
    // Rows in blocks of four, with a flat stretch so the witness falls above row 96.
    const Rows blocks = randomRows(250, 200, 10);
    Rows document;
    for (int y = 0; y < 1000; ++y)
        document.push_back(y >= 496 && y < 552 ? std::vector<float>(200, 90.0f) : blocks[std::size_t(y / 4)]);
    for (const auto& [witnessShift, found] :
         {std::pair{0, std::optional(400)}, std::pair{2, std::optional(400)}, std::pair{3, std::optional<int>()}}) {
        SCOPED_TRACE(witnessShift);
        Rows frame;
        for (int y = 0; y < 300; ++y)
            frame.push_back(document[std::size_t(400 + y + (y < 96 ? witnessShift : 0))]);
        ScrollStitcher stitcher;
        ScrollStitcherProbe probe{stitcher};
        probe.storeDocument(imageOf(document));
        EXPECT_EQ(probe.relocalize(patchOf(frame), 0, 300), found);
    }
    // A document of eight coarse rows is too short to search.
    Rows shortDocument(document.begin(), document.begin() + 32);
    ScrollStitcher stitcher;
    ScrollStitcherProbe probe{stitcher};
    probe.storeDocument(imageOf(shortDocument));
    Rows frame(document.begin(), document.begin() + 30);
    EXPECT_EQ(probe.relocalize(patchOf(frame), 0, 30), std::nullopt);
}

TEST(ScrollStitcher, IngestionKeepsItsStripsInDocumentOrder)
{
    const QImage page = ScrollTestDocument::page(400, 1200, 12);
    ScrollStitcher stitcher;
    ScrollStitcherProbe probe{stitcher};
    EXPECT_EQ(stitcher.ingest(QImage()), (ScrollStitcher::Result{Kind::lowConfidence, 0, 0, std::nullopt}));
    EXPECT_EQ(stitcher.ingest(ScrollTestDocument::cut(page, 0, 300)),
              (ScrollStitcher::Result{Kind::first, 0, 300, std::nullopt}));
    EXPECT_EQ(probe.stripDocStarts(), QList<int>{0});
    EXPECT_EQ(stitcher.ingest(ScrollTestDocument::cut(page, 0, 300)),
              (ScrollStitcher::Result{Kind::noChange, 0, 300, 0}));
    EXPECT_FALSE(probe.hasLastCoarse());
    EXPECT_EQ(stitcher.ingest(ScrollTestDocument::cut(page, 40, 300)),
              (ScrollStitcher::Result{Kind::appended, 40, 340, 40}));
    EXPECT_EQ(probe.stripDocStarts(), (QList<int>{0, 300}));
    EXPECT_TRUE(probe.hasLastCoarse());
    EXPECT_EQ(stitcher.lastAppendedStrip()->height(), 40);
}
