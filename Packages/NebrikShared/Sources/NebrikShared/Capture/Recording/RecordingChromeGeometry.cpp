#include "NebrikShared/Capture/Recording/RecordingChromeGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikShared::RecordingChromeGeometry {

QRectF bracketWindow(const QRectF& region)
{
    return region.adjusted(-12, -12, 12, 12);
}

double bracketArm(QSizeF windowSize)
{
    const double side = std::min(windowSize.width(), windowSize.height()) - 12;
    return std::min(0.25 * std::max(side, 0.0), 36.0);
}

QList<QPolygonF> bracketStrokes(QSizeF windowSize)
{
    const QRectF r = QRectF(QPointF(0, 0), windowSize).adjusted(6, 6, -6, -6);
    const double a = bracketArm(windowSize);
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    return {
        QPolygonF({QPointF(l, b - a), QPointF(l, b), QPointF(l + a, b)}),
        QPolygonF({QPointF(rt - a, b), QPointF(rt, b), QPointF(rt, b - a)}),
        QPolygonF({QPointF(rt, t + a), QPointF(rt, t), QPointF(rt - a, t)}),
        QPolygonF({QPointF(l + a, t), QPointF(l, t), QPointF(l, t + a)}),
    };
}

double breathOpacity(double seconds)
{
    // Ease in and out between 1 and the low point, there and back.
    const double phase = std::fmod(std::max(seconds, 0.0), 2 * kBreathSeconds) / kBreathSeconds;
    const double leg = phase <= 1 ? phase : 2 - phase;
    const double eased = (1 - std::cos(leg * std::numbers::pi)) / 2;
    return 1 - (1 - kBreathLow) * eased;
}

QRectF countdownWindow(const QRectF& over)
{
    const QPointF c = over.center();
    return {c.x() - kCountdownSide / 2, c.y() - kCountdownSide / 2, kCountdownSide, kCountdownSide};
}

int countdownStart(int seconds)
{
    return std::max(seconds, 1);
}

int progressPercent(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return int(std::clamp(std::round(fraction * 100), 0.0, 100.0));
}

QString progressText(const QString& base, double fraction)
{
    return base + ' ' + QString::number(progressPercent(fraction)) + '%';
}

QRectF progressPanel(QSizeF size, const QRectF& visible)
{
    return {visible.center().x() - size.width() / 2, visible.top() + 120, size.width(), size.height()};
}

}  // namespace NebrikShared::RecordingChromeGeometry
