#pragma once
// The zoom dial inside a selected magnifier's lens: where its ring and dot sit,
// and how a sideways drag of the dot changes the zoom. A lens rectangle with a
// negative size is read standardised.
#include <QPointF>
#include <QRectF>

namespace NebrikAnnotation::LensDial {

inline constexpr double minimumZoom = 1;
inline constexpr double maximumZoom = 8;
// Drag distance that changes the zoom by 1.
inline constexpr double pointsPerZoomUnit = 36;

// Below the lens's middle, at most 0.22 h + 10 and never closer than 16 to the
// bottom edge.
QPointF center(const QRectF& lens);
// 0.24 h, within 26...42.
double ringRadius(const QRectF& lens);
// The ring's point at angle 0.
QPointF dotPosition(const QRectF& lens);
// startZoom + dragged / 36: 1 below 1, else at most 8 and rounded to one decimal.
double zoom(double startZoom, double draggedBy);
// How much larger the ring is drawn while the zoom changes, within -12...16.
double ringSwell(double startZoom, double currentZoom);

}  // namespace NebrikAnnotation::LensDial
