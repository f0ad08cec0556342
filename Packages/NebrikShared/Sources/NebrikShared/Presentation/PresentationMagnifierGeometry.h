#pragma once
// Where the magnifier lens goes and what it samples: a square of the lens side
// divided by the zoom, centred on the pointer; the lens up and right of it,
// clear of that square by 12 points, flipped near the right or top edge of the
// screen's visible frame and clamped inside it. Global points, y up.
#include "Platform/Geometry/ScreenList.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace NebrikShared::PresentationMagnifierGeometry {

inline constexpr double lensSide = 260;
inline constexpr double tickInterval = 1.0 / 60;

// A zoom of 1 or less counts as 1.
double effectiveZoom(double zoom);
// The side of the sampled square.
double sourceSide(double zoom, double lensSide = PresentationMagnifierGeometry::lensSide);
QRectF sampledRect(QPointF pointer, double zoom, double lensSide = PresentationMagnifierGeometry::lensSide);
// The lens window's origin: by the visible frame of the first screen holding
// the pointer, else the main screen's, else a frame of the lens size at (0, 0).
QPointF origin(QPointF pointer, QSizeF size, double zoom, const QList<Platform::ScreenInfo>& screens);
// Whether the lens covers part of the square it samples (only when it was
// clamped into a corner): the grab must then leave the lens out.
bool lensCoversSample(QPointF pointer, QSizeF size, double zoom, const QList<Platform::ScreenInfo>& screens);

}  // namespace NebrikShared::PresentationMagnifierGeometry
