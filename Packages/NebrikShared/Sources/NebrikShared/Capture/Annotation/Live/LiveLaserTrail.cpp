#include "LiveLaserTrail.h"

#include <QLineF>
#include <QPainter>

namespace NebrikShared {

namespace {
constexpr double sampleSpacing = 1.5;
constexpr double trailOpacity = 0.72;
}  // namespace

LiveLaserTrail::LiveLaserTrail(Platform::Scheduler& clock, Hooks hooks) : m_clock(clock), m_hooks(std::move(hooks)) {}

double LiveLaserTrail::halfWidth(double age)
{
    const double f = 1 - age / lifetime;
    return f >= 1 ? 4.0 : (std::max(f, 0.0) * 5 + 3) * 0.5;
}

void LiveLaserTrail::append(QPointF point)
{
    const double now = m_clock.uptime();
    if (m_strokes.isEmpty())
        m_strokes.append(Stroke());
    Stroke& stroke = m_strokes.last();
    if (stroke.isEmpty() || QLineF(stroke.last().point, point).length() >= sampleSpacing)
        stroke.append({point, now});
    else
        stroke.last().at = now;
    m_hooks.setTicking(true);
    m_hooks.redraw();
}

void LiveLaserTrail::tick()
{
    const double now = m_clock.uptime();
    qsizetype before = 0;
    qsizetype after = 0;
    for (Stroke& stroke : m_strokes) {
        before += stroke.size();
        stroke.removeIf([now](const Sample& sample) { return sample.at < now - lifetime; });
        after += stroke.size();
    }
    m_strokes.removeIf([](const Stroke& stroke) { return stroke.isEmpty(); });
    if (m_strokes.isEmpty())
        m_hooks.setTicking(false);
    // The widths change with age even when no sample goes.
    if (before != after || !m_strokes.isEmpty())
        m_hooks.redraw();
}

void LiveLaserTrail::clear()
{
    m_hooks.setTicking(false);
    m_strokes.clear();
}

QList<LiveLaserTrail::Sample> LiveLaserTrail::smoothed(const QList<Sample>& s, int n)
{
    const qsizetype c = s.size();
    if (c < 3 || n < 2)
        return s;
    QList<Sample> out;
    out.reserve((c - 1) * n + 1);
    for (qsizetype i = 0; i + 1 < c; ++i) {
        const QPointF p0 = s[std::max<qsizetype>(i - 1, 0)].point;
        const QPointF p1 = s[i].point;
        const QPointF p2 = s[i + 1].point;
        const QPointF p3 = s[std::min(i + 2, c - 1)].point;
        for (int k = 0; k < n; ++k) {
            const double t = double(k) / n;
            const double t2 = t * t;
            const double t3 = t2 * t;
            const QPointF point = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                                         (3 * p1 - p0 - 3 * p2 + p3) * t3);
            out.append({point, s[i].at + (s[i + 1].at - s[i].at) * t});
        }
    }
    out.append(s.last());
    return out;
}

QPainterPath LiveLaserTrail::ribbon(const QList<Sample>& s, double now)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const qsizetype c = s.size();
    if (c == 0)
        return path;
    QList<QPointF> left;
    QList<QPointF> right;
    for (qsizetype i = 0; i < c; ++i) {
        const QPointF tangent = s[std::min(i + 1, c - 1)].point - s[std::max<qsizetype>(i - 1, 0)].point;
        const double length = std::hypot(tangent.x(), tangent.y());
        const QPointF u = length >= 0.001 ? tangent / length : QPointF(1, 0);
        const double w = halfWidth(now - s[i].at);
        const QPointF p = s[i].point;
        left.append({p.x() - u.y() * w, p.y() + u.x() * w});
        right.append({p.x() + u.y() * w, p.y() - u.x() * w});
    }
    path.moveTo(left.first());
    for (qsizetype i = 1; i < c; ++i)
        path.lineTo(left[i]);
    for (qsizetype i = c - 1; i >= 0; --i)
        path.lineTo(right[i]);
    path.closeSubpath();
    return path;
}

void LiveLaserTrail::paint(QPainter& painter, QImage& layer, QColor color) const
{
    if (m_strokes.isEmpty())
        return;
    const double now = m_clock.uptime();
    QList<Stroke> visible;
    for (const Stroke& stroke : m_strokes) {
        Stroke kept;
        for (const Sample& sample : stroke)
            if (now - sample.at < lifetime)
                kept.append(sample);
        if (!kept.isEmpty())
            visible.append(kept);
    }
    if (visible.isEmpty())
        return;
    QRectF area;
    for (const Stroke& stroke : visible)
        for (const Sample& sample : stroke)
            area |= QRectF(sample.point - QPointF(10, 10), QSizeF(20, 20));
    const QRect bounds = area.toAlignedRect();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QSize pixels = (QSizeF(bounds.size()) * ratio).toSize();
    if (layer.width() < pixels.width() || layer.height() < pixels.height())
        layer = QImage(pixels.expandedTo(layer.size()), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter trail(&layer);
        trail.setRenderHint(QPainter::Antialiasing);
        trail.translate(-bounds.topLeft());
        trail.setPen(Qt::NoPen);
        trail.setBrush(color);
        for (const Stroke& stroke : visible) {
            if (stroke.size() >= 2)
                trail.drawPath(ribbon(smoothed(stroke, 4), now));
            for (const Sample& cap : {stroke.first(), stroke.last()}) {
                const double r = halfWidth(now - cap.at);
                trail.drawEllipse(cap.point, r, r);
            }
        }
    }
    painter.save();
    painter.setOpacity(trailOpacity);
    painter.drawImage(QPointF(bounds.topLeft()), layer, QRectF(QPointF(0, 0), QSizeF(bounds.size()) * ratio));
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF head = visible.last().last().point;
    QColor glow = color;
    glow.setAlphaF(0.35f);
    painter.setBrush(glow);
    painter.drawEllipse(head, 9.0, 9.0);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.9f));
    painter.drawEllipse(head, 3.5, 3.5);
    painter.restore();
}

}  // namespace NebrikShared
