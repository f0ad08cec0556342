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
        {"", "1"},
        {"7", "8"},
        {"9", "10"},
        {"099", "100"},
        {"a", "b"},
        {"y", "z"},
        {"z", "aa"},
        {"Z", "AA"},
        {"az", "ba"},
        {"Az", "Ba"},
        {"zZ", "aaA"},
        {"Zz", "AAa"},
        {"ZZ", "AAA"},
        {"1a", "1a"},
        {"a1", "a1"},
        {"A B", "A B"},
        {"-3", "-3"},
        {"+3", "+3"},
        {"3.5", "3.5"},
        {"\xc3\xa9", "\xc3\xa9"},
        {"a\nb", "a\nb"},
        {"9223372036854775806", "9223372036854775807"},
        // No successor within 64 bits: unchanged, as longer digit strings are.
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "9223372036854775808"},
        {"1234567890123456789012345", "1234567890123456789012345"},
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
        {24, 0, 1, {0, 0}, {0, 600}},
        {24, 0, 1, {0, 0}, {800, 0}},
        {24, 0, 1, {0, 0}, {-5, 600}},
        {nan, 0, 1, {0, 0}, {800, 600}},
        {inf, 0, 1, {0, 0}, {800, 600}},
        {24, nan, 1, {0, 0}, {800, 600}},
        {24, 0, inf, {0, 0}, {800, 600}},
        {24, 0, 1, {nan, 0}, {800, 600}},
        {24, 0, 1, {0, inf}, {800, 600}},
        {24, 0, 1, {0, 0}, {inf, 600}},
        // Sub-pixel fonts: more than four million centres are not allocated.
        {0.01, 0, 1, {0, 0}, canvas4k},
        {1e-9, 45, 1, {1e12, 0}, canvas4k},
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
        {24, -45, 1, {0, 0}, {0, 0, 3840, 2160}},          {24, -45, 1, {0, 0}, {100, 200, 300, 150}},
        {8, 0, 1, {0, 0}, {1000, 1000, 40, 40}},           {8, 90, 0.1, {300, -200}, {0, 0, 640, 480}},
        {200, 17, 2, {-900, 400}, {3000, 1800, 900, 400}}, {24, 180, 1, {0, 0}, {-50, -50, 10, 10}},
        {24, 33, 1, {0, 0}, {5000, 5000, 10, 10}},         {60, -120, 0.5, {2000, 2000}, {3800, 2100, 40, 60}},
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
