#include "NebrikAnnotation/PreparedGeometry.h"

#include "NebrikAnnotation/SegmentCurve.h"
#include "NebrikAnnotation/ValueSupport.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

namespace NebrikAnnotation::PreparedGeometry {

namespace {

using Key = std::pair<std::size_t, std::size_t>;

// How far, in device pixels, a freehand line may leave its full sampling.
constexpr double freehandDeviceTolerance = 0.05;
using Entry = std::variant<std::shared_ptr<const Arrow>, QPainterPath, std::shared_ptr<const Leader>>;

QMutex storeMutex;
QHash<Key, Entry>& store()
{
    static QHash<Key, Entry> entries;
    return entries;
}

std::optional<Entry> find(const Key& key)
{
    QMutexLocker lock(&storeMutex);
    const auto found = store().constFind(key);
    if (found == store().cend())
        return std::nullopt;
    return *found;
}

// Copies of a QPainterPath share its data, and its const calls fill lazy
// caches in that data without a lock (the bounds, and on the first fill or
// stroke the form the paint engine draws from: two threads making it at once
// free one another's). So a kept path is never drawn or measured itself: every
// taker gets a copy with data of its own, which costs a copy of the elements,
// not the preparing.
QPainterPath owned(QPainterPath path)
{
    if (path.elementCount() > 0) {
        const QPainterPath::Element first = path.elementAt(0);
        path.setElementPositionAt(0, first.x, first.y);  // detaches
    }
    return path;
}

std::shared_ptr<const Arrow> owned(const std::shared_ptr<const Arrow>& kept)
{
    if (!kept)
        return nullptr;
    auto copy = std::make_shared<Arrow>(*kept);
    for (QPainterPath* path : {&copy->outline, &copy->shaft, &copy->head, &copy->outlineStroke})
        *path = owned(std::move(*path));
    return copy;
}

std::shared_ptr<const Leader> owned(const std::shared_ptr<const Leader>& kept)
{
    if (!kept)
        return nullptr;
    auto copy = std::make_shared<Leader>(*kept);
    for (QPainterPath* path : {&copy->solid, &copy->shaft, &copy->head})
        *path = owned(std::move(*path));
    return copy;
}

void keep(const Key& key, Entry entry)
{
    QMutexLocker lock(&storeMutex);
    if (store().size() >= maximumEntries)
        store().clear();
    store().insert(key, std::move(entry));
}

QPointF unit(QPointF v, double floor)
{
    const double length = std::max(std::hypot(v.x(), v.y()), floor);
    return v / length;
}

QPointF normal(QPointF v, double floor)
{
    const QPointF u = unit(v, floor);
    return {-u.y(), u.x()};
}

// From p to the nearest point of the segment from a to b.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double squared = d.x() * d.x() + d.y() * d.y();
    double t = squared > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / squared : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

QList<double> cumulative(const QList<QPointF>& points)
{
    QList<double> lengths;
    lengths.reserve(points.size());
    double total = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0)
            total += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
        lengths.append(total);
    }
    return lengths;
}

std::shared_ptr<const Arrow> makeArrow(const AnnotationElement& element, double outlineBand)
{
    const auto* segment = element.geometry.asSegment();
    if (!segment)
        return nullptr;
    const AnnotationStyle& style = element.style;
    const bool bent = style.midPoints && !style.midPoints->isEmpty();
    const double curvature = std::isfinite(style.curvature) ? style.curvature : 0;
    const QPointF control = SegmentCurve::control(segment->from, segment->to, curvature);
    const QList<QPointF> p = bent ? SegmentCurve::spine(segment->from, segment->to, style, 24)
                                  : SegmentCurve::samples(segment->from, control, segment->to, 64);
    if (p.size() < 2)
        return nullptr;
    const QList<double> s = cumulative(p);
    const double total = s.last();
    if (!(total > 3) || !std::isfinite(total))
        return nullptr;
    const qsizetype n = p.size() - 1;
    const double lineWidth = std::isfinite(style.lineWidth) ? std::max(style.lineWidth, 1.0) : 1.0;
    const double nominal = std::max(4.2 * lineWidth, 12.0);
    const double head = std::min(0.45 * total, nominal);
    const double scale = lineWidth * head / nominal;
    const double a = std::max(0.3 * scale, 0.75);
    const double b = std::max(0.75 * scale, 1.5);
    const double e = 0.5 * head;
    const double d = total - head;
    qsizetype i = 0;
    while (i < n - 1 && !(s[i] <= d && d < s[i + 1]))
        ++i;
    const double f = std::clamp((d - s[i]) / std::max(s[i + 1] - s[i], 0.001), 0.0, 1.0);
    const QPointF q = p[i] + f * (p[i + 1] - p[i]);
    const QPointF tip = p[n];
    const QPointF hn = normal(tip - q, 0.001);

    auto arrow = std::make_shared<Arrow>();
    arrow->shaftWidth = scale;
    QList<QPointF> left, right;
    for (qsizetype k = 0; k <= i; ++k) {
        const QPointF nk = normal(p[std::min(k + 1, n)] - p[std::max<qsizetype>(k - 1, 0)], 0.001);
        const double wk = a + (b - a) * s[k] / std::max(d, 1.0);
        left.append(p[k] + nk * wk);
        right.append(p[k] - nk * wk);
    }
    QPainterPath& outline = arrow->outline;
    outline.moveTo(left.first());
    for (qsizetype k = 1; k < left.size(); ++k)
        outline.lineTo(left[k]);
    outline.lineTo(q + b * hn);
    outline.lineTo(q + e * hn);
    outline.lineTo(tip);
    outline.lineTo(q - e * hn);
    outline.lineTo(q - b * hn);
    for (qsizetype k = right.size() - 1; k >= 0; --k)
        outline.lineTo(right[k]);
    // The round tail: a half circle of radius a behind p0, from the right side
    // round to the left.
    const QPointF forward = unit(p[1] - p[0], 0.001);
    const QPointF n0 = normal(p[std::min<qsizetype>(1, n)] - p[0], 0.001);
    constexpr int steps = 16;
    for (int step = 1; step <= steps; ++step) {
        const double t = std::numbers::pi * step / steps;
        outline.lineTo(p[0] + a * (-n0 * std::cos(t) - forward * std::sin(t)));
    }
    outline.closeSubpath();

    QPainterPath& shaft = arrow->shaft;
    shaft.moveTo(p[0]);
    if (bent) {
        for (qsizetype k = 1; k <= i; ++k)
            shaft.lineTo(p[k]);
        shaft.lineTo(q);
    } else {
        shaft.quadTo(p[0] + (control - p[0]) * (d / total), q);
    }
    arrow->head.moveTo(q + e * hn);
    arrow->head.lineTo(tip);
    arrow->head.lineTo(q - e * hn);
    arrow->head.closeSubpath();
    if (outlineBand > 0 && !element.style.dashed) {
        QPainterPathStroker stroker;
        stroker.setWidth(2 * outlineBand);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::SquareCap);
        arrow->outlineStroke = stroker.createStroke(outline);
    }
    return arrow;
}

std::shared_ptr<const Leader> makeLeader(QPointF start, QPointF tip, const AnnotationStyle& style, double lineWidth)
{
    QList<QPointF> spine;
    if (style.midPoints && !style.midPoints->isEmpty()) {
        QList<QPointF> through{start};
        through.append(*style.midPoints);
        through.append(tip);
        spine = SegmentCurve::splineSamples(through, 12);
    } else if (style.curvature != 0 && std::isfinite(style.curvature)) {
        spine = SegmentCurve::samples(start, SegmentCurve::control(start, tip, style.curvature), tip, 48);
    } else {
        spine = {start, tip};
    }
    if (spine.size() < 2)
        return nullptr;
    const qsizetype n = spine.size() - 1;
    const double shaftHalf = std::max(0.5 * lineWidth, 1.5);
    const QList<double> s = cumulative(spine);
    const double total = s.last();
    if (!(total > 1) || !std::isfinite(total))
        return nullptr;
    const double head = std::min(0.6 * total, std::max(2.4 * lineWidth, 9.0));
    const double headHalf = std::max(shaftHalf + 2, 0.62 * head);
    const double d = total - head;
    qsizetype j = 0;
    while (j < n - 1 && !(s[j + 1] >= d))
        ++j;
    const double f = std::clamp((d - s[j]) / std::max(s[j + 1] - s[j], 0.0001), 0.0, 1.0);
    const QPointF base = spine[j] + f * (spine[j + 1] - spine[j]);
    const QPointF hn = normal(tip - base, 0.0001);

    auto leader = std::make_shared<Leader>();
    QList<QPointF> left, right;
    for (qsizetype k = 0; k <= j; ++k) {
        const QPointF nk = normal(spine[std::min(k + 1, n)] - spine[std::max<qsizetype>(k - 1, 0)], 0.0001);
        left.append(spine[k] + shaftHalf * nk);
        right.append(spine[k] - shaftHalf * nk);
    }
    left.append(base + shaftHalf * hn);
    right.append(base - shaftHalf * hn);
    QPainterPath& solid = leader->solid;
    solid.moveTo(left.first());
    for (qsizetype k = 1; k < left.size(); ++k)
        solid.lineTo(left[k]);
    solid.lineTo(base + headHalf * hn);
    solid.lineTo(tip);
    solid.lineTo(base - headHalf * hn);
    for (qsizetype k = right.size() - 1; k >= 0; --k)
        solid.lineTo(right[k]);
    solid.closeSubpath();
    leader->shaft.moveTo(spine[0]);
    for (qsizetype k = 1; k <= j; ++k)
        leader->shaft.lineTo(spine[k]);
    leader->shaft.lineTo(base);
    leader->head.moveTo(base + headHalf * hn);
    leader->head.lineTo(tip);
    leader->head.lineTo(base - headHalf * hn);
    leader->head.closeSubpath();
    return leader;
}

// The line through the first of the points, then from each kept point the
// farthest of the next few whose chord passes within `tolerance` of every
// point it skips, and the last. Each skipped point is then that close to the
// new line and every point of the new line that close to the old one, so the
// stroke's edges move by the tolerance at most. The look-ahead is bounded so
// a long straight stroke costs no more than a winding one.
QList<QPointF> flattened(const QList<QPointF>& line, double tolerance)
{
    constexpr qsizetype lookAhead = 32;
    const qsizetype last = line.size() - 1;
    QList<QPointF> kept{line.first()};
    qsizetype anchor = 0;
    while (anchor < last) {
        qsizetype end = anchor + 1;
        for (qsizetype j = anchor + 2; j <= std::min(anchor + lookAhead, last); ++j) {
            bool fits = true;
            for (qsizetype i = anchor + 1; i < j && fits; ++i)
                fits = segmentDistance(line[i], line[anchor], line[j]) <= tolerance;
            if (!fits)
                break;
            end = j;
        }
        kept.append(line[end]);
        anchor = end;
    }
    return kept;
}

}  // namespace

std::shared_ptr<const Arrow> arrow(const AnnotationElement& element, double outlineBand)
{
    std::size_t first = ValueSupport::combine(1, qHash(element.geometry));
    first = ValueSupport::hashNumber(first, element.style.lineWidth);
    first = ValueSupport::hashNumber(first, element.style.curvature);
    std::size_t second = ValueSupport::combine(2, qHash(element.geometry, 77));
    if (element.style.midPoints)
        second = ValueSupport::hashPoints(second, *element.style.midPoints);
    else
        second = ValueSupport::combine(second, 0x6d);
    second = ValueSupport::hashNumber(second, element.style.lineWidth);
    second = ValueSupport::hashNumber(second, element.style.curvature);
    first = ValueSupport::hashNumber(first, outlineBand);
    second = ValueSupport::hashNumber(ValueSupport::combine(second, element.style.dashed ? 1 : 2), outlineBand);
    const Key key{first, second};
    if (std::optional<Entry> found = find(key))
        if (const auto* value = std::get_if<std::shared_ptr<const Arrow>>(&*found))
            return owned(*value);
    std::shared_ptr<const Arrow> made = makeArrow(element, outlineBand);
    keep(key, made);
    return owned(made);
}

QPainterPath freehandPath(const QList<QPointF>& points, double tolerance)
{
    const Key key{ValueSupport::hashNumber(ValueSupport::hashPoints(3, points), tolerance),
                  ValueSupport::hashNumber(ValueSupport::hashPoints(0x3a9, points), tolerance)};
    if (std::optional<Entry> found = find(key))
        if (const auto* value = std::get_if<QPainterPath>(&*found))
            return owned(*value);
    const QList<QPointF> samples = SegmentCurve::splineSamples(points, 8);
    QList<QPointF> line{points.first()};
    line.reserve(samples.size());
    for (qsizetype i = 1; i < samples.size(); ++i) {
        const QPointF sample = samples[i];
        const bool isLast = i == samples.size() - 1;
        if (!isLast && std::hypot(sample.x() - line.last().x(), sample.y() - line.last().y()) < 0.1)
            continue;
        line.append(sample);
    }
    if (samples.size() < 2)
        line.append(points.first());
    if (tolerance > 0)
        line = flattened(line, tolerance);
    QPainterPath path(line.first());
    for (qsizetype i = 1; i < line.size(); ++i)
        path.lineTo(line[i]);
    keep(key, path);
    return owned(path);
}

QPainterPath freehandStroke(const QList<QPointF>& points, double width, double tolerance)
{
    const Key key{ValueSupport::hashNumber(ValueSupport::hashNumber(ValueSupport::hashPoints(5, points), width),
                                           tolerance),
                  ValueSupport::hashNumber(ValueSupport::hashNumber(ValueSupport::hashPoints(0x5e7, points), width),
                                           tolerance)};
    if (std::optional<Entry> found = find(key))
        if (const auto* value = std::get_if<QPainterPath>(&*found))
            return owned(*value);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath stroke = stroker.createStroke(freehandPath(points, tolerance));
    keep(key, stroke);
    return owned(stroke);
}

double freehandTolerance(const QTransform& toDevice)
{
    const double scale = std::sqrt(std::abs(toDevice.determinant()));
    if (!(scale > 0) || !std::isfinite(scale))
        return 0;
    return freehandDeviceTolerance / std::exp2(std::ceil(std::log2(scale)));
}

std::shared_ptr<const Leader> leader(QPointF start, QPointF tip, const AnnotationStyle& style, double lineWidth)
{
    std::size_t first = ValueSupport::hashPoint(ValueSupport::hashPoint(4, start), tip);
    first = ValueSupport::hashNumber(ValueSupport::hashNumber(first, lineWidth), style.curvature);
    std::size_t second = ValueSupport::hashPoint(ValueSupport::hashPoint(0x4c1, tip), start);
    second = ValueSupport::hashNumber(ValueSupport::hashNumber(second, style.curvature), lineWidth);
    if (style.midPoints) {
        first = ValueSupport::hashPoints(first, *style.midPoints);
        second = ValueSupport::hashPoints(second, *style.midPoints);
    }
    const Key key{first, second};
    if (std::optional<Entry> found = find(key))
        if (const auto* value = std::get_if<std::shared_ptr<const Leader>>(&*found))
            return owned(*value);
    std::shared_ptr<const Leader> made = makeLeader(start, tip, style, lineWidth);
    keep(key, made);
    return owned(made);
}

int entryCount()
{
    QMutexLocker lock(&storeMutex);
    return int(store().size());
}

void clear()
{
    QMutexLocker lock(&storeMutex);
    store().clear();
}

}  // namespace NebrikAnnotation::PreparedGeometry
