#include "NebrikAnnotation/HandleLayout.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/HandleLayoutDetail.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/LensDial.h"
#include "NebrikAnnotation/SegmentCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikAnnotation::HandleLayout {

namespace Detail {

QPointF watermarkDialPosition(const AnnotationElement& element, const QRectF& rect)
{
    const AnnotationStyle& style = element.style;
    const QPointF a(rect.center().x() + style.watermarkOffset.width(),
                    rect.center().y() + style.watermarkOffset.height());
    const double theta = style.watermarkAngle * std::numbers::pi / 180;
    const double radius =
        std::max(style.watermarkSpacing, 0.3) * std::max(std::min(rect.width(), rect.height()) * 0.12, 1.0);
    return {a.x() - std::sin(theta) * radius, a.y() + std::cos(theta) * radius};
}

QPointF watermarkSizeGrip(const AnnotationElement& element, const QRectF& rect)
{
    const AnnotationStyle& style = element.style;
    const QString* text = element.kind.string();
    const QSizeF size = ElementBounds::textSize(text && !text->isEmpty() ? *text : QStringLiteral(" "), style.fontSize);
    const QPointF a(rect.width() * 0.5 + style.watermarkOffset.width(),
                    rect.height() * 0.5 + style.watermarkOffset.height());
    const double theta = style.watermarkAngle * std::numbers::pi / 180;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double w = size.width() / 2, h = size.height() / 2;
    return {a.x() + cosT * w - sinT * h, a.y() + sinT * w + cosT * h};
}

QPointF leaderStart(const AnnotationElement& element)
{
    return LeaderSupport::visibleStartOrCenter(element);
}

double cornerKnobInset(const QRectF& rect, double cornerRadius)
{
    return std::min(std::min(rect.width(), rect.height()) / 2, std::max(cornerRadius, minimumCornerKnobInset));
}

bool isCorner(RectHandle handle)
{
    return handle == RectHandle::topLeft || handle == RectHandle::topRight || handle == RectHandle::bottomRight ||
           handle == RectHandle::bottomLeft;
}

QPointF oppositeCorner(const QRectF& r, RectHandle handle)
{
    switch (handle) {
    case RectHandle::topLeft: return {r.right(), r.bottom()};
    case RectHandle::topRight: return {r.left(), r.bottom()};
    case RectHandle::bottomLeft: return {r.right(), r.top()};
    default: return {r.left(), r.top()};
    }
}

}  // namespace Detail

namespace {

QPointF boxPoint(const QRectF& r, RectHandle handle)
{
    switch (handle) {
    case RectHandle::topLeft: return {r.left(), r.top()};
    case RectHandle::top: return {r.center().x(), r.top()};
    case RectHandle::topRight: return {r.right(), r.top()};
    case RectHandle::right: return {r.right(), r.center().y()};
    case RectHandle::bottomRight: return {r.right(), r.bottom()};
    case RectHandle::bottom: return {r.center().x(), r.bottom()};
    case RectHandle::bottomLeft: return {r.left(), r.bottom()};
    case RectHandle::left: return {r.left(), r.center().y()};
    }
    return r.topLeft();
}

void appendBoxHandles(QList<PlacedHandle>& list, const QRectF& r)
{
    for (RectHandle handle : allRectHandles)
        list.append({Handle::box(handle), boxPoint(r, handle)});
}

// Bend points, or the apex of the bend when there are none.
void appendBendHandles(QList<PlacedHandle>& list, QPointF from, QPointF to, const AnnotationStyle& style)
{
    if (style.midPoints && !style.midPoints->isEmpty()) {
        for (qsizetype i = 0; i < style.midPoints->size(); ++i)
            list.append({Handle::midPoint(int(i)), style.midPoints->at(i)});
    } else {
        list.append({Handle::of(Handle::Type::curveMid), SegmentCurve::apex(from, to, style.curvature)});
    }
}

RectHandle composedHandle(int sx, int sy)
{
    if (sy < 0)
        return sx < 0 ? RectHandle::topLeft : sx == 0 ? RectHandle::top : RectHandle::topRight;
    if (sy > 0)
        return sx < 0 ? RectHandle::bottomLeft : sx == 0 ? RectHandle::bottom : RectHandle::bottomRight;
    return sx < 0 ? RectHandle::left : RectHandle::right;
}

// The first of the nearest sample pieces.
qsizetype nearestPiece(const QList<QPointF>& samples, QPointF point)
{
    qsizetype best = 0;
    double bestDistance = INFINITY;
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const double d = HitTesting::distanceToSegment(point, samples.at(i - 1), samples.at(i));
        if (d < bestDistance) {
            bestDistance = d;
            best = i - 1;
        }
    }
    return best;
}

qsizetype nearestGap(QPointF point, QPointF a, QPointF b, const QList<QPointF>& mids)
{
    if (mids.isEmpty())
        return 0;
    QList<QPointF> through{a};
    through.append(mids);
    through.append(b);
    const QList<QPointF> samples = SegmentCurve::splineSamples(through, 16);
    if (samples.size() <= 1)
        return 0;
    return std::min(nearestPiece(samples, point) / 16, mids.size());
}

// Adds a bend point between a and b, first turning a plain bend into one.
void insertBend(AnnotationStyle& style, QPointF a, QPointF b, QPointF point)
{
    QList<QPointF> mids = style.midPoints.value_or(QList<QPointF>());
    if (mids.isEmpty() && style.curvature != 0) {
        mids = {SegmentCurve::apex(a, b, style.curvature)};
        style.curvature = 0;
    }
    mids.insert(nearestGap(point, a, b, mids), point);
    style.midPoints = mids;
}

}  // namespace

QRectF textFrameBox(const QRectF& body, double fontSize)
{
    const double lift = std::round(fontSize * textFrameLiftRatio);
    return body.adjusted(-textFramePadding, -textFramePadding, textFramePadding, textFramePadding).translated(0, -lift);
}

QList<PlacedHandle> handles(const AnnotationElement& element)
{
    QList<PlacedHandle> list;
    const AnnotationStyle& style = element.style;
    const Geometry& geometry = element.geometry;
    if (const Geometry::Segment* segment = geometry.asSegment()) {
        list.append({Handle::of(Handle::Type::segmentStart), segment->from});
        list.append({Handle::of(Handle::Type::segmentEnd), segment->to});
        appendBendHandles(list, segment->from, segment->to, style);
    } else if (const Geometry::Rect* rect = geometry.asRect()) {
        const QRectF r = rect->rect.normalized();
        if (element.kind.is(AnnotationKindCase::watermark)) {
            list.append({Handle::of(Handle::Type::watermarkDial), Detail::watermarkDialPosition(element, r)});
            list.append({Handle::box(RectHandle::bottomRight), Detail::watermarkSizeGrip(element, r)});
            return list;
        }
        appendBoxHandles(list, r);
        switch (element.kind.kindCase()) {
        case AnnotationKindCase::rectangle:
        case AnnotationKindCase::mosaic:
        case AnnotationKindCase::blur:
        case AnnotationKindCase::magnifier:
        case AnnotationKindCase::spotlight: {
            const double d = Detail::cornerKnobInset(r, style.cornerRadius);
            list.append({Handle::of(Handle::Type::cornerRadius), QPointF(r.left() + d, r.top() + d)});
            break;
        }
        default: break;
        }
        if (element.kind.is(AnnotationKindCase::magnifier)) {
            list.append({Handle::of(Handle::Type::lensPan), LensDial::center(r)});
            list.append({Handle::of(Handle::Type::lensZoom), LensDial::dotPosition(r)});
        }
    } else if (geometry.asPath()) {
        const QRectF box = geometry.boundingBox();
        if (box.width() > 0 && box.height() > 0)
            appendBoxHandles(list, box);
    } else {
        const QRectF body = LeaderSupport::bodyRect(element);
        const bool isText = element.kind.is(AnnotationKindCase::text);
        QRectF frame;
        if (isText) {
            frame = textFrameBox(body, style.fontSize);
            list.append({Handle::box(RectHandle::topLeft), frame.topLeft()});
            list.append({Handle::box(RectHandle::topRight), QPointF(frame.right(), frame.top())});
            list.append({Handle::box(RectHandle::bottomRight), QPointF(frame.right(), frame.bottom())});
            list.append({Handle::box(RectHandle::bottomLeft), QPointF(frame.left(), frame.bottom())});
        } else {
            list.append({Handle::box(RectHandle::bottomRight), QPointF(body.right(), body.bottom())});
        }
        if (LeaderSupport::supportsLeader(element.kind)) {
            if (style.leaderTip) {
                list.append({Handle::of(Handle::Type::segmentEnd), *style.leaderTip});
                appendBendHandles(list, Detail::leaderStart(element), *style.leaderTip, style);
            } else {
                list.append({Handle::of(Handle::Type::leaderSpawn),
                             QPointF(body.center().x(), isText ? frame.top() : body.top())});
            }
        }
    }
    return list;
}

QList<PlacedHandle> pathPointHandles(const AnnotationElement& element)
{
    QList<PlacedHandle> list;
    if (const Geometry::Path* path = element.geometry.asPath()) {
        for (qsizetype i = 0; i < path->points.size(); ++i)
            list.append({Handle::midPoint(int(i)), path->points.at(i)});
    }
    return list;
}

RectHandle effectiveHandle(RectHandle handle, const QRectF& original, QPointF point)
{
    const QRectF r = original.normalized();
    int sx = 0, sy = 0;
    switch (handle) {
    case RectHandle::topLeft:
    case RectHandle::left:
    case RectHandle::bottomLeft: sx = point.x() > r.right() ? 1 : -1; break;
    case RectHandle::topRight:
    case RectHandle::right:
    case RectHandle::bottomRight: sx = point.x() < r.left() ? -1 : 1; break;
    default: break;
    }
    switch (handle) {
    case RectHandle::topLeft:
    case RectHandle::top:
    case RectHandle::topRight: sy = point.y() > r.bottom() ? 1 : -1; break;
    case RectHandle::bottomLeft:
    case RectHandle::bottom:
    case RectHandle::bottomRight: sy = point.y() < r.top() ? -1 : 1; break;
    default: break;
    }
    return composedHandle(sx, sy);
}

AnnotationElement insertingMidPoint(const AnnotationElement& element, QPointF point)
{
    AnnotationElement result = element;
    if (const Geometry::Segment* segment = element.geometry.asSegment()) {
        insertBend(result.style, segment->from, segment->to, point);
    } else if (element.geometry.asPoint()) {
        if (!LeaderSupport::supportsLeader(element.kind) || !element.style.leaderTip)
            return element;
        insertBend(result.style, Detail::leaderStart(element), *element.style.leaderTip, point);
    } else if (const Geometry::Path* path = element.geometry.asPath()) {
        const QList<QPointF>& points = path->points;
        if (points.size() < 2)
            return element;
        const bool two = points.size() == 2;
        const QList<QPointF> samples = two ? points : SegmentCurve::splineSamples(points, 8);
        const qsizetype piece = nearestPiece(samples, point);
        const qsizetype gap = two ? piece : piece / 8;
        QList<QPointF> changed = points;
        changed.insert(std::min(gap + 1, points.size()), point);
        result.geometry = Geometry::path(changed);
    }
    return result;
}

AnnotationElement removingMidPoint(const AnnotationElement& element, int index)
{
    AnnotationElement result = element;
    if (const Geometry::Path* path = element.geometry.asPath()) {
        if (path->points.size() < 3 || index < 0 || index >= path->points.size())
            return element;
        QList<QPointF> points = path->points;
        points.removeAt(index);
        result.geometry = Geometry::path(points);
        return result;
    }
    const auto& mids = element.style.midPoints;
    if (!mids || index < 0 || index >= mids->size())
        return element;
    QList<QPointF> remaining = *mids;
    remaining.removeAt(index);
    if (remaining.isEmpty())
        result.style.midPoints.reset();
    else
        result.style.midPoints = remaining;
    return result;
}

}  // namespace NebrikAnnotation::HandleLayout
