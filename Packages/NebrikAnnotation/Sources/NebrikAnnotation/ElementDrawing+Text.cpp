// Text elements, step badges and their callout leaders.
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/GlyphOutlines.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/PreparedGeometry.h"
#include "NebrikAnnotation/StepBadgeLabel.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace NebrikAnnotation::ElementDrawing::Detail {

namespace {

QPen roundPen(const QColor& color, double lineWidth)
{
    QPen pen(color, lineWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void drawDashedLeader(QPainter& painter, const PreparedGeometry::Leader& leader, const AnnotationStyle& style,
                      double leaderWidth)
{
    const double dash = std::max(finiteOr(style.dashLength.value_or(36), 36), 4.0);
    const double gap = 0.9 * dash;
    if (style.textOutline) {
        const double q = std::max(0.25 * leaderWidth, 2.0);
        QPen shaft = roundPen(outlineColor(style.strokeColor), leaderWidth + 2 * q);
        setDash(shaft, dash, gap);
        painter.strokePath(leader.shaft, shaft);
        painter.strokePath(leader.head, roundPen(outlineColor(style.strokeColor), 2 * q));
    }
    QPen shaft(style.strokeColor.toQColor(), leaderWidth);
    shaft.setCapStyle(Qt::RoundCap);
    shaft.setJoinStyle(Qt::MiterJoin);
    setDash(shaft, dash, gap);
    painter.strokePath(leader.shaft, shaft);
    painter.fillPath(leader.head, style.strokeColor.toQColor());
}

// The part of the painter's space that reaches the device: its clip, or the
// whole device.
QRectF visibleLogicalRect(const QPainter& painter)
{
    if (painter.hasClipping())
        return painter.clipBoundingRect();
    const QPaintDevice* device = painter.device();
    bool invertible = false;
    const QTransform inverse = painter.transform().inverted(&invertible);
    if (!device || !invertible)
        return QRectF(-1e9, -1e9, 2e9, 2e9);
    return inverse.mapRect(QRectF(0, 0, device->width(), device->height()));
}

struct PlacedLine {
    QPointF origin;
    QList<QGlyphRun> runs;
};

}  // namespace

void drawText(QPainter& painter, const AnnotationElement& element, bool hideGlyphs)
{
    const AnnotationStyle& style = element.style;
    if (style.leaderTip) {
        if (const std::optional<QPointF> start = LeaderSupport::leaderStart(element)) {
            const double leaderWidth = width(style.resolvedLeaderWidth());
            const auto leader = PreparedGeometry::leader(*start, *style.leaderTip, style, leaderWidth);
            if (leader && style.dashed) {
                drawDashedLeader(painter, *leader, style, leaderWidth);
            } else if (leader) {
                if (style.textOutline)
                    painter.strokePath(leader->solid, roundPen(outlineColor(style.strokeColor),
                                                               2 * width(style.outlineWidth.value_or(
                                                                       std::max(0.3 * leaderWidth, 2.0)))));
                painter.fillPath(leader->solid, style.strokeColor.toQColor());
            }
        }
    }
    const QString* text = element.kind.string();
    if (hideGlyphs || !text || text->isEmpty())
        return;
    const double size = style.fontSize;
    if (!AnnotationText::isUsableSize(size))
        return;
    const auto* point = element.geometry.asPoint();
    const QPointF origin = point ? point->point : element.geometry.boundingBox().center();
    const double ascent = AnnotationText::ascent(size);
    const double descent = AnnotationText::descent(size);
    const double pitch = AnnotationText::lineHeight(size) * (1 + textLineGapRatio);
    const double outline = style.textOutline ? width(style.outlineWidth.value_or(6)) : 0;

    painter.save();
    applyBodyRotation(painter, element);
    // Lines wholly outside what is visible are never shaped: a text may be far
    // longer than the image.
    const QRectF visible = visibleLogicalRect(painter).adjusted(-outline - 2, -outline - 2, outline + 2, outline + 2);
    QList<PlacedLine> lines;
    if (origin.x() <= visible.right()) {
        const QStringList parts = text->split(u'\n');
        const double first = std::floor((visible.top() - descent - origin.y() - ascent) / pitch);
        const double last = std::ceil((visible.bottom() + ascent - origin.y() - ascent) / pitch);
        const qsizetype from = qsizetype(std::clamp(first, 0.0, double(parts.size())));
        const qsizetype to = qsizetype(std::clamp(last + 1, 0.0, double(parts.size())));
        for (qsizetype i = from; i < to; ++i) {
            if (parts[i].isEmpty())
                continue;
            const QPointF baseline(origin.x(), origin.y() + ascent + pitch * double(i));
            // Of a long line only the pieces across the visible width.
            lines.append({baseline, AnnotationText::glyphRunsWithin(parts[i], size, visible.left() - origin.x(),
                                                                    visible.right() - origin.x())});
        }
    }
    // Every outline first, then every fill: no line's outline lies over
    // another's glyphs.
    if (style.textOutline) {
        const QColor color = outlineColor(style.strokeColor);
        for (const PlacedLine& line : lines)
            GlyphOutlines::stroke(painter, line.runs, line.origin, outline, color);
    }
    painter.setPen(style.strokeColor.toQColor());
    for (const PlacedLine& line : lines)
        for (const QGlyphRun& run : line.runs)
            painter.drawGlyphRun(line.origin, run);
    painter.restore();
}

void drawStepBadge(QPainter& painter, const AnnotationElement& element, bool hideNumber)
{
    const AnnotationStyle& style = element.style;
    const auto* point = element.geometry.asPoint();
    const QPointF center = point ? point->point : element.geometry.boundingBox().center();
    const double radius = std::max(finiteOr(style.fontSize, 12), 12.0);
    if (!std::isfinite(radius) || !std::isfinite(center.x()) || !std::isfinite(center.y()))
        return;
    QPainterPath disc;
    disc.addEllipse(center, radius, radius);
    const QColor color = style.strokeColor.toQColor();

    std::shared_ptr<const PreparedGeometry::Leader> solid;
    if (const std::optional<QPointF> tip = style.leaderTip;
        tip && std::hypot(tip->x() - center.x(), tip->y() - center.y()) > 1) {
        QPointF start = LeaderSupport::leaderStart(element).value_or(center);
        const QPointF back = center - start;
        const double distance = std::hypot(back.x(), back.y());
        if (distance > 0.001) {
            const double m = style.leaderWidth ? std::max(finiteOr(*style.leaderWidth, 1), 1.0) : 8;
            start += back / distance * std::min(distance, m);
        }
        const double leaderWidth = width(style.resolvedLeaderWidth());
        const auto leader = PreparedGeometry::leader(start, *tip, style, leaderWidth);
        if (leader && style.dashed)
            drawDashedLeader(painter, *leader, style, leaderWidth);
        else
            solid = leader;
    }
    if (!style.textOutline) {
        if (solid)
            painter.fillPath(solid->solid, color);
        painter.fillPath(disc, color);
    } else if (solid) {
        const double o = width(style.outlineWidth.value_or(std::max(radius / 10, 2.0)));
        const QPen pen = roundPen(outlineColor(style.strokeColor), 2 * o);
        painter.strokePath(solid->solid, pen);
        painter.strokePath(disc, pen);
        painter.fillPath(solid->solid, color);
        painter.fillPath(disc, color);
    } else {
        const double o = width(style.outlineWidth.value_or(std::max(radius / 10, 2.0)));
        painter.fillPath(disc, color);
        painter.strokePath(disc, QPen(outlineColor(style.strokeColor), o));
    }

    const QString* label = element.kind.string();
    if (hideNumber || !label || label->isEmpty())
        return;
    const double size = StepBadgeLabel::fittedFontSize(*label, radius);
    // A label shrunk below a device pixel shows nothing but costs a glyph per
    // character: it is not drawn.
    if (!AnnotationText::isUsableSize(size) || size * std::sqrt(std::abs(painter.transform().determinant())) < 1)
        return;
    const double ascent = AnnotationText::ascent(size);
    const double lineHeight = AnnotationText::lineHeight(size);
    const RGBAColor& c = style.strokeColor;
    const bool light = 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue > 0.6;
    const QStringList lines = label->split(u'\n');
    const double first = center.y() - 0.5 * lineHeight * double(lines.size()) + ascent;
    painter.save();
    applyBodyRotation(painter, element);
    const QRectF visible = visibleLogicalRect(painter).adjusted(-2, -2, 2, 2);
    painter.setPen(light ? Qt::black : Qt::white);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const double lineWidth = AnnotationText::lineWidth(lines[i], size, AnnotationText::Face::bold);
        const QPointF origin(center.x() - 0.5 * lineWidth, first + lineHeight * double(i));
        if (origin.y() + AnnotationText::descent(size) < visible.top() || origin.y() - ascent > visible.bottom())
            continue;
        for (const QGlyphRun& run :
             AnnotationText::glyphRunsWithin(lines[i], size, visible.left() - origin.x(), visible.right() - origin.x(),
                                             AnnotationText::Face::bold))
            painter.drawGlyphRun(origin, run);
    }
    painter.restore();
}

}  // namespace NebrikAnnotation::ElementDrawing::Detail
