#include "NebrikAnnotation/WatermarkLayout.h"

#include "NebrikAnnotation/ElementBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace NebrikAnnotation::WatermarkLayout {

namespace {

// Everything one walk over the grid needs, with the counts still as doubles so
// they are checked before any integer conversion.
struct Grid {
    bool valid = false;
    QSizeF tile;
    QPointF anchor;
    double stepX = 1, stepY = 1;
    double cosT = 1, sinT = 0;
    std::int64_t nx = 0, ny = 0;

    QPointF center(std::int64_t row, std::int64_t column) const
    {
        const double shift = (row % 2 != 0) ? stepX * 0.5 : 0;
        const double x = shift + stepX * double(column);
        const double y = stepY * double(row);
        return {anchor.x() + x * cosT - y * sinT, anchor.y() + x * sinT + y * cosT};
    }
    double count() const { return double(2 * nx + 5) * double(2 * ny + 3); }
};

bool finite(QSizeF size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

Grid makeGrid(const QString& text, double fontSize, double angleDegrees, double spacing, QSizeF offset, QSizeF canvas)
{
    Grid grid;
    if (!std::isfinite(fontSize) || !std::isfinite(angleDegrees) || !std::isfinite(spacing) || !finite(offset) ||
        !finite(canvas))
        return grid;
    if (!(canvas.width() > 0) || !(canvas.height() > 0))
        return grid;
    grid.tile = ElementBounds::textSize(text.isEmpty() ? QStringLiteral(" ") : text, fontSize);
    const double gap = fontSize * 3 * std::max(spacing, 0.1);
    grid.stepX = std::max(grid.tile.width() + gap, 1.0);
    grid.stepY = std::max(grid.tile.height() + gap, 1.0);
    grid.anchor = anchor(canvas, offset);
    const double ax = grid.anchor.x(), ay = grid.anchor.y();
    const double reach =
        std::max({std::hypot(ax, ay), std::hypot(canvas.width() - ax, ay), std::hypot(ax, canvas.height() - ay),
                  std::hypot(canvas.width() - ax, canvas.height() - ay)});
    const double nx = std::ceil(reach / grid.stepX);
    const double ny = std::ceil(reach / grid.stepY);
    if (!std::isfinite(nx) || !std::isfinite(ny) || nx > maximumCenterCount || ny > maximumCenterCount)
        return grid;
    if ((2 * nx + 5) * (2 * ny + 3) > maximumCenterCount)
        return grid;
    grid.nx = std::int64_t(nx);
    grid.ny = std::int64_t(ny);
    const double theta = angleDegrees * std::numbers::pi / 180;
    grid.cosT = std::cos(theta);
    grid.sinT = std::sin(theta);
    grid.valid = true;
    return grid;
}

// Half the upright extent of a turned tile.
QSizeF halfExtent(QSizeF tile, double cosT, double sinT)
{
    const double w = tile.width() * 0.5, h = tile.height() * 0.5;
    return {std::abs(cosT) * w + std::abs(sinT) * h, std::abs(sinT) * w + std::abs(cosT) * h};
}

}  // namespace

QPointF anchor(QSizeF canvas, QSizeF offset)
{
    return {canvas.width() * 0.5 + offset.width(), canvas.height() * 0.5 + offset.height()};
}

QList<QPointF> tileCenters(const QString& text, double fontSize, double angleDegrees, double spacing, QSizeF offset,
                           QSizeF canvas)
{
    QList<QPointF> centers;
    const Grid grid = makeGrid(text, fontSize, angleDegrees, spacing, offset, canvas);
    if (!grid.valid)
        return centers;
    centers.reserve(qsizetype(grid.count()));
    for (std::int64_t row = -(grid.ny + 1); row <= grid.ny + 1; ++row) {
        for (std::int64_t column = -(grid.nx + 2); column <= grid.nx + 2; ++column)
            centers.append(grid.center(row, column));
    }
    return centers;
}

bool tileMeets(QPointF center, QSizeF tile, double angleDegrees, const QRectF& clip)
{
    const double theta = angleDegrees * std::numbers::pi / 180;
    const QSizeF half = halfExtent(tile, std::cos(theta), std::sin(theta));
    const QRectF c = clip.normalized();
    return center.x() + half.width() >= c.left() && center.x() - half.width() <= c.right() &&
           center.y() + half.height() >= c.top() && center.y() - half.height() <= c.bottom();
}

void forEachTileCenter(const QString& text, double fontSize, double angleDegrees, double spacing, QSizeF offset,
                       QSizeF canvas, const QRectF& clip, const std::function<void(QPointF)>& visit)
{
    const Grid grid = makeGrid(text, fontSize, angleDegrees, spacing, offset, canvas);
    const QRectF c = clip.normalized();
    if (!grid.valid || !std::isfinite(c.left()) || !std::isfinite(c.top()) || !std::isfinite(c.width()) ||
        !std::isfinite(c.height()))
        return;
    // The clip grown by the tile's half extent holds every centre whose tile
    // meets it. Its corners, taken into the grid's unturned frame, bound the
    // rows; each row, a straight line of centres, is cut by it to a column range.
    // Ranges are widened by one and every candidate is checked exactly, so the
    // walk gives what filtering the full list gives.
    const QSizeF half = halfExtent(grid.tile, grid.cosT, grid.sinT);
    const QRectF grown = c.adjusted(-half.width(), -half.height(), half.width(), half.height());
    const std::array<QPointF, 4> corners{grown.topLeft(), grown.topRight(), grown.bottomRight(), grown.bottomLeft()};
    double minV = INFINITY, maxV = -INFINITY;
    for (const QPointF& corner : corners) {
        const double dx = corner.x() - grid.anchor.x(), dy = corner.y() - grid.anchor.y();
        const double v = dy * grid.cosT - dx * grid.sinT;
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    const double firstRow = std::max(std::floor(minV / grid.stepY) - 1, double(-(grid.ny + 1)));
    const double lastRow = std::min(std::ceil(maxV / grid.stepY) + 1, double(grid.ny + 1));
    if (firstRow > lastRow)
        return;
    const double rowCount = lastRow - firstRow + 1;
    const double columnsPerRow =
        std::min(double(2 * grid.nx + 5), std::ceil(std::hypot(grown.width(), grown.height()) / grid.stepX) + 3);
    if (rowCount * columnsPerRow > maximumCenterCount)
        return;
    const double ux = grid.stepX * grid.cosT, uy = grid.stepX * grid.sinT;
    const auto meets = [&](QPointF p) {
        return p.x() + half.width() >= c.left() && p.x() - half.width() <= c.right() &&
               p.y() + half.height() >= c.top() && p.y() - half.height() <= c.bottom();
    };
    for (auto row = std::int64_t(firstRow); row <= std::int64_t(lastRow); ++row) {
        const QPointF base = grid.center(row, 0);
        double lo = double(-(grid.nx + 2)), hi = double(grid.nx + 2);
        // Column interval on each axis where the centre lies within `grown`.
        const auto cut = [&](double origin, double step, double low, double high) {
            if (step == 0) {
                if (origin < low || origin > high)
                    hi = lo - 1;
                return;
            }
            double a = (low - origin) / step, b = (high - origin) / step;
            if (a > b)
                std::swap(a, b);
            lo = std::max(lo, std::floor(a) - 1);
            hi = std::min(hi, std::ceil(b) + 1);
        };
        cut(base.x(), ux, grown.left(), grown.right());
        cut(base.y(), uy, grown.top(), grown.bottom());
        for (auto column = std::int64_t(lo); column <= std::int64_t(hi) && lo <= hi; ++column) {
            const QPointF p = grid.center(row, column);
            if (meets(p))
                visit(p);
        }
    }
}

QList<QPointF> tileCentersMeeting(const QString& text, double fontSize, double angleDegrees, double spacing,
                                  QSizeF offset, QSizeF canvas, const QRectF& clip)
{
    QList<QPointF> centers;
    forEachTileCenter(text, fontSize, angleDegrees, spacing, offset, canvas, clip,
                      [&](QPointF p) { centers.append(p); });
    return centers;
}

std::array<QPointF, 4> centerTileCorners(const QString& text, double fontSize, double angleDegrees, QSizeF offset,
                                         QSizeF canvas)
{
    const QSizeF tile = ElementBounds::textSize(text.isEmpty() ? QStringLiteral(" ") : text, fontSize);
    const double hw = tile.width() * 0.5, hh = tile.height() * 0.5;
    const QPointF a = anchor(canvas, offset);
    const double theta = angleDegrees * std::numbers::pi / 180;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const auto turned = [&](double x, double y) {
        return QPointF(a.x() + x * cosT - y * sinT, a.y() + x * sinT + y * cosT);
    };
    return {turned(-hw, -hh), turned(hw, -hh), turned(hw, hh), turned(-hw, hh)};
}

bool centerTileHitTest(const QString& text, double fontSize, double angleDegrees, QSizeF offset, QSizeF canvas,
                       QPointF point, double tolerance)
{
    if (text.isEmpty() || !(canvas.width() > 0) || !(canvas.height() > 0))
        return false;
    const QSizeF tile = ElementBounds::textSize(text, fontSize);
    const QPointF a = anchor(canvas, offset);
    const double theta = angleDegrees * std::numbers::pi / 180;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double dx = point.x() - a.x(), dy = point.y() - a.y();
    const double u = std::abs(dx * cosT + dy * sinT), v = std::abs(dy * cosT - dx * sinT);
    return u <= tolerance + tile.width() * 0.5 && v <= tolerance + tile.height() * 0.5;
}

}  // namespace NebrikAnnotation::WatermarkLayout
