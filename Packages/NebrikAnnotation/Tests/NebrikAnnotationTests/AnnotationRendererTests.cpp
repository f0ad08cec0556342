// Flattening: bases and crops, PNG bytes, rounded corners, the veil's place in
// the z-order, warm engines against fresh renders, threads, and the render
// mode of the test program.
#include "NebrikAnnotation/AnnotationRenderer.h"

#include "NebrikAnnotation/MosaicEngine.h"
#include "NebrikAnnotation/PreparedGeometry.h"
#include "RendererTestSupport.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cmath>
#include <future>
#include <limits>

using namespace RendererTest;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    return image;
}

QImage decoded(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A document with one element of most kinds, for comparisons of whole images.
AnnotationDocument busyDocument()
{
    QList<AnnotationElement> elements{
        element(AnnotationKindCase::mosaic, Geometry::rect({20, 20, 80, 50})),
        element(AnnotationKindCase::blur, Geometry::rect({120, 20, 80, 50}),
                [](AnnotationStyle& s) { s.rotation = 20; }),
        element(AnnotationKindCase::arrow, Geometry::segment({10, 150}, {150, 100}),
                [](AnnotationStyle& s) {
                    s.outline = true;
                    s.shadow = true;
                }),
        element(AnnotationKindCase::rectangle, Geometry::rect({160, 90, 60, 40}),
                [](AnnotationStyle& s) {
                    s.fillColor = RGBAColor{0, 0, 1, 0.4};
                    s.opacity = 0.7;
                }),
        element(AnnotationKind::text(QStringLiteral("Outlined\ntext")), Geometry::point({30, 160}),
                [](AnnotationStyle& s) { s.fontSize = 18; }),
        element(AnnotationKind::stepBadge(QStringLiteral("3")), Geometry::point({230, 40}),
                [](AnnotationStyle& s) { s.leaderTip = QPointF(260, 120); }),
        element(AnnotationKindCase::magnifier, Geometry::rect({200, 140, 50, 50})),
        element(AnnotationKindCase::spotlight, Geometry::rect({100, 100, 80, 60})),
    };
    return document(gradient(280, 200), elements);
}

}  // namespace

TEST(AnnotationRenderer, BasesAndCrops)
{
    struct Case {
        const char* name;
        QSize base;
        std::optional<QRectF> crop;
        std::optional<QRect> expected;  // the cut, in base pixels; nothing = no image
    };
    const Case cases[] = {
        {"1 x 1", {1, 1}, std::nullopt, QRect(0, 0, 1, 1)},
        {"no crop", {300, 200}, std::nullopt, QRect(0, 0, 300, 200)},
        {"fractional crop", {300, 200}, QRectF(10.4, 20.6, 100.2, 50), QRect(10, 20, 101, 51)},
        {"negative width", {300, 200}, QRectF(110.6, 20.6, -100.2, 50), QRect(10, 20, 101, 51)},
        {"outside", {300, 200}, QRectF(400, 10, 50, 50), QRect(0, 0, 300, 200)},
        {"half outside", {300, 200}, QRectF(250, 150, 100, 100), QRect(250, 150, 50, 50)},
        {"empty", {300, 200}, QRectF(30, 30, 0, 10), QRect(0, 0, 300, 200)},
        {"not finite", {300, 200}, QRectF(notANumber, 0, 10, 10), QRect(0, 0, 300, 200)},
        {"infinite", {300, 200}, QRectF(0, 0, std::numeric_limits<double>::infinity(), 10), QRect(0, 0, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationDocument doc = document(gradient(c.base.width(), c.base.height()));
        doc.cropRect = c.crop;
        const std::optional<QImage> image = AnnotationRenderer::render(doc, PixelBufferPool::shared());
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->size(), c.expected->size());
        EXPECT_TRUE(sameImages(*image, doc.base.copy(*c.expected)));
        const std::optional<QByteArray> png = AnnotationRenderer::renderPNG(doc, PixelBufferPool::shared());
        ASSERT_TRUE(png.has_value());
        EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_TRUE(sameImages(decoded(*png), *image));
    }
    for (const QSize size : {QSize(0, 10), QSize(10, 0), QSize(0, 0)}) {
        const AnnotationDocument doc = document(QImage(size, QImage::Format_ARGB32_Premultiplied));
        EXPECT_FALSE(AnnotationRenderer::render(doc, PixelBufferPool::shared()).has_value());
        EXPECT_FALSE(AnnotationRenderer::renderPNG(doc, PixelBufferPool::shared()).has_value());
    }
}

TEST(AnnotationRenderer, BaseInAnotherColourSpaceComesOutInSRGB)
{
    QImage base = plain(20, 10, QColor(200, 40, 40));
    base.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QImage expected =
        base.convertedToColorSpace(QColorSpace(QColorSpace::SRgb)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage image = rendered(document(base));
    EXPECT_TRUE(near(at(image, 5, 5), at(expected, 5, 5), 1));
    EXPECT_FALSE(near(at(image, 5, 5), QColor(200, 40, 40), 3));
}

TEST(AnnotationRenderer, PngDecodesToTheSamePremultipliedPixels)
{
    // Every alpha with several colour values, and an opaque image.
    QImage translucent(256, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 64; ++y)
        for (int a = 0; a < 256; ++a)
            translucent.setPixel(a, y, qPremultiply(qRgba((y * 37) % 256, (y * 91 + a) % 256, (a * 3) % 256, a)));
    // Large enough to be deflated in several bands, translucent and opaque,
    // and formats read as they are or converted first.
    QImage wide(1500, 1100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x)
            wide.setPixel(x, y, qPremultiply(qRgba((x * 13 + y) % 256, (y * 5) % 256, (x ^ y) % 256, (x + y) % 256)));
    const QImage photo = gradient(1500, 1100).convertToFormat(QImage::Format_RGB32);
    const QImage straight = wide.convertToFormat(QImage::Format_ARGB32);
    const QImage rgb888 = gradient(301, 17).convertToFormat(QImage::Format_RGB888);
    const struct {
        QImage image;
        int idatChunks;
    } cases[] = {{translucent, 1}, {gradient(97, 33), 1}, {wide, 4}, {photo, 3}, {straight, 4}, {rgb888, 1}};
    for (const auto& c : cases) {
        const std::optional<QByteArray> png = AnnotationRenderer::encodePNG(c.image);
        ASSERT_TRUE(png.has_value()) << c.image.width();
        EXPECT_TRUE(sameImages(decoded(*png), c.image)) << c.image.width() << " " << c.image.format();
        EXPECT_EQ(png->count("IDAT"), c.idatChunks) << c.image.width() << " " << c.image.format();
    }
    EXPECT_FALSE(AnnotationRenderer::encodePNG(QImage()).has_value());
}

TEST(AnnotationRenderer, RoundedPng)
{
    const QImage image = plain(200, 100, QColor(10, 120, 200));
    const std::optional<QByteArray> unchanged = AnnotationRenderer::roundedPNG(image, 0.5, PixelBufferPool::shared());
    ASSERT_TRUE(unchanged.has_value());
    EXPECT_EQ(*unchanged, *AnnotationRenderer::encodePNG(image));
    EXPECT_EQ(*AnnotationRenderer::roundedPNG(image, notANumber, PixelBufferPool::shared()), *unchanged);

    const QImage rounded = decoded(*AnnotationRenderer::roundedPNG(image, 1000, PixelBufferPool::shared()));
    ASSERT_EQ(rounded.size(), image.size());
    // Radius 50: a corner's pixels and a point just inside the arc's reach.
    for (const QPoint corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99), QPoint(12, 12)})
        EXPECT_EQ(qAlpha(rounded.pixel(corner)), 0) << corner.x() << "," << corner.y();
    // On the diagonal, 50 (1 - 1/sqrt 2) = 14.6 from the corner is the arc.
    EXPECT_EQ(qAlpha(rounded.pixel(17, 17)), 255);
    EXPECT_EQ(qAlpha(rounded.pixel(100, 0)), 255);
    EXPECT_EQ(qAlpha(rounded.pixel(0, 50)), 255);
    EXPECT_EQ(at(rounded, 100, 50), QColor(10, 120, 200));
    // The picture itself is what the PNG holds.
    const QImage picture = AnnotationRenderer::rounded(image, 1000, PixelBufferPool::shared());
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(sameImages(picture, rounded));
    EXPECT_TRUE(AnnotationRenderer::rounded(QImage(), 8, PixelBufferPool::shared()).isNull());
}

TEST(AnnotationRenderer, VeilStandsAtTheFirstSpotlight)
{
    const QColor red(255, 0, 0);
    const auto filled = [](QRectF rect, RGBAColor color) {
        return element(AnnotationKindCase::rectangle, Geometry::rect(rect), [=](AnnotationStyle& s) {
            s.fillColor = color;
            s.strokeColor = color;
            s.lineWidth = 0;
        });
    };
    const auto spotlight = [](QRectF rect, std::optional<RGBAColor> fill) {
        return element(AnnotationKindCase::spotlight, Geometry::rect(rect), [=](AnnotationStyle& s) {
            s.fillColor = fill;
            s.textOutline = false;
            s.cornerRadius = 0;
        });
    };
    // A under the veil, B over it; S2's colour is never read.
    const AnnotationDocument doc =
        document(plain(300, 200),
                 {filled({10, 10, 100, 60}, {1, 0, 0, 1}), spotlight({150, 20, 40, 40}, RGBAColor{0, 0, 0, 0.7}),
                  filled({10, 120, 100, 60}, {1, 0, 0, 1}), spotlight({230, 20, 40, 40}, RGBAColor{0, 0, 0, 0.3})});
    const QImage image = rendered(doc);
    EXPECT_TRUE(near(at(image, 50, 40), QColor(77, 0, 0), 3));      // A darkened to 0.3
    EXPECT_TRUE(near(at(image, 50, 150), red, 1));                  // B undimmed
    EXPECT_TRUE(near(at(image, 130, 100), QColor(77, 77, 77), 3));  // the veil at 0.7
    EXPECT_TRUE(near(at(image, 170, 40), Qt::white, 1));            // hole of S1
    EXPECT_TRUE(near(at(image, 250, 40), Qt::white, 1));            // hole of S2

    // Overlapping holes stay clear; a first spotlight without colour veils at 0.5.
    const QImage overlapping =
        rendered(document(plain(200, 100), {spotlight({20, 20, 60, 60}, std::nullopt),
                                            spotlight({50, 30, 60, 60}, RGBAColor{1, 0, 0, 1})}));
    EXPECT_TRUE(near(at(overlapping, 60, 50), Qt::white, 1));
    EXPECT_TRUE(near(at(overlapping, 150, 10), QColor(128, 128, 128), 2));
}

TEST(AnnotationRenderer, HiddenContentKeepsEverythingElse)
{
    AnnotationElement text =
        element(AnnotationKind::text(QStringLiteral("WWWW")), Geometry::point({20, 20}), [](AnnotationStyle& s) {
            s.fontSize = 40;
            s.textOutline = false;
            s.strokeColor = {0, 0, 0, 1};
            s.leaderTip = QPointF(150, 160);
        });
    const AnnotationElement arrow =
        element(AnnotationKindCase::arrow, Geometry::segment({200, 20}, {280, 20}), [](AnnotationStyle& s) {
            s.strokeColor = {0, 0, 0, 1};
        });
    const AnnotationDocument doc = document(plain(300, 200), {text, arrow});
    const auto drawn = [&](std::optional<QUuid> hidden) {
        QImage target = plain(300, 200);
        MosaicEngine engine(doc.base, PixelBufferPool::shared());
        QPainter painter(&target);
        AnnotationRenderer::draw(doc, painter, engine, false, hidden);
        return target;
    };
    const auto inkIn = [](const QImage& image, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) < 128;
        return count;
    };
    const QRect glyphs(20, 20, 100, 30), leaderEnd(140, 145, 15, 16), arrowShaft(210, 17, 30, 6);
    const QImage all = drawn(std::nullopt), hidden = drawn(text.id), arrowHidden = drawn(arrow.id);
    EXPECT_GT(inkIn(all, glyphs), 200);
    EXPECT_EQ(inkIn(hidden, glyphs), 0);
    EXPECT_GT(inkIn(hidden, leaderEnd), 20);
    EXPECT_EQ(inkIn(hidden, arrowShaft), inkIn(all, arrowShaft));
    EXPECT_GT(inkIn(all, arrowShaft), 50);
    EXPECT_EQ(arrowHidden, all);
}

TEST(AnnotationRenderer, WarmEngineDrawsWhatAFreshRenderDoes)
{
    AnnotationDocument doc = busyDocument();
    MosaicEngine engine(doc.base, PixelBufferPool::shared());
    QImage warm = plain(280, 200, Qt::transparent);
    const auto drawWarm = [&] {
        warm.fill(Qt::transparent);
        QPainter painter(&warm);
        AnnotationRenderer::draw(doc, painter, engine);
    };
    drawWarm();
    EXPECT_TRUE(sameImages(warm, rendered(doc)));
    // A shadowed arrow moved and a rectangle recoloured: their kept sprites must not show.
    doc.elements[2].geometry = Geometry::segment({20, 180}, {170, 120});
    doc.elements[3].style.fillColor = RGBAColor{0, 1, 0, 0.4};
    doc.elements[0].style.mosaicBlockSize = 9;
    drawWarm();
    EXPECT_TRUE(sameImages(warm, rendered(doc)));
}

TEST(AnnotationRenderer, ThreadsRenderingOneDocumentAgree)
{
    // From an empty store, so that the threads draw paths one of them has
    // only just prepared (every repeat, not only the process's first).
    PreparedGeometry::clear();
    const AnnotationDocument doc = busyDocument();
    std::vector<std::future<QImage>> futures;
    for (int i = 0; i < 4; ++i)
        futures.push_back(std::async(std::launch::async, [doc] {
            return AnnotationRenderer::render(doc, PixelBufferPool::shared()).value_or(QImage()).copy();
        }));
    std::vector<QImage> images;
    for (std::future<QImage>& future : futures)
        images.push_back(future.get());
    ASSERT_FALSE(images[0].isNull());
    for (const QImage& image : images)
        EXPECT_TRUE(sameImages(image, images[0]));
}

// With one thread to work on, sprites are made where each element is drawn
// rather than all at once beforehand: the same pixels, flattened or drawn by
// an editor's engine that keeps its sprites (drawn twice: the second time from
// the kept ones).
TEST(AnnotationRenderer, OneThreadDrawsWhatManyDo)
{
    const AnnotationDocument doc = busyDocument();
    const QImage many = rendered(doc);
    const auto editorDrawing = [&] {
        MosaicEngine engine(doc.base, PixelBufferPool::shared());
        QImage drawn = plain(280, 200, Qt::transparent);
        for (int pass = 0; pass < 2; ++pass) {
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            AnnotationRenderer::draw(doc, painter, engine);
        }
        return drawn;
    };
    const QImage editorMany = editorDrawing();
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const QImage one = rendered(doc);
    const QImage editorOne = editorDrawing();
    pool->setMaxThreadCount(threads);
    EXPECT_TRUE(sameImages(one, many));
    EXPECT_TRUE(sameImages(editorOne, editorMany));
    EXPECT_TRUE(sameImages(editorMany, many));
}

TEST(AnnotationCanvasProgram, RendersAndRefusesBadInput)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/stikto-annotation-canvas");
    ASSERT_TRUE(QFile::exists(program));
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.png"));
    ASSERT_TRUE(gradient(120, 80).save(base));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const AnnotationElement rectangle =
        element(AnnotationKindCase::rectangle, Geometry::rect({10, 10, 40, 30}), [](AnnotationStyle& s) {
            s.strokeColor = {0, 0, 1, 1};
            s.cornerRadius = 0;
        });
    const QString good = write(QStringLiteral("good.json"),
                               QJsonDocument(QJsonArray{rectangle.toJson()}).toJson(QJsonDocument::Compact));
    QJsonArray tooMany;
    for (int i = 0; i < 10'001; ++i)
        tooMany.append(rectangle.toJson());
    QJsonObject longPath = rectangle.toJson();
    QJsonArray points;
    for (int i = 0; i < 100'001; ++i)
        points.append(QJsonArray{i % 100, i % 50});
    longPath[QStringLiteral("kind")] = QJsonObject{{QStringLiteral("freehand"), QJsonObject()}};
    longPath[QStringLiteral("geometry")] =
        QJsonObject{{QStringLiteral("path"), QJsonObject{{QStringLiteral("_0"), points}}}};

    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60'000));
        return std::pair(process.exitCode(), process.readAllStandardError());
    };
    const QString out = dir.filePath(QStringLiteral("out.png"));
    auto [status, message] =
        run({QStringLiteral("--render"), base, good, out, QStringLiteral("--crop"), QStringLiteral("5.5,5,60,40")});
    EXPECT_EQ(status, 0) << message.toStdString();
    const QImage written(out);
    ASSERT_EQ(written.size(), QSize(61, 40));
    EXPECT_TRUE(near(at(written, 5, 10), QColor(0, 0, 255), 2));  // the rectangle's left edge at x = 10

    struct Bad {
        const char* name;
        QStringList arguments;
    };
    const Bad bad[] = {
        {"no arguments", {}},
        {"missing base", {QStringLiteral("--render"), dir.filePath(QStringLiteral("none.png")), good, out}},
        {"not JSON", {QStringLiteral("--render"), base, write(QStringLiteral("bad.json"), "[{"), out}},
        {"not an array", {QStringLiteral("--render"), base, write(QStringLiteral("object.json"), "{}"), out}},
        {"bad element",
         {QStringLiteral("--render"), base, write(QStringLiteral("element.json"), "[{\"id\": 1}]"), out}},
        {"too many elements",
         {QStringLiteral("--render"), base,
          write(QStringLiteral("many.json"), QJsonDocument(tooMany).toJson(QJsonDocument::Compact)), out}},
        {"too many points",
         {QStringLiteral("--render"), base,
          write(QStringLiteral("points.json"), QJsonDocument(QJsonArray{longPath}).toJson(QJsonDocument::Compact)),
          out}},
        {"bad crop",
         {QStringLiteral("--render"), base, good, out, QStringLiteral("--crop"), QStringLiteral("1,2,x,4")}},
        {"unwritable", {QStringLiteral("--render"), base, good, dir.filePath(QStringLiteral("no/such/dir/out.png"))}},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        const auto [badStatus, badMessage] = run(c.arguments);
        EXPECT_NE(badStatus, 0);
        EXPECT_FALSE(badMessage.trimmed().isEmpty());
        EXPECT_FALSE(QFile::exists(out));
    }
}
