#pragma once
// The measures of the recording chrome: the corner brackets around the region,
// the countdown disc and the progress panel. Rectangles in global points.
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace NebrikShared {

namespace RecordingChromeGeometry {

// The brackets' window: 12 pt outside the region on every side.
QRectF bracketWindow(const QRectF& region);
// The strokes' centre lines in the window's own coordinates (y down): four
// open corners, 6 pt inside the window so the 4 pt stroke keeps clear of the
// region, with arms of a quarter of the shorter side, at most 36 pt.
QList<QPolygonF> bracketStrokes(QSizeF windowSize);
double bracketArm(QSizeF windowSize);
inline constexpr double kBracketLineWidth = 4;
// Steady opacity of the paused (orange) brackets; running ones breathe
// between 1 and kBreathLow over kBreathSeconds each way.
inline constexpr double kPausedOpacity = 0.9;
inline constexpr double kBreathLow = 0.45;
inline constexpr double kBreathSeconds = 1.1;
// The opacity of the breathing brackets at a time since they began.
double breathOpacity(double seconds);

// The countdown window: 152 pt, centred on the rectangle; the disc 96 pt in its middle.
inline constexpr double kCountdownSide = 152;
inline constexpr double kCountdownDisc = 96;
QRectF countdownWindow(const QRectF& over);
// The first number shown: at least 1, so 0 and negatives count one second.
int countdownStart(int seconds);

// The whole percentage shown for a fraction: halves away from zero, clamped to
// 0…100; a fraction that is not a number shows 0.
int progressPercent(double fraction);
QString progressText(const QString& base, double fraction);
// Centred on the visible area, 120 pt above its bottom (y up).
QRectF progressPanel(QSizeF size, const QRectF& visible);

}  // namespace RecordingChromeGeometry

}  // namespace NebrikShared
