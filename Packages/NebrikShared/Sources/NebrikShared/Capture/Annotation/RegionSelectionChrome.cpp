#include "NebrikShared/Capture/Annotation/RegionSelectionChrome.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace NebrikShared::RegionSelectionChrome {

using NebrikAnnotation::RectHandle;

QList<std::pair<RectHandle, QPointF>> handleEntries(const QRectF& r)
{
    const double midX = r.center().x(), midY = r.center().y();
    return {{RectHandle::topLeft, {r.left(), r.top()}},         {RectHandle::top, {midX, r.top()}},
            {RectHandle::topRight, {r.right(), r.top()}},       {RectHandle::right, {r.right(), midY}},
            {RectHandle::bottomRight, {r.right(), r.bottom()}}, {RectHandle::bottom, {midX, r.bottom()}},
            {RectHandle::bottomLeft, {r.left(), r.bottom()}},   {RectHandle::left, {r.left(), midY}}};
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double q = d.x() * d.x() + d.y() * d.y();
    QPointF nearest = a;
    if (q > 0) {
        const double t = std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / q, 0.0, 1.0);
        nearest = a + t * d;
    }
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

std::optional<RectHandle> handleHit(const QRectF& r, QPointF p, double tolerance, double leg,
                                    std::optional<double> innerTolerance)
{
    const double threshold = (innerTolerance && r.contains(p)) ? *innerTolerance : tolerance;
    const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom(), L = leg;
    const struct {
        QPointF a, b;
        RectHandle handle;
    } segments[] = {
        {{x0, y0}, {x0 + L, y0}, RectHandle::topLeft},     {{x0, y0}, {x0, y0 + L}, RectHandle::topLeft},
        {{x1, y0}, {x1 - L, y0}, RectHandle::topRight},    {{x1, y0}, {x1, y0 + L}, RectHandle::topRight},
        {{x0, y1}, {x0 + L, y1}, RectHandle::bottomLeft},  {{x0, y1}, {x0, y1 - L}, RectHandle::bottomLeft},
        {{x1, y1}, {x1 - L, y1}, RectHandle::bottomRight}, {{x1, y1}, {x1, y1 - L}, RectHandle::bottomRight},
        {{x0 + L, y0}, {x1 - L, y0}, RectHandle::top},     {{x0 + L, y1}, {x1 - L, y1}, RectHandle::bottom},
        {{x0, y0 + L}, {x0, y1 - L}, RectHandle::left},    {{x1, y0 + L}, {x1, y1 - L}, RectHandle::right},
    };
    for (const auto& segment : segments)
        if (distanceToSegment(p, segment.a, segment.b) <= threshold)
            return segment.handle;
    return std::nullopt;
}

double borderRadius(const QRectF& rect, double cornerRadius)
{
    const QRectF r = rect.normalized();
    const double radius = std::min(cornerRadius, std::min(r.width(), r.height()) / 2);
    return std::isfinite(radius) ? std::max(radius, 0.0) : 0.0;
}

void strokeBorder(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent, borderWidth));
    painter.setBrush(Qt::NoBrush);
    const double radius = borderRadius(rect, cornerRadius);
    if (radius > 0)
        painter.drawRoundedRect(rect, radius, radius);
    else
        painter.drawRect(rect);
    painter.restore();
}

QPainterPath markPath(const QRectF& r, RectHandle handle)
{
    const double L = cornerLeg, H = edgeHalfLength;
    const double x0 = r.left(), x1 = r.right(), y0 = r.top(), y1 = r.bottom();
    const double midX = r.center().x(), midY = r.center().y();
    QPainterPath path;
    switch (handle) {
    case RectHandle::topLeft:
        path.moveTo(x0, y0 + L);
        path.lineTo(x0, y0);
        path.lineTo(x0 + L, y0);
        break;
    case RectHandle::top:
        path.moveTo(midX - H, y0);
        path.lineTo(midX + H, y0);
        break;
    case RectHandle::topRight:
        path.moveTo(x1 - L, y0);
        path.lineTo(x1, y0);
        path.lineTo(x1, y0 + L);
        break;
    case RectHandle::right:
        path.moveTo(x1, midY - H);
        path.lineTo(x1, midY + H);
        break;
    case RectHandle::bottomRight:
        path.moveTo(x1 - L, y1);
        path.lineTo(x1, y1);
        path.lineTo(x1, y1 - L);
        break;
    case RectHandle::bottom:
        path.moveTo(midX - H, y1);
        path.lineTo(midX + H, y1);
        break;
    case RectHandle::bottomLeft:
        path.moveTo(x0, y1 - L);
        path.lineTo(x0, y1);
        path.lineTo(x0 + L, y1);
        break;
    case RectHandle::left:
        path.moveTo(x0, midY - H);
        path.lineTo(x0, midY + H);
        break;
    }
    return path;
}

void drawHandles(QPainter& painter, const QRectF& rect, std::optional<RectHandle> highlight, const QColor& accent)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    auto strokeTwice = [&](const QPainterPath& path, double white, double colored) {
        painter.setPen(QPen(Qt::white, white, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(QPen(accent, colored, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
    QPainterPath marks;
    for (RectHandle handle : NebrikAnnotation::allRectHandles)
        if (handle != highlight)
            marks.addPath(markPath(rect, handle));
    strokeTwice(marks, 5.5, 3.5);
    if (highlight)
        strokeTwice(markPath(rect, *highlight), 7.0, 5.0);
    painter.restore();
}

RectHandle cursorHandle(RectHandle handle)
{
    return handle;
}

QRectF resized(const QRectF& rect, RectHandle handle, QPointF to, double minSize, const QRectF& bounds)
{
    const double px = std::clamp(to.x(), bounds.left(), std::max(bounds.left(), bounds.right()));
    const double py = std::clamp(to.y(), bounds.top(), std::max(bounds.top(), bounds.bottom()));
    const bool movesLeft =
        handle == RectHandle::topLeft || handle == RectHandle::bottomLeft || handle == RectHandle::left;
    const bool movesTop = handle == RectHandle::topLeft || handle == RectHandle::top || handle == RectHandle::topRight;
    const bool movesRight =
        handle == RectHandle::topRight || handle == RectHandle::right || handle == RectHandle::bottomRight;
    const bool movesBottom =
        handle == RectHandle::bottomRight || handle == RectHandle::bottom || handle == RectHandle::bottomLeft;
    const double left = movesLeft ? std::min(px, rect.right() - minSize) : rect.left();
    const double top = movesTop ? std::min(py, rect.bottom() - minSize) : rect.top();
    const double right = movesRight ? std::max(px, left + minSize) : rect.right();
    const double bottom = movesBottom ? std::max(py, top + minSize) : rect.bottom();
    return {left, top, right - left, bottom - top};
}

}  // namespace NebrikShared::RegionSelectionChrome
