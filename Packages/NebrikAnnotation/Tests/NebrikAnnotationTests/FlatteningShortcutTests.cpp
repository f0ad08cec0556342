// The shortcuts a flattening takes (a translucent watermark blitted straight
// onto the picture, a shadow moved by whole pixels copied instead of drawn, a
// stroke's pixels that lie whole inside it filled without measuring) give the
// very pixels of the path they stand in for.
#include "NebrikAnnotation/ElementDrawingDetail.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "RendererTestSupport.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

using namespace RendererTest;

namespace {

// The document drawn as the canvas draws it: every element through its kept
// layer, the translucent watermark through a layer of the whole picture.
QImage drawnLikeTheCanvas(const AnnotationDocument& doc)
{
    QImage drawn = doc.base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    MosaicEngine engine(drawn, PixelBufferPool::shared());
    QPainter painter(&drawn);
    AnnotationRenderer::drawElements(doc, painter, engine, false, std::nullopt);
    return drawn;
}

}  // namespace

// A translucent watermark: straight onto the picture in a flattening, through
// its group's layer on the canvas, to the same pixels. Turned and upright,
// light and dark, thin and thick outlines, narrow and wide spacing, moved by
// fractions of a pixel, under and over other elements, cropped; and a tile too
// large to repeat (drawn without sprites, so through the layer in both).
TEST(FlatteningShortcuts, ATranslucentWatermarkIsBlittedToItsLayersPixels)
{
    struct Case {
        const char* name;
        QString text;
        double fontSize;
        double angle;
        double opacity;
        double spacing;
        QSizeF offset;
        RGBAColor color;
        std::optional<double> outlineWidth;
        std::optional<QRectF> crop;
    };
    const Case cases[] = {
        {"turned, the usual look", "CONFIDENTIAL", 24, -45, 0.25, 1, {0, 0}, {1, 0.23, 0.19, 1}, {}, {}},
        {"upright, light, wide outline", "Draft", 30, 0, 0.6, 1, {13.3, -7.7}, {0.95, 0.95, 0.2, 1}, 5, {}},
        {"steep, narrow spacing, faint", "x y z", 17, 71, 0.15, 0.3, {0.25, 0.5}, {0.1, 0.3, 0.9, 0.8}, {}, {}},
        {"two lines, cropped", "TOP\nSECRET", 21, -30, 0.5, 0.5, {5, 5}, {0, 0, 0, 1}, 1.5, QRectF(37, 21, 650, 490)},
        {"one tile too large to repeat", "W", 180, -20, 0.4, 1, {0, 0}, {0.2, 0.7, 0.3, 1}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnnotationElement watermark =
            element(AnnotationKind::watermark(c.text), Geometry::rect(QRectF(0, 0, 900, 600)), [&](AnnotationStyle& s) {
                s.fontSize = c.fontSize;
                s.watermarkAngle = c.angle;
                s.opacity = c.opacity;
                s.watermarkSpacing = c.spacing;
                s.watermarkOffset = c.offset;
                s.strokeColor = c.color;
                s.outlineWidth = c.outlineWidth;
                s.textOutline = true;
            });
        const AnnotationElement under =
            element(AnnotationKindCase::rectangle, Geometry::rect(QRectF(60, 50, 150, 90)), [](AnnotationStyle& s) {
                s.fillColor = RGBAColor{0.2, 0.5, 1, 1};
            });
        const AnnotationElement over = element(AnnotationKindCase::arrow, Geometry::segment({20, 580}, {880, 30}));
        AnnotationDocument doc = document(stripes(900, 600), {under, watermark, over});
        const QImage canvas = drawnLikeTheCanvas(doc);
        doc.cropRect = c.crop;
        const QImage flattened = rendered(doc);
        const QImage expected = c.crop ? canvas.copy(c.crop->toAlignedRect()) : canvas;
        EXPECT_TRUE(sameImages(flattened, expected));
        // The watermark shows at all.
        const QImage without = drawnLikeTheCanvas(document(stripes(900, 600), {under, over}));
        EXPECT_FALSE(sameImages(canvas, without));
    }
}

// A shadow moved by whole pixels is copied into the clear sprite: the same
// pixels as drawing it there, moved either way, partly off, or wholly off.
TEST(FlatteningShortcuts, AShadowMovedByWholePixelsIsCopiedAsDrawn)
{
    QImage source(37, 23, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(81);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = int(random.bounded(256));
            // Mostly clear and opaque, as a shadow's edges and middle are.
            const int a = alpha < 64 ? 0 : alpha > 192 ? 255 : alpha;
            source.setPixel(x, y, qRgba(0, 0, 0, a));
        }
    for (const QPoint shift :
         {QPoint(0, 0), QPoint(0, 2), QPoint(0, -2), QPoint(-3, 5), QPoint(7, -1), QPoint(36, 22), QPoint(-36, -22),
          QPoint(37, 0), QPoint(-37, 0), QPoint(0, 23), QPoint(0, -1000), QPoint(100000, 3)}) {
        SCOPED_TRACE(testing::Message() << shift.x() << ", " << shift.y());
        QImage expected(source.size(), source.format());
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.drawImage(QPointF(shift), source);
        }
        QImage copied(source.size(), source.format());
        copied.fill(qRgba(9, 9, 9, 9));
        ElementDrawing::Detail::copyShifted(source, shift, copied);
        EXPECT_TRUE(sameImages(copied, expected));
    }
}

// Freehand strokes as a flattening fills them (straight onto the picture, each
// pixel's coverage from its distance to the line): the pixels of this fixture
// as they were before pixels lying whole inside a stroke skipped their measure.
// Widths from a hairline to wide, translucent, turned, over each other and
// running off the picture. A change here changes what every stroke looks like:
// if it is meant, check it against the exact stroke (FreehandStrokeTests) and
// record the new value.
TEST(FlatteningShortcuts, FreehandStrokesKeepTheirPixels)
{
    const auto wave = [](QPointF at, int count, double step, double amplitude) {
        QList<QPointF> points;
        for (int p = 0; p < count; ++p)
            points.append(at + QPointF(step * p, amplitude * std::sin(p / 3.0)));
        return points;
    };
    const auto stroke = [](QList<QPointF> points, double lineWidth, RGBAColor color, double rotation = 0) {
        return element(AnnotationKindCase::freehand, Geometry::path(std::move(points)), [&](AnnotationStyle& s) {
            s.lineWidth = lineWidth;
            s.strokeColor = color;
            s.rotation = rotation;
        });
    };
    const QList<AnnotationElement> elements = {
        stroke(wave({10, 40}, 90, 4.3, 25), 1, {0.9, 0.2, 0.1, 1}),
        stroke(wave({15, 100}, 80, 4.7, 18), 2.5, {0.1, 0.6, 0.2, 1}, 17),
        stroke(wave({5, 170}, 70, 5.5, 30), 4, {0.2, 0.2, 0.9, 0.55}),
        stroke({{30, 30}, {370, 260}, {40, 280}, {380, 20}}, 9, {0.9, 0.7, 0.1, 1}),
        stroke({{-50, 150}, {200, 160}, {460, 120}}, 30, {0.5, 0.1, 0.6, 0.7}),
        stroke(wave({200, 230}, 40, 3.1, 40), 13.7, {0, 0, 0, 1}, -33),
    };
    const QImage image = rendered(document(stripes(400, 300), elements));
    ASSERT_FALSE(image.isNull());
    quint64 hash = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int i = 0; i < 4 * image.width(); ++i)
            hash = (hash ^ line[i]) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 0xc4a03c1f7b7b038dull) << std::hex << hash;
}
