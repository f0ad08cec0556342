// Mosaic, blur and magnifier regions, and the spotlight veil.
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/FilteredCopy.h"
#include "NebrikAnnotation/ValueSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace NebrikAnnotation::ElementDrawing::Detail {

using Case = AnnotationKindCase;

namespace {

QPainterPath roundedRect(const QRectF& rect, double cornerRadius)
{
    QPainterPath path;
    const double k = std::min(std::min(rect.width(), rect.height()) / 2, cornerRadius);
    if (k > 0)
        path.addRoundedRect(rect, k, k);
    else
        path.addRect(rect);
    return path;
}

// The area a region effect covers, image space.
QPainterPath regionClip(const AnnotationElement& element)
{
    const AnnotationStyle& style = element.style;
    if (const auto* rect = element.geometry.asRect())
        return turned(roundedRect(ValueSupport::standardized(rect->rect), style.cornerRadius), element);
    if (const auto* path = element.geometry.asPath(); path && path->points.size() >= 2) {
        // A brush: the band its stroke covers.
        QPainterPath line(ElementRotation::toWorld(path->points.first(), element));
        for (qsizetype i = 1; i < path->points.size(); ++i)
            line.lineTo(ElementRotation::toWorld(path->points[i], element));
        QPainterPathStroker stroker;
        stroker.setWidth(std::max({width(style.lineWidth), width(style.mosaicBlockSize), 24.0}));
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        return stroker.createStroke(line).simplified();
    }
    QPainterPath box;
    box.addRect(ValueSupport::standardized(element.geometry.boundingBox()));
    return turned(box, element);
}

double borderWidth(const AnnotationStyle& style)
{
    return width(style.outlineWidth.value_or(style.lineWidth));
}

void drawRegionShadow(QPainter& painter, const AnnotationElement& element, PixelBufferPool* pool)
{
    if (!element.style.shadow)
        return;
    const double margin = element.style.textOutline ? 0.5 * borderWidth(element.style) : 0;
    const std::optional<QPainterPath> outline = regionOutlinePath(element, margin);
    if (!outline)
        return;
    drawPathShadow(painter, *outline, shadowMetrics(element.style, 5), pool);
    painter.fillPath(*outline, Qt::black);
}

void drawRegionBorder(QPainter& painter, const AnnotationElement& element)
{
    if (!element.style.textOutline)
        return;
    const std::optional<QPainterPath> outline = regionOutlinePath(element, 0);
    if (!outline)
        return;
    painter.strokePath(*outline, QPen(element.style.strokeColor.toQColor(), borderWidth(element.style)));
}

// The mean colour of the base under a rectangle; mid grey when there is none.
QColor meanColor(const QImage& base, const QRect& area)
{
    const QRect rect = area.intersected(base.rect());
    if (rect.isEmpty())
        return QColor(128, 128, 128);
    quint64 sums[4] = {0, 0, 0, 0};
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = qUnpremultiply(line[x]);
            sums[0] += qRed(pixel);
            sums[1] += qGreen(pixel);
            sums[2] += qBlue(pixel);
        }
    }
    const quint64 count = quint64(rect.width()) * quint64(rect.height());
    return QColor(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count));
}

QRect pixelsUnder(const QRectF& rect)
{
    if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.right()) ||
        !std::isfinite(rect.bottom()))
        return {};
    const double limit = 1 << 30;
    const int x0 = int(std::clamp(std::floor(rect.left()), -limit, limit));
    const int y0 = int(std::clamp(std::floor(rect.top()), -limit, limit));
    const int x1 = int(std::clamp(std::ceil(rect.right()), -limit, limit));
    const int y1 = int(std::clamp(std::ceil(rect.bottom()), -limit, limit));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

double magnifierZoom(const AnnotationStyle& style)
{
    const double zoom = style.magnifierZoom.value_or(4);
    return std::isfinite(zoom) ? std::clamp(zoom, 1.0, 8.0) : 4.0;
}

void drawMagnifier(QPainter& painter, const AnnotationElement& element, const Context& context)
{
    if (!context.engine)
        return;
    const AnnotationStyle& style = element.style;
    const QRectF lens = ValueSupport::standardized(regionRect(element));
    const QPointF center = lens.center();
    QPointF pan;
    if (style.magnifierOffset && std::isfinite(style.magnifierOffset->width()) &&
        std::isfinite(style.magnifierOffset->height()))
        pan = QPointF(style.magnifierOffset->width(), style.magnifierOffset->height());
    const QPointF source = center + pan;
    const double zoom = magnifierZoom(style);
    // Only what the lens can show is redacted: the lens area (turned, clipped
    // to what is visible) mapped back to the source.
    const QPainterPath clip = regionClip(element);
    const QRectF shown = clip.boundingRect() & visibleImageRect(painter, context.canvasSize, 2);
    if (shown.isEmpty())
        return;
    const QRectF needed((shown.topLeft() - center) / zoom + source, shown.size() / zoom);
    const QRect area = pixelsUnder(needed.adjusted(-2, -2, 2, 2));
    AnnotationDocument redactions;
    redactions.base = context.engine->baseImage();
    redactions.elements = context.redactions;
    const QImage patch = AnnotationRenderer::redactedBase(redactions, *context.engine, area);
    if (patch.isNull())
        return;
    const QRect placed = area.intersected(context.engine->baseImage().rect());
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.translate(center);
    painter.scale(zoom, zoom);
    painter.translate(-source);
    painter.drawImage(placed.topLeft(), patch);
    painter.restore();
}

}  // namespace

QPainterPath turned(const QPainterPath& path, const AnnotationElement& element)
{
    const double degrees = ElementRotation::degrees(element);
    if (degrees == 0 || !std::isfinite(degrees))
        return path;
    const QPointF center = ElementRotation::center(element);
    QTransform turn;
    turn.translate(center.x(), center.y());
    turn.rotate(degrees);
    turn.translate(-center.x(), -center.y());
    return turn.map(path);
}

namespace {

// The base pixels a mosaic or blur draws from: its region where the painter's clip leaves it visible.
QRect filterArea(const QPainter& painter, const QPainterPath& clip, const MosaicEngine& engine)
{
    const QSizeF canvas = engine.baseImage().size();
    return pixelsUnder(clip.boundingRect() & visibleImageRect(painter, canvas, 1))
        .intersected(engine.baseImage().rect());
}

}  // namespace

std::optional<MosaicEngine::FillRequest> filterRequest(const QPainter& painter, const AnnotationElement& element,
                                                       const MosaicEngine& engine)
{
    const bool pixellate = element.kind.is(Case::mosaic);
    if (!pixellate && !element.kind.is(Case::blur))
        return std::nullopt;
    const QRect area = filterArea(painter, regionClip(element), engine);
    if (area.isEmpty())
        return std::nullopt;
    return MosaicEngine::FillRequest{pixellate ? FilteredCopy::Kind::Pixellate : FilteredCopy::Kind::Blur,
                                     pixellate ? element.style.mosaicBlockSize : element.style.blurRadius, area};
}

void applyFilter(QPainter& painter, const AnnotationElement& element, MosaicEngine& engine)
{
    const QPainterPath clip = regionClip(element);
    const QRect area = filterArea(painter, clip, engine);
    if (area.isEmpty())
        return;
    const std::shared_ptr<const FilteredCopy> copy = element.kind.is(Case::mosaic)
                                                         ? engine.pixelated(element.style.mosaicBlockSize, area)
                                                         : engine.blurred(element.style.blurRadius, area);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    if (copy) {
        copy->draw(painter, area);
    } else {
        // Without its filtered copy the region is covered, never left showing
        // what it hides.
        painter.setOpacity(1);
        painter.fillRect(area, meanColor(engine.baseImage(), pixelsUnder(clip.boundingRect())));
    }
    painter.restore();
}

void drawRegionEffect(QPainter& painter, const AnnotationElement& element, const Context& context)
{
    if (!context.engine)
        return;
    drawRegionShadow(painter, element, poolOf(context));
    if (element.kind.is(Case::magnifier))
        drawMagnifier(painter, element, context);
    else
        applyFilter(painter, element, *context.engine);
    drawRegionBorder(painter, element);
}

}  // namespace NebrikAnnotation::ElementDrawing::Detail

namespace NebrikAnnotation::ElementDrawing {

void drawSpotlights(const QList<AnnotationElement>& spotlights, QPainter& painter, QSizeF canvasSize,
                    PixelBufferPool* pool)
{
    using namespace Detail;
    if (spotlights.isEmpty())
        return;
    const QColor veil = spotlights.first().style.fillColor ? spotlights.first().style.fillColor->toQColor()
                                                           : QColor::fromRgbF(0, 0, 0, 0.5f);
    const QRectF canvas(QPointF(0, 0), canvasSize);
    QPainterPath holes;
    holes.setFillRule(Qt::WindingFill);
    for (const AnnotationElement& spotlight : spotlights)
        holes.addPath(
            turned(roundedRect(ValueSupport::standardized(regionRect(spotlight)), spotlight.style.cornerRadius),
                   spotlight));
    QPainterPath covered;
    covered.addRect(canvas);
    painter.save();
    painter.setOpacity(1);
    painter.fillPath(covered.subtracted(holes), veil);
    painter.restore();
    for (const AnnotationElement& spotlight : spotlights) {
        if (!spotlight.geometry.asRect() || !(spotlight.style.textOutline || spotlight.style.shadow))
            continue;
        const std::optional<QPainterPath> outline = regionOutlinePath(spotlight, 0);
        if (!outline)
            continue;
        if (spotlight.style.shadow) {
            painter.save();
            QPainterPath outside;
            outside.setFillRule(Qt::OddEvenFill);
            outside.addRect(canvas);
            outside.addPath(*outline);
            painter.setClipPath(outside, Qt::IntersectClip);
            drawPathShadow(painter, *outline, shadowMetrics(spotlight.style, 5), pool);
            painter.restore();
        }
        if (spotlight.style.textOutline)
            painter.strokePath(*outline, QPen(spotlight.style.strokeColor.toQColor(),
                                              width(spotlight.style.outlineWidth.value_or(spotlight.style.lineWidth))));
    }
}

}  // namespace NebrikAnnotation::ElementDrawing
