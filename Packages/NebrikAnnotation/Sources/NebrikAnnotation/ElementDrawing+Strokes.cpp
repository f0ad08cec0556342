// Arrows, lines, rectangles, ellipses, freehand and highlighter strokes.
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/PreparedGeometry.h"
#include "NebrikAnnotation/SegmentCurve.h"
#include "NebrikAnnotation/ValueSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace NebrikAnnotation::ElementDrawing::Detail {

namespace {

QPen strokePen(const QColor& color, double lineWidth)
{
    QPen pen(color, lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The outline band of arrows and lines: outlineWidth (at least 0.5) when set,
// else a quarter of the line width, at least 2.
double outlineBand(const AnnotationStyle& style)
{
    if (style.outlineWidth)
        return std::max(width(*style.outlineWidth), 0.5);
    return std::max(0.25 * width(style.lineWidth), 2.0);
}

}  // namespace

void drawShape(QPainter& painter, const AnnotationElement& element)
{
    const AnnotationStyle& style = element.style;
    const QRectF rect = ValueSupport::standardized(regionRect(element));
    QPainterPath path;
    if (element.kind.is(AnnotationKindCase::rectangle)) {
        const double k = std::min(style.cornerRadius, std::min(rect.width(), rect.height()) / 2);
        if (k > 0)
            path.addRoundedRect(rect, k, k);
        else
            path.addRect(rect);
    } else {
        path.addEllipse(rect);
    }
    QPen pen(style.strokeColor.toQColor(), width(style.lineWidth));
    // Shapes keep the plain butt caps and mitre joins.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    applyElementDash(pen, element);
    if (style.fillColor)
        painter.fillPath(path, style.fillColor->toQColor());
    painter.strokePath(path, pen);
}

bool fillFreehand(QPainter& painter, const AnnotationElement& element)
{
    const auto* path = element.geometry.asPath();
    const double lineWidth = width(element.style.lineWidth);
    if (!path || path->points.isEmpty() || element.style.dashed || !(lineWidth > 0))
        return false;
    // Samples that do not show at this scale are left out, and the round
    // stroke is filled from each pixel's distance to the line.
    const double tolerance = PreparedGeometry::freehandTolerance(painter.combinedTransform());
    const QPainterPath line = PreparedGeometry::freehandPath(path->points, tolerance);
    QList<QPointF> vertices;
    vertices.reserve(line.elementCount());
    for (int i = 0; i < line.elementCount(); ++i)
        vertices.append(line.elementAt(i));
    return fillRoundStroke(painter, vertices, lineWidth, element.style.strokeColor.toQColor());
}

void drawFreehand(QPainter& painter, const AnnotationElement& element)
{
    const auto* path = element.geometry.asPath();
    if (!path || path->points.isEmpty())
        return;
    const double lineWidth = width(element.style.lineWidth);
    if (!element.style.dashed && lineWidth > 0) {
        // Where the stroke cannot be filled pixel by pixel, its outline (kept
        // with the path) is filled.
        if (fillFreehand(painter, element))
            return;
        const double tolerance = PreparedGeometry::freehandTolerance(painter.combinedTransform());
        painter.fillPath(PreparedGeometry::freehandStroke(path->points, lineWidth, tolerance),
                         element.style.strokeColor.toQColor());
        return;
    }
    // Dashes are measured along the line, which must keep its full length.
    QPen pen = strokePen(element.style.strokeColor.toQColor(), lineWidth);
    applyElementDash(pen, element);
    painter.strokePath(PreparedGeometry::freehandPath(path->points), pen);
}

void drawHighlighter(QPainter& painter, const AnnotationElement& element)
{
    const auto* path = element.geometry.asPath();
    if (!path || path->points.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setOpacity(painter.opacity() * 0.4);
    // Filled from each pixel's distance to the line where it can be: the
    // stroker's rasterizing slows down sharply where a stroke runs over
    // itself many times.
    const double lineWidth = std::max(width(element.style.lineWidth), 1.0) * 3;
    const QColor color = element.style.strokeColor.toQColor();
    if (fillRoundStroke(painter, path->points, lineWidth, color)) {
        painter.restore();
        return;
    }
    QPainterPath line(path->points.first());
    for (qsizetype i = 1; i < path->points.size(); ++i)
        line.lineTo(path->points[i]);
    if (path->points.size() == 1)
        line.lineTo(path->points.first());
    painter.strokePath(line, strokePen(color, lineWidth));
    painter.restore();
}

void drawLine(QPainter& painter, const AnnotationElement& element)
{
    const auto* segment = element.geometry.asSegment();
    if (!segment)
        return;
    const AnnotationStyle& style = element.style;
    QPainterPath path(segment->from);
    if (style.midPoints && !style.midPoints->isEmpty()) {
        const QList<QPointF> spine = SegmentCurve::spine(segment->from, segment->to, style, 24);
        for (qsizetype i = 1; i < spine.size(); ++i)
            path.lineTo(spine[i]);
    } else if (style.curvature != 0 && std::isfinite(style.curvature)) {
        path.quadTo(SegmentCurve::control(segment->from, segment->to, style.curvature), segment->to);
    } else {
        path.lineTo(segment->to);
    }
    const double lineWidth = width(style.lineWidth);
    if (style.outline) {
        QPen outline = strokePen(outlineColor(style.strokeColor), lineWidth + 2 * outlineBand(style));
        applyElementDash(outline, element);
        painter.strokePath(path, outline);
    }
    QPen pen = strokePen(style.strokeColor.toQColor(), lineWidth);
    applyElementDash(pen, element);
    painter.strokePath(path, pen);
}

void drawArrow(QPainter& painter, const AnnotationElement& element)
{
    const auto* segment = element.geometry.asSegment();
    if (!segment)
        return;
    const AnnotationStyle& style = element.style;
    const double band = outlineBand(style);
    const std::shared_ptr<const PreparedGeometry::Arrow> arrow =
        PreparedGeometry::arrow(element, style.outline ? band : 0);
    if (!arrow)
        return;
    const QColor color = style.strokeColor.toQColor();
    if (!style.dashed) {
        if (style.outline)
            painter.fillPath(arrow->outlineStroke, outlineColor(style.strokeColor));
        painter.fillPath(arrow->outline, color);
        return;
    }
    const double dash = finiteOr(style.dashLength.value_or(element.defaultDashLength()), 4);
    const double gap = std::max(0.6 * dash, 2.0) * element.dashGapScale();
    if (style.outline) {
        QPen shaft = strokePen(outlineColor(style.strokeColor), arrow->shaftWidth + 2 * band);
        setDash(shaft, dash, gap);
        painter.strokePath(arrow->shaft, shaft);
        painter.strokePath(arrow->head, strokePen(outlineColor(style.strokeColor), 2 * band));
    }
    QPen shaft(color, arrow->shaftWidth);
    shaft.setCapStyle(Qt::RoundCap);
    shaft.setJoinStyle(Qt::MiterJoin);
    setDash(shaft, dash, gap);
    painter.strokePath(arrow->shaft, shaft);
    painter.fillPath(arrow->head, color);
}

}  // namespace NebrikAnnotation::ElementDrawing::Detail
