// The canvas's cursor images: sizes from the rounded keys, the caches that are
// flushed whole, and cursors too large for the window system.
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasCursors.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikAnnotation;
using Kind = AnnotationCanvasCursor::Kind;

TEST(AnnotationCanvasCursors, ImagesHaveTheSizesOfTheirKeys)
{
    AnnotationCanvasCursors cursors(2.0, std::nullopt);
    const struct {
        AnnotationCanvasCursor cursor;
        QSize points;
        QPointF hotSpot;
    } cases[] = {
        {{Kind::pen, AnnotationCanvasCursorKeys::penDiameter(2.4), RGBAColor::redColor(), {}}, {10, 10}, {5, 5}},
        {{Kind::pen, AnnotationCanvasCursorKeys::penDiameter(500), RGBAColor::redColor(), {}}, {102, 102}, {51, 51}},
        {{Kind::badge, AnnotationCanvasCursorKeys::badgeDiameter(12), RGBAColor::blueColor(), QStringLiteral("1")},
         {16, 16},
         {8, 8}},
        {{Kind::resize, 135, {}, {}}, {26, 26}, {13, 13}},
        {{Kind::rotation, 345, {}, {}}, {28, 28}, {14, 14}},
    };
    for (const auto& c : cases) {
        const AnnotationCanvasCursors::Image image = cursors.image(c.cursor);
        EXPECT_EQ(image.pixmap.size(), c.points * 2) << c.cursor.name().toStdString();
        EXPECT_EQ(image.pixmap.devicePixelRatio(), 2.0);
        EXPECT_EQ(image.hotSpot, c.hotSpot) << c.cursor.name().toStdString();
    }
}

TEST(AnnotationCanvasCursors, PenAndBadgeCachesAreFlushedWholeAt64)
{
    AnnotationCanvasCursors cursors(1.0, std::nullopt);
    for (int i = 0; i < AnnotationCanvasCursors::flushAt; ++i)
        cursors.image({Kind::badge, 40, RGBAColor::redColor(), QString::number(i)});
    EXPECT_EQ(cursors.badgeCacheSize(), 64);
    // A colour that differs only in alpha is the same entry.
    RGBAColor faint = RGBAColor::redColor();
    faint.alpha = 0.1;
    cursors.image({Kind::badge, 40, faint, QStringLiteral("3")});
    EXPECT_EQ(cursors.badgeCacheSize(), 64);
    cursors.image({Kind::badge, 40, RGBAColor::redColor(), QStringLiteral("new")});
    EXPECT_EQ(cursors.badgeCacheSize(), 1);
    for (int d = 4; d < 4 + 70; ++d)
        cursors.image({Kind::pen, d, RGBAColor::greenColor(), {}});
    EXPECT_LE(cursors.penCacheSize(), 64);
    EXPECT_GE(cursors.penCacheSize(), 1);
}

TEST(AnnotationCanvasCursors, CursorsLargerThanTheServerTakesAreLeftToTheView)
{
    AnnotationCanvasCursors cursors(1.0, QSize(64, 64));
    EXPECT_TRUE(cursors.cursor({Kind::pen, 50, RGBAColor::redColor(), {}}));   // 56 × 56
    EXPECT_FALSE(cursors.cursor({Kind::pen, 96, RGBAColor::redColor(), {}}));  // 102 × 102
    EXPECT_FALSE(cursors.cursor({Kind::badge, 100, RGBAColor::redColor(), QStringLiteral("7")}));
    EXPECT_TRUE(cursors.cursor(AnnotationCanvasCursor::of(Kind::marquee)));
}
