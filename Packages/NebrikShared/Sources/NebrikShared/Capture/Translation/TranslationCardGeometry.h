#pragma once
// Where a translation card goes and how it grows: the first card sits 8 points
// inside the top-right corner of its screen's visible frame, later cards step
// down (and into further columns) while they would land on an earlier one; a
// resize keeps the top-left corner; a stacked card is as high as its content
// plus its chrome, within a limit; frames are moved back into the visible frame.
// Screen points, origin at the bottom left, y up (a rectangle's y is its bottom
// edge). Pure functions.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared::TranslationCardGeometry {

inline constexpr double edgeInset = 8;
inline constexpr double cascade = 26;
// Both the distance within which two card origins count as the same place and
// the horizontal gap between columns.
inline constexpr double gap = 12;

// The new card's origin (bottom-left); only the top-left corners of occupied
// are compared (for cards of one size, the same as comparing origins).
QPointF topRight(QSizeF size, const QRectF& bounds, const QList<QRectF>& occupied);
// The frame after the bottom-right corner moved by delta (y up) from initial.
QRectF resized(const QRectF& initial, QSizeF delta, QSizeF minimum, QSizeF limit);
// The stacked card's height: content + chrome, within userHeight and limit, never
// below minimum (the minimum wins over the limit).
double stackedHeight(double content, double chrome, double minimum, double limit, std::optional<double> userHeight);
QRectF keepingTop(const QRectF& frame, double height);
bool scrolls(double contentHeight, double chrome, double cardHeight);
// The frame moved, and shrunk where it is larger, into bounds.
QRectF constrained(const QRectF& frame, const QRectF& bounds);
// Where a text pinned from a card over screenRect goes: below the region, at
// least 240 wide.
QRectF pinAnchor(const QRectF& screenRect);

}  // namespace NebrikShared::TranslationCardGeometry
