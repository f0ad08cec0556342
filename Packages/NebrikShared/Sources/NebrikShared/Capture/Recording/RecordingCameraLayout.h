#pragma once
// Where the camera bubble sits over the recorded region and how large it may
// be, in points with y up. The box is the bubble's window: the content (the
// picture) with a margin for the shadow on every side. A relative position
// runs from 0 to 1 over the distance the box can travel inside the region's
// inset area, so the bubble keeps its place when the region changes.
// Pure; any thread.
#include "NebrikShared/Capture/Recording/RecordingCameraShape.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared::RecordingCameraLayout {

inline constexpr double inset = 16;
inline constexpr double shadowPadding = 10;
inline constexpr double minimumSide = 72;
inline constexpr double maximumRegionFraction = 0.7;
inline constexpr double snapThreshold = 18;

// The largest side for the shape; may be below minimumSide.
double maximumSide(RecordingCameraShape shape, QSizeF region);
// The content for a preferred side within the maximum; nothing below the minimum.
std::optional<QSizeF> contentSize(RecordingCameraShape shape, double preferred, QSizeF region);
// The side lifted to the minimum and lowered to the maximum, rounded; nothing
// when the region holds no bubble of the shape.
std::optional<double> clampedSide(double wanted, RecordingCameraShape shape, QSizeF region);
QSizeF boxSize(QSizeF content);
QRectF frame(QPointF relative, QSizeF box, const QRectF& region);
QPointF relative(QPointF boxOrigin, QSizeF box, const QRectF& region);
// Each axis settles on 0, 0.5 or 1 within snapThreshold points, else is clamped.
QPointF snapped(QPointF relative, QSizeF box, const QRectF& region);

}  // namespace NebrikShared::RecordingCameraLayout
