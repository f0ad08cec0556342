// Step badge labels and their fitted size; watermark tiles, their clipped walk
// and the centre tile.
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/StepBadgeLabel.h"
#include "NebrikAnnotation/WatermarkLayout.h"
#include "TestSupport/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikAnnotation;

TEST(StepBadgeLabel, NextLabels)
{
    const struct {
        const char* label;
        const char* next;
    } cases[] = {
        {.label = "", .next = "1"},
        {.label = "7", .next = "8"},
        {.label = "9", .next = "10"},
        {.label = "099", .next = "100"},
        {.label = "a", .next = "b"},
        {.label = "y", .next = "z"},
        {.label = "z", .next = "aa"},
        {.label = "Z", .next = "AA"},
        {.label = "az", .next = "ba"},
        {.label = "Az", .next = "Ba"},
        {.label = "zZ", .next = "aaA"},
        {.label = "Zz", .next = "AAa"},
        {.label = "ZZ", .next = "AAA"},
        {.label = "1a", .next = "1a"},
        {.label = "a1", .next = "a1"},
        {.label = "A B", .next = "A B"},
        {.label = "-3", .next = "-3"},
        {.label = "+3", .next = "+3"},
        {.label = "3.5", .next = "3.5"},
        {.label = "\xc3\xa9", .next = "\xc3\xa9"},
        {.label = "a\nb", .next = "a\nb"},
        {.label = "9223372036854775806", .next = "9223372036854775807"},
        // No successor within 64 bits: unchanged, as longer digit strings are.
        {.label = "9223372036854775807", .next = "9223372036854775807"},
        {.label = "9223372036854775808", .next = "9223372036854775808"},
        {.label = "1234567890123456789012345", .next = "1234567890123456789012345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepBadgeLabel::next(QString::fromUtf8(c.label)), QString::fromUtf8(c.next)) << c.label;
}

TEST(StepBadgeLabel, FittedFontSize)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const char* label : {"1", "12", "WWWWWW", "a\nb", "999999999"}) {
        const double at10 = StepBadgeLabel::fittedFontSize(label, 10);
        EXPECT_LE(at10, 10) << label;
        EXPECT_GE(at10, 6) << label;
        EXPECT_EQ(StepBadgeLabel::fittedFontSize(label, 3), 6) << label;
        EXPECT_EQ(StepBadgeLabel::fittedFontSize(label, 0), 6) << label;
        EXPECT_EQ(StepBadgeLabel::fittedFontSize(label, -4), 6) << label;
        EXPECT_EQ(StepBadgeLabel::fittedFontSize(label, std::nan("")), 6) << label;
        EXPECT_EQ(StepBadgeLabel::fittedFontSize(label, inf), 6) << label;
    }
    EXPECT_EQ(StepBadgeLabel::fittedFontSize("", 20), 20);
    EXPECT_EQ(StepBadgeLabel::fittedFontSize("", 2), 6);

    // A wide label is scaled so its width is 1.5 r.
    const QString wide = QStringLiteral("WWW");
    const double r = 20;
    const double size = StepBadgeLabel::fittedFontSize(wide, r);
    EXPECT_NEAR(AnnotationText::lineWidth(wide, size, AnnotationText::Face::bold), 1.5 * r, 1e-6);
    // Two short lines are limited by twice the line height: 2 em = 1.5 r.
    EXPECT_NEAR(StepBadgeLabel::fittedFontSize(QStringLiteral("1\n2"), r), 0.75 * r, 1e-9);
    EXPECT_EQ(StepBadgeLabel::fittedFontSize(QStringLiteral("1"), r), r);
}

namespace {

const QSizeF canvas4k(3840, 2160);

}  // namespace

TEST(WatermarkLayout, GridShapeAndOrder)
{
    const QString text = QStringLiteral("CONFIDENTIAL");
    const double fontSize = 24;
    const QSizeF canvas(800, 600);
    const QList<QPointF> centers = WatermarkLayout::tileCenters(text, fontSize, 0, 1, {0, 0}, canvas);
    const QSizeF tile = ElementBounds::textSize(text, fontSize);
    const double sx = tile.width() + 72, sy = tile.height() + 72;
    const double reach = std::hypot(400, 300);
    const int nx = int(std::ceil(reach / sx)), ny = int(std::ceil(reach / sy));
    ASSERT_EQ(centers.size(), (2 * nx + 5) * (2 * ny + 3));
    // Row r = 0, column c = 0 is the anchor; the first point is the top-left one.
    const int columns = 2 * nx + 5;
    EXPECT_EQ(centers.at((ny + 1) * columns + nx + 2), QPointF(400, 300));
    EXPECT_NEAR(centers.first().x(), 400 - sx * (nx + 2) + sx * 0.5 * ((ny + 1) % 2), 1e-9);
    EXPECT_NEAR(centers.first().y(), 300 - sy * (ny + 1), 1e-9);
    // Odd rows shift right by half a step.
    EXPECT_NEAR(centers.at((ny + 2) * columns + nx + 2).x(), 400 + sx / 2, 1e-9);

    // Spacing 0 or below acts as 0.1; the anchor is in the list even off the canvas.
    EXPECT_EQ(WatermarkLayout::tileCenters(text, fontSize, 0, 0, {0, 0}, canvas),
              WatermarkLayout::tileCenters(text, fontSize, 0, -2, {0, 0}, canvas));
    EXPECT_TRUE(WatermarkLayout::tileCenters(text, fontSize, 30, 1, {5000, 0}, canvas).contains(QPointF(5400, 300)));
    // An empty text gets tiles the size of a space.
    EXPECT_EQ(WatermarkLayout::tileCenters("", fontSize, 0, 1, {0, 0}, canvas),
              WatermarkLayout::tileCenters(" ", fontSize, 0, 1, {0, 0}, canvas));
}

TEST(WatermarkLayout, DegenerateAndNonFiniteInput)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        double fontSize, angle, spacing;
        QSizeF offset, canvas;
    } cases[] = {
        {.fontSize = 24, .angle = 0, .spacing = 1, .offset = {0, 0}, .canvas = {0, 600}},
        {.fontSize = 24, .angle = 0, .spacing = 1, .offset = {0, 0}, .canvas = {800, 0}},
        {.fontSize = 24, .angle = 0, .spacing = 1, .offset = {0, 0}, .canvas = {-5, 600}},
        {.fontSize = nan, .angle = 0, .spacing = 1, .offset = {0, 0}, .canvas = {800, 600}},
        {.fontSize = inf, .angle = 0, .spacing = 1, .offset = {0, 0}, .canvas = {800, 600}},
        {.fontSize = 24, .angle = nan, .spacing = 1, .offset = {0, 0}, .canvas = {800, 600}},
        {.fontSize = 24, .angle = 0, .spacing = inf, .offset = {0, 0}, .canvas = {800, 600}},
        {.fontSize = 24, .angle = 0, .spacing = 1, .offset = {nan, 0}, .canvas = {800, 600}},
        {.fontSize = 24, .angle = 0, .spacing = 1, .offset = {0, inf}, .canvas = {800, 600}},
        {.fontSize = 24, .angle = 0, .spacing = 1, .offset = {0, 0}, .canvas = {inf, 600}},
        // Sub-pixel fonts: more than four million centres are not allocated.
        {.fontSize = 0.01, .angle = 0, .spacing = 1, .offset = {0, 0}, .canvas = canvas4k},
        {.fontSize = 1e-9, .angle = 45, .spacing = 1, .offset = {1e12, 0}, .canvas = canvas4k},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(WatermarkLayout::tileCenters("W", c.fontSize, c.angle, c.spacing, c.offset, c.canvas).isEmpty())
            << c.fontSize << " " << c.canvas.width();
        EXPECT_TRUE(WatermarkLayout::tileCentersMeeting("W", c.fontSize, c.angle, c.spacing, c.offset, c.canvas,
                                                        QRectF(0, 0, 100, 100))
                        .isEmpty());
    }
    // Corners are still computed without a canvas; the hit test is false.
    const auto corners = WatermarkLayout::centerTileCorners("W", 24, 0, {0, 0}, {0, 0});
    EXPECT_EQ(corners[0].y(), -0.5 * ElementBounds::textSize("W", 24).height());
    EXPECT_FALSE(WatermarkLayout::centerTileHitTest("W", 24, 0, {0, 0}, {0, 0}, {0, 0}, 100));
}

TEST(WatermarkLayout, ClippedWalkEqualsFilteredFullList)
{
    const struct {
        double fontSize, angle, spacing;
        QSizeF offset;
        QRectF clip;
    } cases[] = {
        {.fontSize = 24, .angle = -45, .spacing = 1, .offset = {0, 0}, .clip = {0, 0, 3840, 2160}},
        {.fontSize = 24, .angle = -45, .spacing = 1, .offset = {0, 0}, .clip = {100, 200, 300, 150}},
        {.fontSize = 8, .angle = 0, .spacing = 1, .offset = {0, 0}, .clip = {1000, 1000, 40, 40}},
        {.fontSize = 8, .angle = 90, .spacing = 0.1, .offset = {300, -200}, .clip = {0, 0, 640, 480}},
        {.fontSize = 200, .angle = 17, .spacing = 2, .offset = {-900, 400}, .clip = {3000, 1800, 900, 400}},
        {.fontSize = 24, .angle = 180, .spacing = 1, .offset = {0, 0}, .clip = {-50, -50, 10, 10}},
        {.fontSize = 24, .angle = 33, .spacing = 1, .offset = {0, 0}, .clip = {5000, 5000, 10, 10}},
        {.fontSize = 60, .angle = -120, .spacing = 0.5, .offset = {2000, 2000}, .clip = {3800, 2100, 40, 60}},
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral("Draft 草稿");
        const QList<QPointF> all =
            WatermarkLayout::tileCenters(text, c.fontSize, c.angle, c.spacing, c.offset, canvas4k);
        const QSizeF tile = ElementBounds::textSize(text, c.fontSize);
        QList<QPointF> filtered;
        for (const QPointF& p : all) {
            if (WatermarkLayout::tileMeets(p, tile, c.angle, c.clip))
                filtered.append(p);
        }
        EXPECT_EQ(WatermarkLayout::tileCentersMeeting(text, c.fontSize, c.angle, c.spacing, c.offset, canvas4k, c.clip),
                  filtered)
            << c.fontSize << " " << c.angle;
    }
}

TEST(WatermarkLayout, CenterTileCornersAndHitTest)
{
    const QString text = QStringLiteral("Mark");
    const QSizeF tile = ElementBounds::textSize(text, 30);
    const double hw = tile.width() / 2, hh = tile.height() / 2;
    const auto corners = WatermarkLayout::centerTileCorners(text, 30, 90, {10, 0}, {200, 100});
    EXPECT_NEAR(corners[0].x(), 110 + hh, 1e-9);
    EXPECT_NEAR(corners[0].y(), 50 - hw, 1e-9);
    // Grown border counts; one step beyond does not; an empty text never hits.
    const QSizeF canvas(200, 100);
    EXPECT_TRUE(WatermarkLayout::centerTileHitTest(text, 30, 0, {0, 0}, canvas, {100 + hw + 6, 50}, 6));
    EXPECT_FALSE(WatermarkLayout::centerTileHitTest(text, 30, 0, {0, 0}, canvas, {100 + hw + 6.01, 50}, 6));
    EXPECT_TRUE(WatermarkLayout::centerTileHitTest(text, 30, 90, {0, 0}, canvas, {100, 50 + hw}, 0));
    EXPECT_FALSE(WatermarkLayout::centerTileHitTest("", 30, 0, {0, 0}, canvas, {100, 50}, 6));
}
