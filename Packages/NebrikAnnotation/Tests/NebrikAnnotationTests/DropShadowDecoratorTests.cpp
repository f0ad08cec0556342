// The drop shadow: its margins, the image it draws, and recognising an image
// that already has one.
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/DropShadowDecorator.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace NebrikAnnotation;
using DropShadowDecorator::Style;

namespace {

PixelBufferPool& pool()
{
    static PixelBufferPool instance;
    return instance;
}

QImage filled(int width, int height, QColor color, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// A transparent image with an opaque rectangle inset by `inset` pixels whose
// border rises to opaque over `ramp` semi-transparent pixels.
QImage framedCard(int width, int height, int inset, int ramp)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int distance = std::min({x, y, width - 1 - x, height - 1 - y}) - inset;
            if (distance < 0)
                continue;
            const int alpha = distance >= ramp ? 255 : 40 + distance * (180 / std::max(ramp, 1));
            image.setPixel(x, y, qPremultiply(qRgba(200, 200, 200, alpha)));
        }
    return image;
}

}  // namespace

TEST(DropShadowDecorator, InsetsFollowTheWidestBlurAndDeepestDrop)
{
    EXPECT_EQ(Style::screenshot().insets(), (DropShadowDecorator::Insets{18, 24, 30, 24}));
    EXPECT_EQ(Style{}.insets(), (DropShadowDecorator::Insets{0, 0, 0, 0}));
    // A drop larger than the spread leaves no top margin.
    EXPECT_EQ((Style{{{2, 5, 0.5}}}.insets()), (DropShadowDecorator::Insets{0, 3, 8, 3}));
}

TEST(DropShadowDecorator, PadsByTheInsetsAtTheBackingScale)
{
    const QImage image = filled(100, 50, Qt::red);
    struct Case {
        double scale;
        int width, height;
    };
    for (const Case& c : {Case{.scale = 2, .width = 100 + 96, .height = 50 + 96},
                          Case{.scale = 1, .width = 100 + 48, .height = 50 + 48},
                          Case{.scale = 0.5, .width = 100 + 48, .height = 50 + 48}}) {
        const auto decorated = DropShadowDecorator::decorate(image, c.scale, Style::screenshot(), pool());
        ASSERT_TRUE(decorated.has_value()) << c.scale;
        EXPECT_EQ(decorated->size(), QSize(c.width, c.height)) << c.scale;
    }
    const auto atTwo = DropShadowDecorator::decorate(image, 2, Style::screenshot(), pool());
    // The image sits 48 px in from the left and 36 px down from the top, unchanged.
    EXPECT_EQ(atTwo->pixelColor(48, 36), QColor(Qt::red));
    EXPECT_EQ(atTwo->pixelColor(147, 85), QColor(Qt::red));
    // Below the image the shadow is dark and translucent; the far corner is clear.
    const QColor under = atTwo->pixelColor(98, 36 + 50 + 8);
    EXPECT_EQ(under.red(), 0);
    EXPECT_GT(under.alpha(), 10);
    EXPECT_LT(under.alpha(), 128);
    EXPECT_EQ(atTwo->pixelColor(0, 0).alpha(), 0);
}

TEST(DropShadowDecorator, WithoutLayersItCopiesTheImageAndAnEmptyImageGivesNothing)
{
    const QImage image = filled(30, 20, QColor(10, 20, 30));
    const auto copy = DropShadowDecorator::decorate(image, 2, Style{}, pool());
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(DropShadowDecorator::decorate(QImage(), 1, Style::screenshot(), pool()).has_value());
    EXPECT_FALSE(DropShadowDecorator::decoratePNG("not an image", 1, Style::screenshot(), pool()).has_value());
}

TEST(DropShadowDecorator, ADecoratedScreenshotIsRecognisedAndThePlainOneIsNot)
{
    const QImage screenshot = filled(300, 200, QColor(240, 240, 240));
    EXPECT_FALSE(DropShadowDecorator::looksDecorated(screenshot));
    const QByteArray png = TestSupport::pngBytes(screenshot);
    ASSERT_FALSE(png.isEmpty());
    const auto decorated = DropShadowDecorator::decoratePNG(png, 2, Style::screenshot(), pool());
    ASSERT_TRUE(decorated.has_value());
    EXPECT_TRUE(DropShadowDecorator::looksDecorated(QImage::fromData(*decorated)));
}

TEST(DropShadowDecorator, ImagesThatOnlyLookSimilarAreNotDecorated)
{
    struct Case {
        const char* name;
        QImage image;
        bool decorated;
    };
    QImage blob(200, 200, QImage::Format_ARGB32_Premultiplied);
    blob.fill(Qt::transparent);
    {
        QPainter painter(&blob);
        painter.setBrush(QColor(0, 0, 0, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(100, 100), 60, 60);
    }
    const Case cases[] = {
        {.name = "opaque without alpha",
         .image = filled(300, 200, Qt::white, QImage::Format_RGB32),
         .decorated = false},
        {.name = "soft edges but under 24 px", .image = framedCard(23, 200, 2, 8), .decorated = false},
        {.name = "soft edges", .image = framedCard(200, 200, 2, 8), .decorated = true},
        {.name = "hard edges: 3 semi-transparent pixels", .image = framedCard(200, 200, 2, 3), .decorated = false},
        {.name = "opaque corner", .image = filled(200, 200, Qt::black), .decorated = false},
        {.name = "faint blob never opaque", .image = blob, .decorated = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropShadowDecorator::looksDecorated(c.image), c.decorated) << c.name;
}

TEST(DropShadowDecorator, ANonFiniteScaleCountsAsOneAndAHugeOneGivesNothing)
{
    const QImage image = filled(40, 30, Qt::white);
    for (double scale : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
        const std::optional<QImage> decorated =
            DropShadowDecorator::decorate(image, scale, Style::screenshot(), pool());
        ASSERT_TRUE(decorated) << scale;
        EXPECT_EQ(decorated->size(), QSize(40 + 48, 30 + 48)) << scale;
    }
    for (double scale : {1e6, 1e9, 1e300})
        EXPECT_FALSE(DropShadowDecorator::decorate(image, scale, Style::screenshot(), pool())) << scale;
}

TEST(DropShadowDecorator, TheShadowFadesSmoothlyBelowAnOpaqueScreenshot)
{
    const QImage image = filled(300, 200, Qt::white, QImage::Format_RGB32);
    const std::optional<QImage> decorated = DropShadowDecorator::decorate(image, 2, Style::screenshot(), pool());
    ASSERT_TRUE(decorated);
    // Below the image's middle: darkest next to it, fading to nothing at the edge.
    const int x = 48 + 150;
    int previous = 256;
    for (int y = 36 + 200; y < decorated->height(); ++y) {
        const int alpha = qAlpha(decorated->pixel(x, y));
        EXPECT_LE(alpha, previous) << y;
        previous = alpha;
    }
    EXPECT_GT(qAlpha(decorated->pixel(x, 36 + 200)), 40);
    EXPECT_EQ(qAlpha(decorated->pixel(x, decorated->height() - 1)), 0);
    EXPECT_EQ(qAlpha(decorated->pixel(0, 0)), 0);
    EXPECT_TRUE(DropShadowDecorator::looksDecorated(*decorated));
}

namespace {

// An opaque picture with detail everywhere, so a pixel out of place changes the hash.
QImage patterned(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, (x ^ y) % 256));
    return image;
}

QByteArray pixelDigest(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray(QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height())));
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4));
    return hash.result().toHex();
}

}  // namespace

// Digests of what the shadow drew before it was made faster: opaque pictures
// across tile edges, an odd size, a single pixel at a fractional scale, and a
// translucent card. Both the PNG road (which decodes an opaque picture straight
// into the canvas while the shadow is drawn) and the image road must keep them.
TEST(DropShadowDecorator, TheDrawnPixelsStayThoseOfTheReferenceDrawing)
{
    struct Case {
        const char* name;
        QImage image;
        double scale;
        const char* digest;
    };
    const Case cases[] = {
        {"opaque 300x200 @2", patterned(300, 200), 2, "dce966d817444b763e2e2dc2629458d0e91d3338"},
        {"opaque 37x23 @1", patterned(37, 23), 1, "c76dac62dcb8d42a3be787cc3da19f8593260e2b"},
        {"opaque 1x1 @1.5", patterned(1, 1), 1.5, "8ed5f1a0fb1c6e42e09ac0b50631e5bc25d26af4"},
        {"translucent card @2", framedCard(120, 90, 10, 6), 2, "602b43c9532175186eb5cff6866fc34e3a5bd9be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decorated =
            DropShadowDecorator::decoratePNG(TestSupport::pngBytes(c.image), c.scale, Style::screenshot(), pool());
        ASSERT_TRUE(decorated);
        EXPECT_EQ(pixelDigest(QImage::fromData(*decorated)), QByteArray(c.digest));
        const auto drawn = DropShadowDecorator::decorate(c.image, c.scale, Style::screenshot(), pool());
        ASSERT_TRUE(drawn);
        EXPECT_EQ(pixelDigest(*drawn), QByteArray(c.digest));
    }
}

// The picture form writes an opaque picture's rows framed by their margins
// straight to the encoder, and draws only the translucent rows of a picture
// with its corners cut round; it must decode to exactly the pixels of the drawn
// image, whatever the size against the shadow's reach and the tile grid, the
// scale (the wide blur averages the mask down by 2, 3, 4 or 6 first), the
// style, the format (an alpha channel whose pixels are all opaque takes the
// same road) and the corners (a radius that leaves one opaque row, a single
// pixel, a translucent pixel between the corners).
TEST(DropShadowDecorator, ThePictureFormDecodesToThePixelsOfTheDrawnImage)
{
    struct Case {
        const char* name;
        QImage image;
        double scale;
        Style style;
    };
    const Style screenshot = Style::screenshot();
    const auto rounded = [](QImage image, double radius) { return AnnotationRenderer::rounded(image, radius, pool()); };
    QImage pierced = rounded(patterned(300, 200), 16);
    pierced.setPixel(150, 100, qRgba(10, 10, 10, 128));
    const Case cases[] = {
        {"1x1 @1", patterned(1, 1), 1, screenshot},
        {"1x1 @1.5", patterned(1, 1), 1.5, screenshot},
        {"narrower than the blur 5x400 @2", patterned(5, 400), 2, screenshot},
        {"lower than the blur 300x3 @2", patterned(300, 3), 2, screenshot},
        {"odd 37x23 @1", patterned(37, 23), 1, screenshot},
        {"across tiles 611x517 @2", patterned(611, 517), 2, screenshot},
        {"across tiles 500x300 @3", patterned(500, 300), 3, screenshot},
        {"fractional 257x129 @1.25", patterned(257, 129), 1.25, screenshot},
        {"24-bit pixels 300x200 @2", patterned(300, 200).convertToFormat(QImage::Format_RGB888), 2, screenshot},
        {"opaque with alpha 300x200 @2", patterned(300, 200).convertToFormat(QImage::Format_ARGB32_Premultiplied), 2,
         screenshot},
        {"no top margin", patterned(80, 60), 2, Style{{{2, 5, 0.5}}}},
        {"no blur", patterned(40, 30), 1, Style{{{0, 3, 0.4}}}},
        {"no layers", patterned(40, 30), 2, Style{}},
        {"translucent card @2", framedCard(120, 90, 10, 6), 2, screenshot},
        {"rounded radius 1 300x200 @2", rounded(patterned(300, 200), 1), 2, screenshot},
        {"rounded radius 8 @2 across tiles 611x517", rounded(patterned(611, 517), 16), 2, screenshot},
        {"rounded radius 8 @2, no top margin", rounded(patterned(300, 200), 16), 2, Style{{{2, 5, 0.5}}}},
        {"rounded radius over half the height, one opaque row 300x41 @2", rounded(patterned(300, 41), 30), 2,
         screenshot},
        {"rounded 1x1 @2", rounded(patterned(1, 1), 8), 2, screenshot},
        {"rounded with a translucent pixel between the corners @2", pierced, 2, screenshot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> drawn = DropShadowDecorator::decorate(c.image, c.scale, c.style, pool());
        ASSERT_TRUE(drawn);
        const std::optional<QByteArray> png = DropShadowDecorator::decorateToPNG(c.image, c.scale, c.style, pool());
        ASSERT_TRUE(png);
        const QImage decoded = QImage::fromData(*png, "png");
        EXPECT_EQ(decoded.size(), drawn->size());
        EXPECT_EQ(pixelDigest(decoded), pixelDigest(*drawn));
        // Without margins nothing is transparent, and the PNG has no alpha, as encode() writes it.
        EXPECT_EQ(decoded.hasAlphaChannel(), !c.style.layers.isEmpty());
    }
    EXPECT_FALSE(DropShadowDecorator::decorateToPNG(QImage(), 2, screenshot, pool()));
    EXPECT_FALSE(DropShadowDecorator::decorateToPNG(patterned(40, 30), 1e9, screenshot, pool()));
}
