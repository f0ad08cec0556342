// Mosaic, blur, magnifier and spotlight regions: rotated and brush regions, the
// lens's zoom and pan, the spotlight's shadow, and redaction: no pixel of a
// striped secret survives a mosaic or blur (translucent or transparent ones
// too), a lens over one or panned onto one, or a filter that fails.
#include "NebrikAnnotation/AnnotationRenderer.h"

#include "NebrikAnnotation/MosaicEngine.h"
#include "RendererTestSupport.h"

#include <QPainter>
#include <cmath>
#include <limits>

using namespace RendererTest;

namespace {

// Whether the striped secret shows anywhere in the area: two neighbouring
// pixels of very different brightness.
bool stripesShow(const QImage& image, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y))) > 60)
                return true;
    return false;
}

AnnotationElement region(AnnotationKindCase kind, QRectF rect, const std::function<void(AnnotationStyle&)>& change = {})
{
    return element(kind, Geometry::rect(rect), [&](AnnotationStyle& s) {
        s.textOutline = false;
        s.cornerRadius = 0;
        s.mosaicBlockSize = 8;
        if (change)
            change(s);
    });
}

}  // namespace

TEST(RegionEffects, RotatedAndBrushRegions)
{
    // A mosaic turned 30 degrees about (150, 80): blocks inside the turned rectangle, stripes outside it.
    const QImage turned = rendered(document(stripes(300, 200), {region(AnnotationKindCase::mosaic, {100, 50, 100, 60},
                                                                       [](AnnotationStyle& s) { s.rotation = 30; })}));
    EXPECT_FALSE(stripesShow(turned, QRect(172, 118, 6, 4)));
    EXPECT_TRUE(stripesShow(turned, QRect(103, 53, 6, 4)));

    // A brush of line width 8 and block size 8 covers a band 24 wide with round ends.
    const QImage brush = rendered(
        document(stripes(300, 200),
                 {element(AnnotationKindCase::mosaic, Geometry::path({{50, 100}, {250, 100}}), [](AnnotationStyle& s) {
                     s.lineWidth = 8;
                     s.mosaicBlockSize = 8;
                 })}));
    EXPECT_FALSE(stripesShow(brush, QRect(100, 90, 100, 20)));
    EXPECT_FALSE(stripesShow(brush, QRect(40, 98, 8, 4)));
    EXPECT_TRUE(stripesShow(brush, QRect(100, 114, 100, 4)));
    EXPECT_TRUE(stripesShow(brush, QRect(30, 98, 6, 4)));
}

TEST(RegionEffects, MagnifierZoomAndPan)
{
    // A blue 2 x 2 mark at (160, 120), 10 right and 20 below the lens centre (150, 100).
    QImage base = plain(300, 200);
    QPainter(&base).fillRect(QRect(159, 119, 2, 2), QColor(0, 0, 255));
    const auto lens = [](const std::function<void(AnnotationStyle&)>& change) {
        return region(AnnotationKindCase::magnifier, {100, 50, 100, 100}, change);
    };
    struct Case {
        const char* name;
        std::function<void(AnnotationStyle&)> change;
        QPoint blue, white;
    };
    const Case cases[] = {
        // Zoom 4 by default: the mark fills 8 x 8 about the centre.
        {"panned", [](AnnotationStyle& s) { s.magnifierOffset = QSizeF(10, 20); }, QPoint(150, 100), QPoint(156, 100)},
        {"zoom not a number",
         [](AnnotationStyle& s) {
             s.magnifierOffset = QSizeF(10, 20);
             s.magnifierZoom = std::numeric_limits<double>::quiet_NaN();
         },
         QPoint(150, 100), QPoint(156, 100)},
        // Zoom 0.5 shows the image at 1:1.
        {"zoom below 1", [](AnnotationStyle& s) { s.magnifierZoom = 0.5; }, QPoint(160, 120), QPoint(157, 117)},
        // Zoom 100 is held at 8: the mark covers 16 x 16.
        {"zoom above 8",
         [](AnnotationStyle& s) {
             s.magnifierOffset = QSizeF(10, 20);
             s.magnifierZoom = 100;
         },
         QPoint(154, 100), QPoint(165, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = rendered(document(base, {lens(c.change)}));
        EXPECT_TRUE(near(at(image, c.blue.x(), c.blue.y()), QColor(0, 0, 255), 30));
        EXPECT_TRUE(near(at(image, c.white.x(), c.white.y()), Qt::white, 30));
    }

    // Over an arrow the lens shows the image without it.
    const AnnotationElement arrow = element(AnnotationKindCase::arrow, Geometry::segment({60, 100}, {240, 100}));
    const QImage covered = rendered(document(plain(300, 200), {arrow, lens({})}));
    EXPECT_TRUE(near(at(covered, 150, 100), Qt::white, 2));
    EXPECT_FALSE(near(at(covered, 80, 100), Qt::white, 30));
}

TEST(RegionEffects, SpotlightShadowFallsOutsideItsHole)
{
    const QImage image = rendered(document(plain(300, 200), {region(AnnotationKindCase::spotlight, {100, 50, 100, 60},
                                                                    [](AnnotationStyle& s) { s.shadow = true; })}));
    const int veil = qGray(image.pixel(150, 180));
    EXPECT_NEAR(veil, 128, 2);
    EXPECT_LT(qGray(image.pixel(150, 111)), veil - 15);  // below the hole: blur 5, 2 down
    EXPECT_GT(qGray(image.pixel(150, 48)), qGray(image.pixel(150, 111)) + 10);
    for (const QPoint inside : {QPoint(150, 108), QPoint(150, 51), QPoint(101, 80), QPoint(198, 80)})
        EXPECT_TRUE(near(at(image, inside.x(), inside.y()), Qt::white, 2)) << inside.x() << "," << inside.y();

    // A border of line width 4 centred on the hole's edge.
    const QImage bordered = rendered(
        document(plain(300, 200), {region(AnnotationKindCase::spotlight, {100, 50, 100, 60}, [](AnnotationStyle& s) {
                     s.textOutline = true;
                     s.lineWidth = 4;
                     s.strokeColor = blue;
                 })}));
    EXPECT_TRUE(near(at(bordered, 150, 51), QColor(0, 0, 255), 3));
    EXPECT_TRUE(near(at(bordered, 150, 48), QColor(0, 0, 255), 3));
    EXPECT_TRUE(near(at(bordered, 150, 53), Qt::white, 3));
}

TEST(RegionEffects, NoPixelOfTheSecretSurvives)
{
    const QRect secret(40, 20, 60, 40);
    const auto mosaic = region(AnnotationKindCase::mosaic, secret);
    const auto blur = region(AnnotationKindCase::blur, secret, [](AnnotationStyle& s) { s.blurRadius = 12; });
    // A lens over the mosaic, and one beside it panned onto it.
    const auto over =
        region(AnnotationKindCase::magnifier, {50, 25, 40, 30}, [](AnnotationStyle& s) { s.magnifierZoom = 3; });
    const auto panned = region(AnnotationKindCase::magnifier, {130, 20, 40, 40},
                               [](AnnotationStyle& s) { s.magnifierOffset = QSizeF(-80, 0); });
    // Translucent and transparent censoring stores its opacity but never shows through.
    const auto faintMosaic = region(AnnotationKindCase::mosaic, secret, [](AnnotationStyle& s) { s.opacity = 0.4; });
    const auto clearBlur = region(AnnotationKindCase::blur, secret, [](AnnotationStyle& s) {
        s.blurRadius = 12;
        s.opacity = 0;
    });
    struct Case {
        const char* name;
        QList<AnnotationElement> elements;
        QRect lens;
    };
    const Case cases[] = {
        {"mosaic", {mosaic}, secret},
        {"blur", {blur}, secret},
        {"lens over, mosaic below", {mosaic, over}, QRect(52, 27, 36, 26)},
        {"lens over, mosaic above", {over, mosaic}, QRect(52, 27, 36, 26)},
        {"lens panned, mosaic below", {mosaic, panned}, QRect(132, 22, 36, 36)},
        {"lens panned, mosaic above", {panned, mosaic}, QRect(132, 22, 36, 36)},
        {"lens panned onto a blur", {panned, blur}, QRect(132, 22, 36, 36)},
        {"mosaic at opacity 0.4", {faintMosaic}, secret},
        {"blur at opacity 0", {clearBlur}, secret},
        {"lens over a mosaic at opacity 0.4", {faintMosaic, over}, QRect(52, 27, 36, 26)},
        {"lens panned onto a blur at opacity 0", {panned, clearBlur}, QRect(132, 22, 36, 36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnnotationDocument doc = document(stripes(200, 100), c.elements);
        // Flattened, and drawn as the canvas draws it.
        QImage drawn = doc.base.copy();
        {
            MosaicEngine engine(doc.base, PixelBufferPool::shared());
            QPainter painter(&drawn);
            AnnotationRenderer::draw(doc, painter, engine);
        }
        for (const QImage& image : {rendered(doc), drawn}) {
            EXPECT_FALSE(stripesShow(image, secret));
            EXPECT_FALSE(stripesShow(image, c.lens));
            // The rest of the image keeps its stripes.
            EXPECT_TRUE(stripesShow(image, QRect(0, 80, 30, 10)));
        }
    }
}

TEST(RegionEffects, FailedFilterCoversItsRegion)
{
    const QRect secret(40, 20, 60, 40);
    const AnnotationDocument doc =
        document(stripes(200, 100),
                 {region(AnnotationKindCase::mosaic, secret), region(AnnotationKindCase::blur, {120, 20, 60, 40}),
                  region(AnnotationKindCase::magnifier, {130, 65, 30, 30},
                         [](AnnotationStyle& s) { s.magnifierOffset = QSizeF(-75, -40); })});
    QImage target = doc.base.copy();
    MosaicEngine engine(doc.base, PixelBufferPool::shared());
    engine.setFillsFailForTesting(true);
    {
        QPainter painter(&target);
        AnnotationRenderer::draw(doc, painter, engine);
    }
    // The mean of half-black stripes, opaque, over every pixel of both regions and the lens.
    const QColor mean = at(target, 70, 40);
    EXPECT_NEAR(mean.red(), 127, 2);
    for (const QRect area : {secret, QRect(120, 20, 60, 40), QRect(133, 68, 24, 24)})
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ASSERT_TRUE(near(at(target, x, y), mean, 1)) << x << "," << y;
    // The redacted base offered to other surfaces hides the same.
    const QImage redacted = AnnotationRenderer::redactedBase(doc, engine);
    EXPECT_FALSE(stripesShow(redacted, secret));
    engine.setFillsFailForTesting(false);
    const QImage filtered = AnnotationRenderer::redactedBase(doc, engine);
    EXPECT_FALSE(stripesShow(filtered, secret));
    EXPECT_TRUE(stripesShow(filtered, QRect(0, 70, 30, 10)));
}
