#include "NebrikAnnotation/ElementBounds.h"

#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/SegmentCurve.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikAnnotation::ElementBounds {

namespace {

// Hit tests measure every text under the pointer on each move, and a layout
// costs tens of microseconds: measures are kept by text and size, bounded (a
// full cache is emptied and refilled by the texts still in use).
constexpr qsizetype measureCacheLimit = 2048;

QMutex measureMutex;
QHash<std::pair<QString, double>, QSizeF>& measureCache()
{
    static QHash<std::pair<QString, double>, QSizeF> cache;
    return cache;
}

QSizeF measure(const QString& text, double fontSize)
{
    const double lineHeight = AnnotationText::lineHeight(fontSize);
    const QStringList lines = text.split(u'\n');
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, AnnotationText::lineWidth(line.isEmpty() ? QStringLiteral(" ") : line, fontSize));
    const double n = double(std::max<qsizetype>(lines.size(), 1));
    return {std::max(widest, 0.6 * fontSize), lineHeight * n + 0.25 * lineHeight * (n - 1)};
}

}  // namespace

QSizeF textSize(const QString& text, double fontSize)
{
    if (!std::isfinite(fontSize))
        return {0, 0};
    // 0 and -0 measure alike; one key for both.
    const std::pair<QString, double> key(text, fontSize == 0 ? 0.0 : fontSize);
    {
        QMutexLocker lock(&measureMutex);
        const auto found = measureCache().constFind(key);
        if (found != measureCache().cend())
            return found.value();
    }
    const QSizeF size = measure(text, fontSize);
    QMutexLocker lock(&measureMutex);
    if (measureCache().size() >= measureCacheLimit)
        measureCache().clear();
    measureCache().insert(key, size);
    return size;
}

QRectF including(const QRectF& rect, QPointF point)
{
    const double minX = std::min(rect.left(), point.x()), maxX = std::max(rect.right(), point.x());
    const double minY = std::min(rect.top(), point.y()), maxY = std::max(rect.bottom(), point.y());
    return {minX, minY, maxX - minX, maxY - minY};
}

QRectF visualBox(const AnnotationElement& element)
{
    const AnnotationStyle& style = element.style;
    const Geometry::Point* point = element.geometry.asPoint();
    const bool isText = element.kind.is(AnnotationKindCase::text);
    const bool isBadge = element.kind.is(AnnotationKindCase::stepBadge);
    if (point && (isText || isBadge)) {
        QRectF box;
        if (isText) {
            const QSizeF size = textSize(element.kind.string() ? *element.kind.string() : QString(), style.fontSize);
            box = QRectF(point->point.x() - 6, point->point.y() - 6, size.width() + 12, size.height() + 12);
        } else {
            const double r = std::max(style.fontSize, 12.0);
            box = QRectF(point->point.x() - r, point->point.y() - r, 2 * r, 2 * r);
        }
        if (!style.leaderTip)
            return box;
        box = including(box, *style.leaderTip);
        if (style.curvature != 0) {
            const QPointF start = LeaderSupport::visibleStartOrCenter(element);
            box = including(box, SegmentCurve::control(start, *style.leaderTip, style.curvature));
        }
        return box;
    }
    QRectF box = element.geometry.boundingBox();
    if (const Geometry::Segment* segment = element.geometry.asSegment(); segment && !isText && !isBadge) {
        if (style.midPoints && !style.midPoints->isEmpty()) {
            for (const QPointF& mid : *style.midPoints)
                box = including(box, mid);
        } else if (style.curvature != 0) {
            box = including(box, SegmentCurve::control(segment->from, segment->to, style.curvature));
        }
    }
    return box;
}

}  // namespace NebrikAnnotation::ElementBounds
