#pragma once
// Where a small box sits beside a region of the overlay: the size label drawn
// while a region is chosen and the size badge of a committed region share the
// rule. Also the size text both show. Points, y up. Pure functions; any thread.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <utility>

namespace NebrikShared::RegionBadgeLayout {

// Between the region and the box, and between the box and the bounds' edges.
inline constexpr double gap = 4.0;
inline constexpr double margin = 4.0;

enum class Slot { above, below, inside };
enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
inline constexpr std::array<Corner, 4> allCorners{Corner::topLeft, Corner::topRight, Corner::bottomLeft,
                                                  Corner::bottomRight};

// Outside the region by its corner (a top corner tries above first, a bottom
// one below), where the bounds less the margin hold the box clear of every
// avoided rectangle; else inside the region at its corner, whatever it touches.
std::pair<Slot, QRectF> placement(QSizeF badgeSize, const QRectF& region, const QRectF& bounds, Corner corner,
                                  const QList<QRectF>& avoiding);
QRectF frame(QSizeF badgeSize, const QRectF& region, const QRectF& bounds, Corner corner,
             const QList<QRectF>& avoiding);
// The corner of the rectangle nearest the point; ties go to the earlier corner.
Corner nearestCorner(QPointF point, const QRectF& rect);

// "W × H" in pixels at the scale, each truncated toward zero; a side that is
// not a finite number in range reads "0".
QString sizeText(const QRectF& region, double scale);

}  // namespace NebrikShared::RegionBadgeLayout
