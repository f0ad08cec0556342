#include "NebrikShared/Capture/Annotation/RegionSelectionChrome.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikAnnotation::RectHandle;

TEST(RegionSelectionChrome, HandleHitZones)
{
    const QRectF r(0, 0, 400, 300);
    const struct {
        QPointF point;
        std::optional<double> inner;
        std::optional<RectHandle> handle;
    } cases[] = {
        // Exactly 10 outside the middle of a corner leg hits; 10.01 does not.
        {{10, -10}, std::nullopt, RectHandle::topLeft},
        {{10, -10.01}, std::nullopt, std::nullopt},
        {{410, 290}, std::nullopt, RectHandle::bottomRight},
        // Near both a corner leg and the adjoining edge stretch: the corner.
        {{20, -5}, std::nullopt, RectHandle::topLeft},
        {{200, 305}, std::nullopt, RectHandle::bottom},
        {{395, 150}, std::nullopt, RectHandle::right},
        {{200, 150}, std::nullopt, std::nullopt},
        // Inner tolerance 4: 6 inside the left edge misses, 6 outside hits.
        {{6, 150}, 4.0, std::nullopt},
        {{-6, 150}, 4.0, RectHandle::left},
        {{6, 150}, std::nullopt, RectHandle::left},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionSelectionChrome::handleHit(r, c.point, 10, 20, c.inner), c.handle)
            << c.point.x() << "," << c.point.y();
    EXPECT_DOUBLE_EQ(RegionSelectionChrome::distanceToSegment({5, 5}, {0, 0}, {0, 0}), std::hypot(5.0, 5.0));
}

TEST(RegionSelectionChrome, BorderRadiusIsAtMostHalfTheShorterSide)
{
    EXPECT_DOUBLE_EQ(RegionSelectionChrome::borderRadius({0, 0, 100, 40}, 30), 20);
    EXPECT_DOUBLE_EQ(RegionSelectionChrome::borderRadius({0, 0, 100, 40}, 0), 0);
    EXPECT_DOUBLE_EQ(RegionSelectionChrome::borderRadius({0, 0, 100, 40}, 8), 8);
    EXPECT_DOUBLE_EQ(RegionSelectionChrome::borderRadius({0, 0, 100, 40}, std::nan("")), 0);
}

TEST(RegionSelectionChrome, ResizedKeepsTheMinimumAndTheBounds)
{
    const QRectF r(100, 100, 200, 100);
    const QRectF bounds(0, 0, 1000, 800);
    const struct {
        RectHandle handle;
        QPointF to;
        QRectF expected;
    } cases[] = {
        // Left dragged past the right edge stops at maxX − minSize.
        {RectHandle::left, {900, 150}, QRectF(290, 100, 10, 100)},
        // Bottom-right outside the bounds: the pointer is clamped to them.
        {RectHandle::bottomRight, {5000, 5000}, QRectF(100, 100, 900, 700)},
        // Top moves only the top edge.
        {RectHandle::top, {999, 40}, QRectF(100, 40, 200, 160)},
        {RectHandle::topLeft, {-50, -50}, QRectF(0, 0, 300, 200)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionSelectionChrome::resized(r, c.handle, c.to, 10, bounds), c.expected) << int(c.handle);
}

TEST(RegionSelectionChrome, HighlightedMarkIsDrawnBolder)
{
    const QRectF r(40, 40, 200, 120);
    auto draw = [&](std::optional<RectHandle> highlight) {
        QImage image(280, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        RegionSelectionChrome::drawHandles(painter, r, highlight, QColor(0, 0, 255));
        painter.end();
        return image;
    };
    const QImage plain = draw(std::nullopt), bold = draw(RectHandle::top);
    // The mark with its white edge is 5.5 wide thin, 7 wide bold; the other
    // marks stay as they were.
    auto markRows = [](const QImage& image, int x) {
        int rows = 0;
        for (int y = 30; y < 50; ++y)
            rows += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return rows;
    };
    EXPECT_EQ(markRows(plain, 140), 6);
    EXPECT_EQ(markRows(bold, 140), 8);
    EXPECT_EQ(plain.pixel(QPoint(41, 50)), bold.pixel(QPoint(41, 50)));
}
