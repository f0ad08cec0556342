#include "NebrikAnnotation/HitTesting.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/SegmentCurve.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikAnnotation::HitTesting {

namespace {

// What a sampled curve is made from: the kind of sampling, its defining points
// and, for bends, the curvature.
struct CurveKey {
    // 0: spline through points at 8; 1: spine at 16; 2: spine at 8; 3: a whole
    // leader, whose points also hold what places its start (body, size, turn).
    int sampling = 0;
    QList<QPointF> points;
    double curvature = 0;
    bool operator==(const CurveKey&) const = default;
};

size_t qHash(const CurveKey& key, size_t seed = 0)
{
    size_t hash = ::qHash(key.sampling, seed) ^ ::qHash(key.curvature, seed);
    for (const QPointF& point : key.points)
        hash = hash * 31 + (::qHash(point.x(), seed) ^ (::qHash(point.y(), seed) << 1));
    return hash;
}

// Bounded: a full cache is emptied and refilled by the elements still in use.
constexpr qsizetype cacheLimit = 4096;

QMutex cacheMutex;
QHash<CurveKey, QList<QPointF>>& curveCache()
{
    static QHash<CurveKey, QList<QPointF>> cache;
    return cache;
}

QList<QPointF> computeCurve(const CurveKey& key)
{
    if (key.sampling == 0)
        return SegmentCurve::splineSamples(key.points, 8);
    AnnotationStyle style;
    style.curvature = key.curvature;
    if (key.points.size() > 2)
        style.midPoints = key.points.mid(1, key.points.size() - 2);
    return SegmentCurve::spine(key.points.first(), key.points.last(), style, key.sampling == 1 ? 16 : 8);
}

template <typename Compute>
QList<QPointF> cachedCurve(const CurveKey& key, Compute&& compute)
{
    {
        QMutexLocker lock(&cacheMutex);
        const auto found = curveCache().constFind(key);
        if (found != curveCache().cend())
            return found.value();
    }
    QList<QPointF> curve = compute();
    QMutexLocker lock(&cacheMutex);
    if (curveCache().size() >= cacheLimit)
        curveCache().clear();
    curveCache().insert(key, curve);
    return curve;
}

// The spine of a segment or leader as the style bends it.
QList<QPointF> spine(QPointF from, QPointF to, const AnnotationStyle& style, int perSegment)
{
    CurveKey key{perSegment == 16 ? 1 : 2, {from}, 0};
    if (style.midPoints && !style.midPoints->isEmpty()) {
        key.points.append(*style.midPoints);
    } else if (style.curvature == 0) {
        return {from, to};  // straight: nothing worth caching
    } else {
        key.curvature = style.curvature;
    }
    key.points.append(to);
    return cachedCurve(key, [&] { return computeCurve(key); });
}

// Squared, to spare a square root per sample piece on every pointer move.
double squaredDistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const double vx = b.x() - a.x(), vy = b.y() - a.y();
    const double lengthSquared = vx * vx + vy * vy;
    double nx = a.x(), ny = a.y();
    if (lengthSquared > 0) {
        const double u = std::clamp(((p.x() - a.x()) * vx + (p.y() - a.y()) * vy) / lengthSquared, 0.0, 1.0);
        nx = a.x() + u * vx;
        ny = a.y() + u * vy;
    }
    const double dx = p.x() - nx, dy = p.y() - ny;
    return dx * dx + dy * dy;
}

bool withinBand(const QList<QPointF>& samples, QPointF point, double band)
{
    if (samples.isEmpty())
        return false;
    // Far from the samples' box, far from every piece.
    double minX = samples.first().x(), maxX = minX, minY = samples.first().y(), maxY = minY;
    for (const QPointF& sample : samples) {
        minX = std::min(minX, sample.x());
        maxX = std::max(maxX, sample.x());
        minY = std::min(minY, sample.y());
        maxY = std::max(maxY, sample.y());
    }
    if (point.x() < minX - band || point.x() > maxX + band || point.y() < minY - band || point.y() > maxY + band)
        return false;
    const double bandSquared = band * band;
    if (samples.size() == 1)
        return squaredDistanceToSegment(point, samples.first(), samples.first()) <= bandSquared;
    for (qsizetype i = 1; i < samples.size(); ++i) {
        if (squaredDistanceToSegment(point, samples.at(i - 1), samples.at(i)) <= bandSquared)
            return true;
    }
    return false;
}

QRectF grown(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

double leaderBand(const AnnotationElement& element, double tolerance, double floor)
{
    return std::max(tolerance + element.style.resolvedLeaderWidth() * 0.5, floor);
}

// The leader's samples depend on its body, font size, turn, kind, tip and bend;
// the start where it leaves the body is worth caching with them.
QList<QPointF> leaderSamples(const AnnotationElement& element)
{
    const AnnotationStyle& style = element.style;
    const QRectF body = LeaderSupport::bodyRect(element);
    CurveKey key{3,
                 {body.topLeft(), QPointF(body.width(), body.height()),
                  QPointF(style.fontSize, style.rotation.value_or(0)),
                  QPointF(element.kind.is(AnnotationKindCase::text) ? 1 : 0, 0), *style.leaderTip},
                 style.curvature};
    if (style.midPoints)
        key.points.append(*style.midPoints);
    return cachedCurve(key,
                       [&] { return spine(LeaderSupport::visibleStartOrCenter(element), *style.leaderTip, style, 8); });
}

bool onLeader(const AnnotationElement& element, QPointF point, double band)
{
    return withinBand(leaderSamples(element), point, band);
}

bool hitWatermark(const AnnotationElement& element, const QRectF& r, QPointF q, double band)
{
    const QString* text = element.kind.string();
    if (!text || text->isEmpty() || !(r.width() > 0) || !(r.height() > 0))
        return false;
    const QSizeF tile = ElementBounds::textSize(*text, element.style.fontSize);
    const QSizeF offset = element.style.watermarkOffset;
    const QPointF a(r.width() * 0.5 + offset.width(), r.height() * 0.5 + offset.height());
    const double theta = element.style.watermarkAngle * std::numbers::pi / 180;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double dx = q.x() - a.x(), dy = q.y() - a.y();
    return std::abs(dx * cosT + dy * sinT) <= band + tile.width() * 0.5 &&
           std::abs(dy * cosT - dx * sinT) <= band + tile.height() * 0.5;
}

bool hitRect(const AnnotationElement& element, const QRectF& r, QPointF q, double tolerance, double band)
{
    switch (element.kind.kindCase()) {
    case AnnotationKindCase::watermark: return hitWatermark(element, r, q, band);
    case AnnotationKindCase::mosaic:
    case AnnotationKindCase::blur:
    case AnnotationKindCase::magnifier:
    case AnnotationKindCase::image:
    case AnnotationKindCase::translatedText: return contains(grown(r, tolerance), q);
    case AnnotationKindCase::spotlight: return distanceToRectBorder(q, r) <= band;
    case AnnotationKindCase::ellipse: {
        if (distanceToEllipseBorder(q, r) <= band)
            return true;
        if (!element.style.fillColor)
            return false;
        const double rx = r.width() / 2, ry = r.height() / 2;
        if (!(rx > 0) || !(ry > 0))
            return false;
        const double u = (q.x() - r.center().x()) / rx, v = (q.y() - r.center().y()) / ry;
        return u * u + v * v <= 1;
    }
    default:
        if (distanceToRectBorder(q, r) <= band)
            return true;
        return element.style.fillColor && contains(r, q);
    }
}

}  // namespace

bool contains(const QRectF& rect, QPointF point)
{
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

std::optional<QUuid> topmost(const QList<AnnotationElement>& elements, QPointF point, double tolerance)
{
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        if (hitTest(elements.at(i), point, tolerance))
            return elements.at(i).id;
    }
    return std::nullopt;
}

bool hitTest(const AnnotationElement& element, QPointF point, double tolerance)
{
    if (const TranslatedBlock* block = element.kind.block(); block && block->isHidden)
        return false;
    const QPointF q = ElementRotation::toLocal(point, element);
    const double band = std::max(tolerance + element.style.lineWidth * 0.5, 5.0);
    const Geometry& geometry = element.geometry;
    if (const Geometry::Segment* segment = geometry.asSegment())
        return withinBand(spine(segment->from, segment->to, element.style, 16), q, band);
    if (const Geometry::Path* path = geometry.asPath()) {
        if (path->points.isEmpty())
            return false;
        if (path->points.size() == 1)
            return withinBand(path->points, q, band);
        if (element.kind.is(AnnotationKindCase::freehand) && path->points.size() > 2) {
            const CurveKey key{0, path->points, 0};
            return withinBand(cachedCurve(key, [&] { return computeCurve(key); }), q, band);
        }
        return withinBand(path->points, q, band);
    }
    if (const Geometry::Rect* rect = geometry.asRect())
        return hitRect(element, rect->rect.normalized(), q, tolerance, band);
    if (LeaderSupport::supportsLeader(element.kind)) {
        if (contains(grown(LeaderSupport::bodyRect(element), tolerance), q))
            return true;
        if (!element.style.leaderTip)
            return false;
        return onLeader(element, point, leaderBand(element, tolerance, 5));
    }
    return contains(grown(ElementBounds::visualBox(element), tolerance), q);
}

bool isOverLeader(const AnnotationElement& element, QPointF point, double tolerance)
{
    if (!LeaderSupport::supportsLeader(element.kind) || !element.style.leaderTip || !element.geometry.asPoint())
        return false;
    if (contains(grown(LeaderSupport::bodyRect(element), tolerance), ElementRotation::toLocal(point, element)))
        return false;
    return onLeader(element, point, leaderBand(element, tolerance, 6));
}

double distanceToSegment(QPointF point, QPointF a, QPointF b)
{
    const double vx = b.x() - a.x(), vy = b.y() - a.y();
    const double lengthSquared = vx * vx + vy * vy;
    QPointF nearest = a;
    if (lengthSquared > 0) {
        const double u = std::clamp(((point.x() - a.x()) * vx + (point.y() - a.y()) * vy) / lengthSquared, 0.0, 1.0);
        nearest = QPointF(a.x() + u * vx, a.y() + u * vy);
    }
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

double distanceToRectBorder(QPointF point, const QRectF& rect)
{
    const QRectF r = rect.normalized();
    if (contains(r, point))
        return std::min({point.x() - r.left(), r.right() - point.x(), point.y() - r.top(), r.bottom() - point.y()});
    const double dx = std::max({r.left() - point.x(), 0.0, point.x() - r.right()});
    const double dy = std::max({r.top() - point.y(), 0.0, point.y() - r.bottom()});
    return std::sqrt(dx * dx + dy * dy);
}

double distanceToEllipseBorder(QPointF point, const QRectF& rect)
{
    const QRectF r = rect.normalized();
    const double rx = r.width() / 2, ry = r.height() / 2;
    if (!(rx > 0.5) || !(ry > 0.5))
        return distanceToRectBorder(point, r);
    const double dx = point.x() - r.center().x(), dy = point.y() - r.center().y();
    const double k = std::sqrt((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
    if (k <= 0.0001)
        return std::min(rx, ry);
    return std::abs(1 - 1 / k) * std::sqrt(dx * dx + dy * dy);
}

}  // namespace NebrikAnnotation::HitTesting
