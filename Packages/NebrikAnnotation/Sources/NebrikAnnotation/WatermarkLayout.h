#pragma once
// Where the watermark's rotated tiles go: a brick-bond grid of tile centres
// about the anchor (the canvas centre moved by the offset), turned by the
// angle; the centre tile sits on the anchor. Image pixels, y down, angles
// clockwise on screen. Pure; any thread.
//
// Non-finite input gives no centres. A full list of more than
// `maximumCenterCount` centres comes back empty rather than being allocated:
// only sub-pixel font sizes reach it, and their tiles are smaller than a pixel.
// Drawing walks only the tiles that meet its clip (`forEachTileCenter`).
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <functional>

namespace NebrikAnnotation::WatermarkLayout {

inline constexpr double maximumCenterCount = 4'000'000;

QPointF anchor(QSizeF canvas, QSizeF offset);

// Every centre, rows top first and columns left first:
// (2 nx + 5) × (2 ny + 3) points.
QList<QPointF> tileCenters(const QString& text, double fontSize, double angleDegrees, double spacing, QSizeF offset,
                           QSizeF canvas);

// The centres of `tileCenters` whose tile's upright bounding box meets `clip`
// (edges touching count), in the same order, visiting only the rows and columns
// near the clip. Gives up (visits nothing) past `maximumCenterCount` candidates.
void forEachTileCenter(const QString& text, double fontSize, double angleDegrees, double spacing, QSizeF offset,
                       QSizeF canvas, const QRectF& clip, const std::function<void(QPointF)>& visit);
QList<QPointF> tileCentersMeeting(const QString& text, double fontSize, double angleDegrees, double spacing,
                                  QSizeF offset, QSizeF canvas, const QRectF& clip);
// Whether a tile centred at `center` meets the clip (the filter of the walk).
bool tileMeets(QPointF center, QSizeF tile, double angleDegrees, const QRectF& clip);

// Unturned top-left, top-right, bottom-right, bottom-left, turned by the angle.
std::array<QPointF, 4> centerTileCorners(const QString& text, double fontSize, double angleDegrees, QSizeF offset,
                                         QSizeF canvas);
// On the centre tile grown by the tolerance; false for an empty text or canvas.
bool centerTileHitTest(const QString& text, double fontSize, double angleDegrees, QSizeF offset, QSizeF canvas,
                       QPointF point, double tolerance);

}  // namespace NebrikAnnotation::WatermarkLayout
