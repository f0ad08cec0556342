#include "NebrikAnnotation/AnnotationElementsReader.h"

#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/SegmentCurve.h"
#include "NebrikAnnotation/ValueSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <exception>

namespace NebrikAnnotation::AnnotationElementsReader {

namespace {

using Case = AnnotationKindCase;

// The largest point list anywhere inside a JSON value, counted before decoding
// so that a huge list is refused before it is built.
qsizetype largestList(const QJsonValue& value)
{
    qsizetype largest = 0;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        largest = array.size();
        for (const QJsonValue& item : array)
            if (item.isArray() && item.toArray().size() > 2)
                largest = std::max(largest, largestList(item));
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            largest = std::max(largest, largestList(it.value()));
    }
    return largest;
}

qsizetype pathPoints(const AnnotationElement& element)
{
    qsizetype points = 0;
    if (const auto* path = element.geometry.asPath())
        points = path->points.size();
    if (element.style.midPoints)
        points = std::max(points, element.style.midPoints->size());
    return points;
}

qsizetype allPoints(const AnnotationElement& element)
{
    const auto* path = element.geometry.asPath();
    return (path ? path->points.size() : 0) + (element.style.midPoints ? element.style.midPoints->size() : 0);
}

// The part of an effect's region inside the image, in pixels.
double coveredArea(const AnnotationElement& element, QSizeF imageSize)
{
    const QRectF image(QPointF(0, 0), imageSize);
    QRectF region = ValueSupport::standardized(element.geometry.boundingBox());
    if (element.style.rotation && *element.style.rotation != 0) {
        // A turned region covers at most the square around its diagonal.
        const double half = std::hypot(region.width(), region.height()) / 2;
        const QPointF center = region.center();
        region = QRectF(center.x() - half, center.y() - half, 2 * half, 2 * half);
    }
    if (element.geometry.asPath()) {
        const double brush = std::max({element.style.lineWidth, element.style.mosaicBlockSize, 24.0});
        region.adjust(-brush, -brush, brush, brush);
    }
    const QRectF inside = region & image;
    if (!std::isfinite(inside.width()) || !std::isfinite(inside.height()))
        return image.width() * image.height();
    return std::max(inside.width(), 0.0) * std::max(inside.height(), 0.0);
}

// The centre line a stroke is drawn along, in image coordinates: a path's
// points, or an arrow's or line's ends through its bend points or around its
// curve's control point (no shorter than the curve).
QList<QPointF> strokeLine(const AnnotationElement& element)
{
    QList<QPointF> line;
    if (const auto* path = element.geometry.asPath()) {
        line = path->points;
    } else if (const auto* segment = element.geometry.asSegment();
               segment && (element.kind.is(Case::arrow) || element.kind.is(Case::line))) {
        const AnnotationStyle& style = element.style;
        line.append(segment->from);
        if (style.midPoints && !style.midPoints->isEmpty())
            line.append(*style.midPoints);
        else if (style.curvature != 0 && std::isfinite(style.curvature))
            line.append(SegmentCurve::control(segment->from, segment->to, style.curvature));
        line.append(segment->to);
    }
    if (ElementRotation::degrees(element) != 0)
        for (QPointF& point : line)
            point = ElementRotation::toWorld(point, element);
    return line;
}

// The width the stroke is drawn with.
double strokeWidth(const AnnotationElement& element)
{
    const AnnotationStyle& style = element.style;
    const auto finite = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    if (element.kind.isRegionEffect())
        return std::max({finite(style.lineWidth), finite(style.mosaicBlockSize), 24.0});
    if (element.kind.is(Case::highlighter))
        return 3 * std::max(finite(style.lineWidth), 1.0);
    return finite(style.lineWidth);
}

// Arrows, lines and dashed freehand strokes are drawn through the path
// stroker; the other strokes are filled from each pixel's distance to the line.
bool drawnByStroker(const AnnotationElement& element)
{
    return element.kind.is(Case::arrow) || element.kind.is(Case::line) ||
           (element.kind.is(Case::freehand) && element.style.dashed);
}

struct Totals {
    qsizetype elements = 0;
    qsizetype watermarks = 0;
    qsizetype points = 0;
    qsizetype text = 0;
    qsizetype effects = 0;
    double effectArea = 0;
    double area = 0;
    double sweep = 0;
};

// The part of the element's drawn box inside the image, in pixels.
double drawnArea(const AnnotationElement& element, QSizeF imageSize)
{
    const QRectF image(QPointF(0, 0), imageSize);
    const QRectF inside = ElementDrawing::paintBounds(element, imageSize) & image;
    if (!std::isfinite(inside.width()) || !std::isfinite(inside.height()))
        return image.width() * image.height();
    return std::max(inside.width(), 0.0) * std::max(inside.height(), 0.0);
}

std::optional<QString> add(Totals& totals, const QList<AnnotationElement>& elements, qsizetype firstIndex,
                           QSizeF imageSize)
{
    totals.elements += elements.size();
    if (totals.elements > maximumElements)
        return QStringLiteral("%1 elements; at most %2 are read").arg(totals.elements).arg(maximumElements);
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const AnnotationElement& element = elements[i];
        const qsizetype index = firstIndex + i;
        if (pathPoints(element) > maximumPathPoints)
            return QStringLiteral("element %1 has more than %2 points").arg(index).arg(maximumPathPoints);
        totals.points += allPoints(element);
        if (totals.points > maximumDocumentPoints)
            return QStringLiteral("the elements have more than %1 points together").arg(maximumDocumentPoints);
        const qsizetype text = textLength(element);
        if (text > maximumElementText)
            return QStringLiteral("element %1 holds a text of %2 characters; at most %3 are read")
                .arg(index)
                .arg(text)
                .arg(maximumElementText);
        totals.text += text;
        if (totals.text > maximumDocumentText)
            return QStringLiteral("the elements hold more than %1 characters of text together")
                .arg(maximumDocumentText);
        if (element.kind.is(Case::watermark) && ++totals.watermarks > maximumWatermarks)
            return QStringLiteral("more than %1 watermarks").arg(maximumWatermarks);
        if (!imageSize.isEmpty()) {
            totals.area += drawnArea(element, imageSize);
            if (totals.area > maximumCover * imageSize.width() * imageSize.height())
                return QStringLiteral("the elements' drawn areas cover the image more than %1 times").arg(maximumCover);
        }
        const double sweep = strokeSweep(element, imageSize);
        if (sweep > maximumStrokerSweep && drawnByStroker(element))
            return QStringLiteral("element %1 sweeps more than %2 pixels with its stroke")
                .arg(index)
                .arg(maximumStrokerSweep, 0, 'f', 0);
        totals.sweep += sweep;
        if (totals.sweep > maximumStrokeSweep)
            return QStringLiteral("the strokes sweep more than %1 pixels together").arg(maximumStrokeSweep, 0, 'f', 0);
        if (element.kind.isRegionEffect()) {
            if (++totals.effects > maximumEffects)
                return QStringLiteral("more than %1 mosaic, blur and magnifier regions").arg(maximumEffects);
            if (!imageSize.isEmpty()) {
                totals.effectArea += coveredArea(element, imageSize);
                if (totals.effectArea > maximumEffectCover * imageSize.width() * imageSize.height())
                    return QStringLiteral("the mosaic, blur and magnifier regions cover the image more than %1 times")
                        .arg(maximumEffectCover);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

qsizetype textLength(const AnnotationElement& element)
{
    if (const QString* text = element.kind.string())
        return text->size();
    if (const TranslatedBlock* block = element.kind.block())
        return block->source.size() + block->target.size();
    return 0;
}

double strokeSweep(const AnnotationElement& element, QSizeF imageSize)
{
    const QList<QPointF> line = strokeLine(element);
    if (line.size() < 2)
        return 0;
    const double width = std::max(strokeWidth(element), sweptWidthFloor);
    // Only what can reach the image is drawn.
    const double reach = std::min(width / 2 + 1, 1e12);
    const QRectF area = imageSize.isEmpty() ? QRectF(-1e300, -1e300, 2e300, 2e300)
                                            : QRectF(QPointF(0, 0), imageSize).adjusted(-reach, -reach, reach, reach);
    double length = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF a = line[i - 1], b = line[i];
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            continue;
        if (const auto part = ValueSupport::clipped(a, b, area))
            length += std::hypot(part->second.x() - part->first.x(), part->second.y() - part->first.y());
    }
    return length * width;
}

std::optional<QString> refusal(const QList<AnnotationElement>& elements, QSizeF imageSize)
{
    Totals totals;
    return add(totals, elements, 0, imageSize);
}

std::optional<QString> refusal(const QList<AnnotationElement>& document, const QList<AnnotationElement>& added,
                               QSizeF imageSize)
{
    Totals totals;
    // The document as it stands is not judged again: only what joins it.
    totals.elements = document.size();
    for (const AnnotationElement& element : document) {
        totals.text += textLength(element);
        totals.watermarks += element.kind.is(Case::watermark) ? 1 : 0;
        totals.points += allPoints(element);
        totals.sweep += strokeSweep(element, imageSize);
        if (!imageSize.isEmpty())
            totals.area += drawnArea(element, imageSize);
        if (element.kind.isRegionEffect()) {
            ++totals.effects;
            if (!imageSize.isEmpty())
                totals.effectArea += coveredArea(element, imageSize);
        }
    }
    return add(totals, added, document.size(), imageSize);
}

std::variant<QList<AnnotationElement>, QString> read(const QByteArray& json, QSizeF imageSize)
{
    if (json.size() > maximumBytes)
        return QStringLiteral("larger than %1 MiB").arg(maximumBytes >> 20);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("not JSON: %1").arg(error.errorString());
    if (!document.isArray())
        return QStringLiteral("not an array of elements");
    const QJsonArray array = document.array();
    if (array.size() > maximumElements)
        return QStringLiteral("%1 elements; at most %2 are read").arg(array.size()).arg(maximumElements);
    QList<AnnotationElement> elements;
    elements.reserve(array.size());
    Totals totals;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject object = array[i].toObject();
        if (largestList(object.value(QStringLiteral("geometry"))) > maximumPathPoints ||
            largestList(object.value(QStringLiteral("style")).toObject().value(QStringLiteral("midPoints"))) >
                maximumPathPoints)
            return QStringLiteral("element %1 has more than %2 points").arg(i).arg(maximumPathPoints);
        AnnotationElement element;
        try {
            element = AnnotationElement::fromJson(array[i]);
        } catch (const std::exception& exception) {
            return QStringLiteral("element %1 cannot be read: %2").arg(i).arg(QString::fromUtf8(exception.what()));
        }
        // Checked as each is read: a refused text is dropped at once.
        if (std::optional<QString> refused = add(totals, {element}, i, imageSize))
            return *refused;
        elements.append(std::move(element));
    }
    return elements;
}

}  // namespace NebrikAnnotation::AnnotationElementsReader
