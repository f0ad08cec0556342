#include "NebrikAnnotation/AnnotationRenderer.h"

#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikAnnotation/ValueSupport.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace NebrikAnnotation {

using Case = AnnotationKindCase;

namespace {

// The base in sRGB as premultiplied pixels. An opaque RGB32 picture already
// holds exactly those pixels (0xffRRGGBB): it is read in place, not converted,
// and the image returned must not outlive `base`.
QImage inSRGB(const QImage& base)
{
    QImage image = base;
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image = image.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    if (image.format() == QImage::Format_RGB32 && image.constBits() == base.constBits()) {
        QImage view(base.constBits(), base.width(), base.height(), base.bytesPerLine(),
                    QImage::Format_ARGB32_Premultiplied);
        view.setColorSpace(base.colorSpace());
        return view;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The crop as whole pixels inside the image; nothing when it leaves no pixel.
std::optional<QRect> cropArea(const std::optional<QRectF>& crop, QSize size)
{
    if (!crop)
        return std::nullopt;
    const QRectF rect = ValueSupport::standardized(*crop);
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return std::nullopt;
    const double left = std::max(rect.left(), 0.0);
    const double top = std::max(rect.top(), 0.0);
    const double right = std::min(rect.right(), double(size.width()));
    const double bottom = std::min(rect.bottom(), double(size.height()));
    if (!(right > left) || !(bottom > top))
        return std::nullopt;
    const int x0 = int(std::floor(left)), y0 = int(std::floor(top));
    const int x1 = int(std::ceil(right)), y1 = int(std::ceil(bottom));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QImage cut(const QImage& image, const QRect& area, PixelBufferPool& pool)
{
    QImage out = pool.image(area.size());
    if (out.isNull())
        return {};
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(out.scanLine(y), image.constScanLine(area.top() + y) + 4 * qsizetype(area.left()),
                    4 * size_t(area.width()));
    return out;
}

// The base drawn through the painter's transform; a pure downscale is drawn
// from a copy prescaled once and kept on the engine.
void drawBase(QPainter& painter, MosaicEngine& engine)
{
    const QImage& base = engine.baseImage();
    const QTransform transform = painter.transform();
    if (transform.type() == QTransform::TxScale && transform.m11() == transform.m22() && transform.m11() < 1 &&
        transform.m11() > 0) {
        const double scale = transform.m11();
        const QRectF target = transform.mapRect(QRectF(base.rect()));
        const QPoint origin(int(std::round(target.left())), int(std::round(target.top())));
        const QSize size(int(std::round(target.width())), int(std::round(target.height())));
        if (!size.isEmpty() && std::abs(target.left() - origin.x()) < 1e-6 &&
            std::abs(target.top() - origin.y()) < 1e-6) {
            const QString key = QStringLiteral("base/%1").arg(scale, 0, 'g', 17);
            std::optional<QImage> scaled = engine.keptImages().find(key);
            if (!scaled) {
                scaled = base.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                engine.keptImages().keep(key, *scaled);
            }
            painter.save();
            painter.resetTransform();
            painter.drawImage(origin, *scaled);
            painter.restore();
            return;
        }
    }
    painter.drawImage(QPointF(0, 0), base);
}

void drawElementsAlongside(const AnnotationDocument& document, QPainter& painter, MosaicEngine& engine,
                           bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor,
                           const std::function<void()>& alongside);

}  // namespace

std::optional<QImage> AnnotationRenderer::render(const AnnotationDocument& document, PixelBufferPool& pool)
{
    if (document.base.width() < 1 || document.base.height() < 1)
        return std::nullopt;
    const QImage base = inSRGB(document.base);
    if (base.isNull())
        return std::nullopt;
    QImage output = pool.image(base.size());
    if (output.isNull())
        return std::nullopt;
    {
        // The base over a transparent bitmap is the base itself. It is copied
        // while the elements' sprites are made on other threads.
        uchar* const bits = output.bits();
        const qsizetype stride = output.bytesPerLine();
        const auto copyBase = [&] {
            for (int y = 0; y < base.height(); ++y)
                std::memcpy(bits + stride * y, base.constScanLine(y), 4 * size_t(base.width()));
        };
        MosaicEngine engine(base, pool);
        engine.setSingleDraw(true);
        QPainter painter(&output);
        AnnotationDocument converted = document;
        converted.base = base;
        drawElementsAlongside(converted, painter, engine, false, std::nullopt, copyBase);
    }
    output.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const std::optional<QRect> area = cropArea(document.cropRect, output.size());
    if (!area || *area == output.rect())
        return output;
    QImage cropped = cut(output, *area, pool);
    if (cropped.isNull())
        return output;
    cropped.setColorSpace(output.colorSpace());
    return cropped;
}

std::optional<QByteArray> AnnotationRenderer::renderPNG(const AnnotationDocument& document, PixelBufferPool& pool)
{
    const std::optional<QImage> image = render(document, pool);
    if (!image)
        return std::nullopt;
    return encodePNG(*image);
}

QImage AnnotationRenderer::rounded(const QImage& image, double cornerRadius, PixelBufferPool& pool)
{
    if (image.isNull() || !(cornerRadius > 0.5))
        return image;
    const int w = image.width(), h = image.height();
    const double radius = std::min(std::min(w, h) * 0.5, cornerRadius);
    QImage rounded = pool.image(image.size());
    if (rounded.isNull())
        return {};
    rounded.setColorSpace(image.colorSpace());
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        std::memcpy(rounded.scanLine(y), source.constScanLine(y), 4 * size_t(w));
    // Only the corner squares change: each pixel keeps the share of it that
    // lies inside the arc (4 x 4 samples), so the straight edges stay opaque.
    const int side = int(std::ceil(radius));
    constexpr int samples = 4;
    for (int dy = 0; dy < side; ++dy) {
        for (int dx = 0; dx < side; ++dx) {
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = dx + (sx + 0.5) / samples - radius;
                    const double py = dy + (sy + 0.5) / samples - radius;
                    inside += (px > 0 || py > 0 || px * px + py * py <= radius * radius) ? 1 : 0;
                }
            if (inside == samples * samples)
                continue;
            const int coverage = inside * 255 / (samples * samples);
            for (const QPoint p :
                 {QPoint(dx, dy), QPoint(w - 1 - dx, dy), QPoint(dx, h - 1 - dy), QPoint(w - 1 - dx, h - 1 - dy)}) {
                QRgb* pixel = reinterpret_cast<QRgb*>(rounded.scanLine(p.y())) + p.x();
                const QRgb original = reinterpret_cast<const QRgb*>(source.constScanLine(p.y()))[p.x()];
                const auto scaled = [&](int channel) { return (channel * coverage + 127) / 255; };
                *pixel = qRgba(scaled(qRed(original)), scaled(qGreen(original)), scaled(qBlue(original)),
                               scaled(qAlpha(original)));
            }
        }
    }
    return rounded;
}

std::optional<QByteArray> AnnotationRenderer::roundedPNG(const QImage& image, double cornerRadius,
                                                         PixelBufferPool& pool)
{
    const QImage picture = rounded(image, cornerRadius, pool);
    if (picture.isNull())
        return std::nullopt;
    return encodePNG(picture);
}

void AnnotationRenderer::draw(const AnnotationDocument& document, QPainter& painter, MosaicEngine& engine,
                              bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor)
{
    if (document.base.isNull())
        return;
    drawBase(painter, engine);
    drawElements(document, painter, engine, hideWatermarkCenterTile, hideContentFor);
}

void AnnotationRenderer::drawElements(const AnnotationDocument& document, QPainter& painter, MosaicEngine& engine,
                                      bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor)
{
    drawElementsAlongside(document, painter, engine, hideWatermarkCenterTile, hideContentFor, {});
}

namespace {

void drawElementsAlongside(const AnnotationDocument& document, QPainter& painter, MosaicEngine& engine,
                           bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor,
                           const std::function<void()>& alongside)
{
    const QSizeF canvas = document.pixelSize();
    if (canvas.isEmpty()) {
        if (alongside)
            alongside();
        return;
    }
    ElementDrawing::Context context;
    context.canvasSize = canvas;
    context.engine = &engine;
    context.hideWatermarkCenterTile = hideWatermarkCenterTile;
    QList<AnnotationElement> spotlights;
    for (const AnnotationElement& element : document.elements) {
        if (element.kind.is(Case::mosaic) || element.kind.is(Case::blur))
            context.redactions.append(element);
        if (element.kind.is(Case::spotlight))
            spotlights.append(element);
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF visible = ElementDrawing::Detail::visibleImageRect(painter, canvas, 2);
    // Elements wholly outside the clip are skipped (their shadow included), and
    // so is a watermark that would take the drawing past its tiles.
    QList<const AnnotationElement*> shown;
    qint64 tilesLeft = ElementDrawing::maximumWatermarkTiles;
    for (const AnnotationElement& element : document.elements) {
        if (element.kind.is(Case::spotlight)) {
            shown.append(&element);
            continue;
        }
        if (element.kind.is(Case::watermark)) {
            const qint64 tiles = tilesLeft > 0 ? ElementDrawing::watermarkTileCount(element, canvas, visible) : 1;
            if (tiles > tilesLeft)
                continue;
            tilesLeft -= tiles;
        }
        QRectF bounds = ElementDrawing::paintBounds(element, canvas);
        if (element.style.shadow) {
            const ElementDrawing::ShadowMetrics metrics = ElementDrawing::shadowMetrics(element.style, 5);
            const double reach =
                2 * std::abs(metrics.blur) + std::abs(metrics.offset.width()) + std::abs(metrics.offset.height()) + 2;
            if (std::isfinite(reach))
                bounds.adjust(-reach, -reach, reach, reach);
            else
                bounds = QRectF(QPointF(0, 0), canvas);
        }
        if (!bounds.isNull() && !bounds.intersects(visible))
            continue;
        shown.append(&element);
    }
    ElementDrawing::prepareSprites(shown, painter, context, hideContentFor, alongside);
    if (engine.isSingleDraw()) {
        // The mosaic and blur regions are filtered side by side too.
        QList<MosaicEngine::FillRequest> requests;
        for (const AnnotationElement* element : shown)
            if (ElementDrawing::Detail::drawnOpacity(*element) > 0)
                if (auto request = ElementDrawing::Detail::filterRequest(painter, *element, engine))
                    requests.append(*request);
        engine.prefill(requests);
    }
    bool veilDrawn = false;
    for (const AnnotationElement* element : shown) {
        if (element->kind.is(Case::spotlight)) {
            // The veil goes where the first spotlight stands.
            if (!veilDrawn)
                ElementDrawing::drawSpotlights(spotlights, painter, canvas, &engine.pool());
            veilDrawn = true;
            continue;
        }
        ElementDrawing::draw(*element, painter, context, hideContentFor && element->id == *hideContentFor);
    }
    painter.restore();
}

}  // namespace

std::optional<QByteArray> AnnotationRenderer::encodePNG(const QImage& image)
{
    return PngEncoder::encode(image);
}

QImage AnnotationRenderer::redactedBase(const AnnotationDocument& document, MosaicEngine& engine,
                                        const std::optional<QRect>& area)
{
    const QImage& base = engine.baseImage();
    if (base.isNull())
        return {};
    const QRect rect = (area ? *area : base.rect()).intersected(base.rect());
    if (rect.isEmpty())
        return {};
    QImage patch = cut(base, rect, engine.pool());
    if (patch.isNull())
        return {};
    QPainter painter(&patch);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(-rect.topLeft());
    painter.setClipRect(rect);
    for (const AnnotationElement& element : document.elements) {
        if (!element.kind.is(Case::mosaic) && !element.kind.is(Case::blur))
            continue;
        painter.save();
        ElementDrawing::Detail::applyFilter(painter, element, engine);
        painter.restore();
    }
    return patch;
}

}  // namespace NebrikAnnotation
