// What dragging a handle does to an element.
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HandleLayoutDetail.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/SegmentCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikAnnotation::HandleLayout {

namespace {

using Type = Handle::Type;

constexpr double snapStepDegrees = 30;
constexpr double snapWindowDegrees = 2;
constexpr double watermarkAngleStep = 15;
constexpr double bendSnapDistance = 4;
constexpr double minimumDraggedFontSize = 8;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// `point` about `pivot`, snapped onto the nearest multiple of 30 degrees when
// within 2 degrees of it; elsewhere it follows the pointer.
QPointF softAngleSnap(QPointF point, QPointF pivot)
{
    const QPointF v = point - pivot;
    const double distance = length(v);
    if (!(distance > 0))
        return point;
    const double angle = std::atan2(v.y(), v.x()) * 180 / std::numbers::pi;
    const double snapped = std::round(angle / snapStepDegrees) * snapStepDegrees;
    if (std::abs(angle - snapped) > snapWindowDegrees)
        return point;
    const double radians = snapped * std::numbers::pi / 180;
    return {pivot.x() + distance * std::cos(radians), pivot.y() + distance * std::sin(radians)};
}

QRectF fromEdges(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

QRectF resizedRect(const QRectF& r, RectHandle handle, QPointF p)
{
    double left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    switch (handle) {
    case RectHandle::topLeft:
        left = p.x();
        top = p.y();
        break;
    case RectHandle::top: top = p.y(); break;
    case RectHandle::topRight:
        right = p.x();
        top = p.y();
        break;
    case RectHandle::right: right = p.x(); break;
    case RectHandle::bottomRight:
        right = p.x();
        bottom = p.y();
        break;
    case RectHandle::bottom: bottom = p.y(); break;
    case RectHandle::bottomLeft:
        left = p.x();
        bottom = p.y();
        break;
    case RectHandle::left: left = p.x(); break;
    }
    return fromEdges(left, top, right, bottom);
}

QRectF centeredRect(const QRectF& r, RectHandle handle, QPointF p, bool squared)
{
    double hw = std::abs(p.x() - r.center().x()), hh = std::abs(p.y() - r.center().y());
    if (handle == RectHandle::top || handle == RectHandle::bottom) {
        hw = r.width() / 2;
    } else if (handle == RectHandle::left || handle == RectHandle::right) {
        hh = r.height() / 2;
    } else if (squared) {
        hw = hh = std::max(hw, hh);
    }
    return {r.center().x() - hw, r.center().y() - hh, 2 * hw, 2 * hh};
}

// Reaches from the anchor towards the pointer on each axis.
QRectF fromAnchor(QPointF anchor, QPointF p, double width, double height)
{
    const double x = anchor.x() <= p.x() ? anchor.x() : anchor.x() - width;
    const double y = anchor.y() <= p.y() ? anchor.y() : anchor.y() - height;
    return {x, y, width, height};
}

QRectF aspectResizedRect(const QRectF& r, RectHandle handle, QPointF p, bool fromCenter)
{
    if (!(r.width() > 0) || !(r.height() > 0))
        return resizedRect(r, handle, p);
    const double k = r.width() / r.height();
    const double midX = r.center().x(), midY = r.center().y();
    if (fromCenter) {
        const double dx = std::abs(p.x() - midX), dy = std::abs(p.y() - midY);
        double w = 0, h = 0;
        if (handle == RectHandle::top || handle == RectHandle::bottom) {
            h = 2 * dy;
            w = k * h;
        } else if (handle == RectHandle::left || handle == RectHandle::right) {
            w = 2 * dx;
            h = w / k;
        } else if (k * 2 * dy <= 2 * dx) {
            w = 2 * dx;
            h = w / k;
        } else {
            w = k * 2 * dy;
            h = 2 * dy;
        }
        return {midX - w / 2, midY - h / 2, w, h};
    }
    switch (handle) {
    case RectHandle::top: {
        const double h = std::abs(p.y() - r.bottom()), w = k * h;
        return {midX - w / 2, r.bottom() - h, w, h};
    }
    case RectHandle::bottom: {
        const double h = std::abs(p.y() - r.top()), w = k * h;
        return {midX - w / 2, r.top(), w, h};
    }
    case RectHandle::right: {
        const double w = std::abs(p.x() - r.left()), h = w / k;
        return {r.left(), midY - h / 2, w, h};
    }
    case RectHandle::left: {
        const double w = std::abs(p.x() - r.right()), h = w / k;
        return {r.right() - w, midY - h / 2, w, h};
    }
    default: {
        const QPointF anchor = Detail::oppositeCorner(r, handle);
        const double dx = std::abs(p.x() - anchor.x()), dy = std::abs(p.y() - anchor.y());
        if (k * dy <= dx)
            return fromAnchor(anchor, p, dx, dx / k);
        return fromAnchor(anchor, p, k * dy, dy);
    }
    }
}

// The free, squared or centred resize of a box.
QRectF resizedBox(const QRectF& r, RectHandle handle, QPointF p, bool constrained, bool fromCenter)
{
    if (fromCenter)
        return centeredRect(r, handle, p, constrained);
    if (constrained && Detail::isCorner(handle)) {
        const QPointF anchor = Detail::oppositeCorner(r, handle);
        const double side = std::max(std::abs(p.x() - anchor.x()), std::abs(p.y() - anchor.y()));
        return fromAnchor(anchor, p, side, side);
    }
    return resizedRect(r, handle, p);
}

QPointF projected(QPointF p, QPointF a, QPointF b)
{
    const double vx = b.x() - a.x(), vy = b.y() - a.y();
    const double lengthSquared = vx * vx + vy * vy;
    if (!(lengthSquared > 0))
        return a;
    const double u = std::clamp(((p.x() - a.x()) * vx + (p.y() - a.y()) * vy) / lengthSquared, 0.0, 1.0);
    return {a.x() + u * vx, a.y() + u * vy};
}

AnnotationElement leaderDrag(const AnnotationElement& element, QPointF p, bool constrained)
{
    AnnotationElement result = element;
    const QRectF body = LeaderSupport::bodyRect(element);
    if (HitTesting::contains(body, ElementRotation::toLocal(p, element))) {
        result.style.leaderTip.reset();
        result.style.curvature = 0;
        result.style.leaderWidth.reset();
        return result;
    }
    result.style.leaderTip = constrained ? softAngleSnap(p, body.center()) : p;
    return result;
}

AnnotationElement watermarkDrag(const AnnotationElement& element, const QRectF& r, const Handle& handle, QPointF p,
                                bool constrained)
{
    AnnotationElement result = element;
    AnnotationStyle& style = result.style;
    const QPointF a(r.center().x() + style.watermarkOffset.width(), r.center().y() + style.watermarkOffset.height());
    const QPointF v = p - a;
    if (handle.type == Type::watermarkDial) {
        if (length(v) > 1) {
            double angle = std::atan2(-v.x(), v.y()) * 180 / std::numbers::pi;
            if (constrained)
                angle = std::round(angle / watermarkAngleStep) * watermarkAngleStep;
            style.watermarkAngle = angle;
        }
        style.watermarkSpacing =
            std::clamp(length(v) / std::max(std::min(r.width(), r.height()) * 0.12, 1.0), 0.3, 4.0);
        return result;
    }
    const double d0 = std::max(length(Detail::watermarkSizeGrip(element, r) - a), 1.0);
    style.fontSize = std::max(length(v) * style.fontSize / d0, minimumDraggedFontSize);
    return result;
}

AnnotationElement cornerRadiusDrag(const AnnotationElement& element, QPointF p)
{
    const Geometry::Rect* rect = element.geometry.asRect();
    if (!rect)
        return element;
    AnnotationElement result = element;
    const QRectF r = rect->rect.normalized();
    const double half = std::min(r.width(), r.height()) / 2;
    const double radius = element.style.cornerRadius;
    const double d = Detail::cornerKnobInset(r, radius);
    const double delta = std::min(p.x() - (r.left() + d), p.y() - (r.top() + d));
    result.style.cornerRadius = std::max(std::min(half, std::min(radius, half) + delta), 0.0);
    return result;
}

AnnotationElement textResize(const AnnotationElement& element, RectHandle handle, QPointF p, bool constrained,
                             bool fromCenter)
{
    const QRectF body = LeaderSupport::bodyRect(element);
    const double fontSize = element.style.fontSize;
    const QRectF frame = textFrameBox(body, fontSize);
    if (!(frame.width() > 0) || !(frame.height() > 0))
        return element;
    QPointF anchor = frame.center();
    double w0 = body.width() / 2, h0 = body.height() / 2, padding = textFramePadding;
    if (!fromCenter) {
        anchor = Detail::oppositeCorner(frame, handle);
        w0 = body.width();
        h0 = body.height();
        padding = 2 * textFramePadding;
    }
    // The scale at which the new frame's diagonal from the anchor reaches the pointer.
    const double reach = length(p - anchor);
    const double q = w0 * w0 + h0 * h0;
    const double b = 2 * padding * (w0 + h0);
    const double c = 2 * padding * padding - reach * reach;
    const double discriminant = b * b - 4 * q * c;
    if (!(q > 0) || discriminant < 0)
        return element;
    const double scale = std::max(0.0, (std::sqrt(discriminant) - b) / (2 * q));
    double newSize = fontSize * scale;
    if (constrained)
        newSize = std::round(newSize);
    newSize = std::max(newSize, minimumDraggedFontSize);
    AnnotationElement result = element;
    result.style.fontSize = newSize;
    const QRectF newBody = LeaderSupport::bodyRect(result);
    if (fromCenter) {
        result.geometry =
            Geometry::point(QPointF(body.center().x() - newBody.width() / 2, body.center().y() - newBody.height() / 2));
        return result;
    }
    const double w = newBody.width() + 2 * textFramePadding, h = newBody.height() + 2 * textFramePadding;
    const double u = (anchor.x() - frame.left()) / frame.width();
    const double v = (anchor.y() - frame.top()) / frame.height();
    result.geometry =
        Geometry::point(QPointF(anchor.x() - w * u + textFramePadding,
                                anchor.y() - h * v + textFramePadding + std::round(newSize * textFrameLiftRatio)));
    return result;
}

AnnotationElement midPointDrag(const AnnotationElement& element, int index, QPointF p, bool& handled)
{
    handled = true;
    AnnotationElement result = element;
    const auto& mids = element.style.midPoints;
    const bool validMid = mids && index >= 0 && index < mids->size();
    if (const Geometry::Segment* segment = element.geometry.asSegment(); segment && validMid) {
        const QPointF before = index == 0 ? segment->from : mids->at(index - 1);
        const QPointF after = index == mids->size() - 1 ? segment->to : mids->at(index + 1);
        if (HitTesting::distanceToSegment(p, before, after) < bendSnapDistance)
            p = projected(p, before, after);
        (*result.style.midPoints)[index] = p;
        return result;
    }
    if (element.geometry.asPoint() && validMid) {
        (*result.style.midPoints)[index] = p;
        return result;
    }
    if (const Geometry::Path* path = element.geometry.asPath(); path && index >= 0 && index < path->points.size()) {
        QList<QPointF> points = path->points;
        points[index] = p;
        result.geometry = Geometry::path(points);
        return result;
    }
    handled = false;
    return element;
}

AnnotationElement pathResize(const AnnotationElement& element, const Geometry::Path& path, const Handle& handle,
                             QPointF p, bool constrained, bool fromCenter)
{
    if (handle.type != Type::rect)
        return element;
    const QRectF box = element.geometry.boundingBox();
    if (!(box.width() > 0) || !(box.height() > 0))
        return element;
    const QRectF target = resizedBox(box, handle.rectHandle, p, constrained, fromCenter);
    QList<QPointF> points = path.points;
    for (QPointF& point : points) {
        point = QPointF(target.left() + (point.x() - box.left()) / box.width() * target.width(),
                        target.top() + (point.y() - box.top()) / box.height() * target.height());
    }
    AnnotationElement result = element;
    result.geometry = Geometry::path(points);
    return result;
}

AnnotationElement badgeResize(const AnnotationElement& element, QPointF p)
{
    const QPointF origin = element.geometry.asPoint()->point;
    const QRectF body = LeaderSupport::bodyRect(element);
    const double r0 = std::max(length(QPointF(body.right(), body.bottom()) - origin), 1.0);
    AnnotationElement result = element;
    result.style.fontSize = std::max(length(p - origin) * element.style.fontSize / r0, minimumDraggedFontSize);
    return result;
}

}  // namespace

bool effectiveConstraint(const AnnotationKind& kind, bool requested)
{
    return kind.is(AnnotationKindCase::image) ? !requested : requested;
}

AnnotationElement resizeRotated(const AnnotationElement& element, const Handle& handle, QPointF point, bool constrained,
                                bool fromCenter)
{
    const double theta = ElementRotation::degrees(element);
    const bool turned = handle.type == Type::rect || handle.type == Type::cornerRadius ||
                        (handle.type == Type::midPoint && !element.geometry.asPoint());
    if (theta == 0 || !turned)
        return resize(element, handle, point, constrained, fromCenter);
    const QPointF c0 = ElementRotation::center(element);
    const QPointF local = ElementRotation::rotate(point, c0, -theta);
    AnnotationElement result = resize(element, handle, local, constrained, fromCenter);
    const QPointF c1 = ElementRotation::center(result);
    const QPointF d = c0 - c1;
    if (d.isNull())
        return result;
    // The new element turns about its own new centre; shifting it by d - R(θ)d
    // keeps what the drag did not move where it was on screen.
    const QPointF turnedD = ElementRotation::rotate(d, QPointF(0, 0), theta);
    result.geometry = ElementRotation::translated(result.geometry, d - turnedD);
    return result;
}

AnnotationElement resize(const AnnotationElement& element, const Handle& handle, QPointF p, bool constrained,
                         bool fromCenter)
{
    const bool c = effectiveConstraint(element.kind, constrained);
    const Geometry& geometry = element.geometry;
    const bool isPoint = geometry.asPoint() != nullptr;
    const bool leaderKind = LeaderSupport::supportsLeader(element.kind);

    if (const Geometry::Rect* rect = geometry.asRect();
        rect && element.kind.is(AnnotationKindCase::image) && handle.type == Type::rect) {
        const QRectF r = rect->rect.normalized();
        AnnotationElement result = element;
        if (c)
            result.geometry = Geometry::rect(aspectResizedRect(r, handle.rectHandle, p, fromCenter));
        else if (!fromCenter)
            result.geometry = Geometry::rect(resizedRect(r, handle.rectHandle, p));
        else
            result.geometry = Geometry::rect(centeredRect(r, handle.rectHandle, p, false));
        return result;
    }
    if (handle.type == Type::leaderSpawn && leaderKind && isPoint)
        return leaderDrag(element, p, c);
    if (leaderKind && isPoint && element.style.leaderTip) {
        if (handle.type == Type::segmentEnd)
            return leaderDrag(element, p, c);
        if (handle.type == Type::curveMid) {
            AnnotationElement result = element;
            result.style.curvature = SegmentCurve::curvature(Detail::leaderStart(element), *element.style.leaderTip, p);
            return result;
        }
    }
    if (const Geometry::Rect* rect = geometry.asRect(); rect && element.kind.is(AnnotationKindCase::watermark))
        return watermarkDrag(element, rect->rect.normalized(), handle, p, c);
    if (handle.type == Type::cornerRadius)
        return cornerRadiusDrag(element, p);
    if (handle.type == Type::curveMid) {
        const Geometry::Segment* segment = geometry.asSegment();
        if (!segment)
            return element;
        AnnotationElement result = element;
        result.style.curvature = SegmentCurve::curvature(segment->from, segment->to, p);
        return result;
    }
    if (handle.type == Type::midPoint) {
        bool handled = false;
        AnnotationElement result = midPointDrag(element, handle.index, p, handled);
        if (handled)
            return result;
    }
    if (geometry.asSegment() || geometry.asRect()) {
        AnnotationElement result = element;
        result.geometry = resize(geometry, handle, p, c, fromCenter);
        return result;
    }
    if (const Geometry::Path* path = geometry.asPath())
        return pathResize(element, *path, handle, p, c, fromCenter);
    if (element.kind.is(AnnotationKindCase::text)) {
        if (handle.type != Type::rect)
            return element;
        return textResize(element, handle.rectHandle, p, c, fromCenter);
    }
    if (handle.type == Type::lensPan || handle.type == Type::lensZoom)
        return element;
    return badgeResize(element, p);
}

Geometry resize(const Geometry& geometry, const Handle& handle, QPointF p, bool constrained, bool fromCenter)
{
    if (const Geometry::Segment* segment = geometry.asSegment()) {
        if (handle.type == Type::segmentStart)
            return Geometry::segment(constrained ? softAngleSnap(p, segment->to) : p, segment->to);
        if (handle.type == Type::segmentEnd)
            return Geometry::segment(segment->from, constrained ? softAngleSnap(p, segment->from) : p);
        return geometry;
    }
    if (const Geometry::Rect* rect = geometry.asRect(); rect && handle.type == Type::rect)
        return Geometry::rect(resizedBox(rect->rect.normalized(), handle.rectHandle, p, constrained, fromCenter));
    return geometry;
}

}  // namespace NebrikAnnotation::HandleLayout
