// An image sticker draws pictures of every pixel format the decoders hand out
// (8 and 16 bits, grey, indexed, CMYK JPEG, float, premultiplied or not): at
// its size, zoomed out and in again and turned, the picture shows with its
// corners cut round and its own colour inside, in a real sticker panel on the
// offscreen platform.
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace NebrikShared;

namespace {

const QSize pictureSize(240, 160);

struct Picture {
    std::string name;
    QImage image;
};

void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.name;
}

// A red picture with a lighter band, so that scaling has something to blend.
QImage reference()
{
    QImage image(pictureSize, QImage::Format_ARGB32);
    image.fill(QColor(200, 60, 60));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 60, 240, 40), QColor(230, 140, 120));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

QImage read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

QString formatName(QImage::Format format)
{
    return QString::number(int(format));
}

// Every format Qt converts to, and what its readers make of encoded files.
QList<Picture> pictures()
{
    QList<Picture> all;
    const QImage source = reference();
    for (int f = QImage::Format_Mono; f < QImage::NImageFormats; ++f) {
        const QImage converted = source.convertToFormat(QImage::Format(f));
        if (!converted.isNull())
            all.append({"format" + formatName(QImage::Format(f)).toStdString(), converted});
    }
    const struct {
        const char* name;
        QImage::Format format;
        const char* type;
    } files[] = {
        {.name = "png8", .format = QImage::Format_ARGB32, .type = "png"},
        {.name = "png16", .format = QImage::Format_RGBA64, .type = "png"},
        {.name = "png16Opaque", .format = QImage::Format_RGBX64, .type = "png"},
        {.name = "pngGrey8", .format = QImage::Format_Grayscale8, .type = "png"},
        {.name = "pngGrey16", .format = QImage::Format_Grayscale16, .type = "png"},
        {.name = "pngIndexed", .format = QImage::Format_Indexed8, .type = "png"},
        {.name = "tiff16", .format = QImage::Format_RGBA64, .type = "tiff"},
        {.name = "tiffFloat16", .format = QImage::Format_RGBA16FPx4, .type = "tiff"},
        {.name = "tiffFloat32", .format = QImage::Format_RGBA32FPx4, .type = "tiff"},
        {.name = "jpeg", .format = QImage::Format_RGB32, .type = "jpeg"},
    };
    for (const auto& file : files) {
        const QByteArray bytes = encoded(source.convertToFormat(file.format), file.type);
        if (bytes.isEmpty())
            continue;
        all.append({std::string(file.name) + "Read", read(bytes)});
        if (const std::optional<QImage> decoded = PinnedImagePayloadResolver::image(bytes))
            all.append({std::string(file.name) + "Decoded", *decoded});
    }
    const QByteArray cmyk = TestSupport::readFile(STIKTO_TEST_FIXTURES + QStringLiteral("/cmyk.jpg"));
    all.append({"cmykJpegRead", read(cmyk)});
    if (const std::optional<QImage> decoded = PinnedImagePayloadResolver::image(cmyk))
        all.append({"cmykJpegDecoded", *decoded});
    return all;
}

class PinnedImagePixelFormatTest : public ::testing::TestWithParam<Picture> {
protected:
    ~PinnedImagePixelFormatTest() override { controller.reset(); }

    void pin(const QImage& image)
    {
        PinnedStickerEnvironment environment = test.environment();
        environment.makeWindow = &PinnedStickerEnvironment::makePanel;
        PinnedImagePayload payload;
        payload.image = image;
        payload.pasteboardType = QStringLiteral("public.png");
        payload.title = QStringLiteral("picture");
        payload.displayPointSize = QSizeF(pictureSize);
        controller =
            std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), payload, nullptr, std::nullopt,
                                                          PinnedImageWindowController::Callbacks{}, environment);
        controller->show(false);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view() && view()->isVisible(); }));
    }

    PinnedImagePanel& panel() const { return *static_cast<PinnedImagePanel*>(controller->window()); }
    PinnedImageSessionController& session() const { return controller->sessionController(); }
    PinnedImageView* view() const { return static_cast<PinnedImageView*>(panel().contentView()); }

    // The view drawn over nothing at all, once it has the session's size.
    QImage drawn() const
    {
        const QSize size = session().frame().size().toSize();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return view()->size() == size; }))
            << view()->width() << "x" << view()->height();
        QImage target(view()->size(), QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        view()->render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        return target;
    }

    // The picture's corners cut round and its colour where it is plain red,
    // both averaged over a small block (indexed pictures come dithered).
    void expectDrawn(const QImage& source, const char* step) const
    {
        SCOPED_TRACE(step);
        const QImage image = drawn();
        ASSERT_FALSE(image.isNull());
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                                    QPoint(image.width() - 1, image.height() - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
        // One bit a pixel is dithered too coarsely to stand for a colour.
        if (GetParam().image.depth() == 1)
            return;
        const QImage expected = source.convertToFormat(QImage::Format_ARGB32)
                                    .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QPoint at(image.width() / 2, image.height() / 8);
        const QColor shown = average(image, at);
        const QColor wanted = average(expected, at);
        EXPECT_NEAR(shown.red(), wanted.red(), 8);
        EXPECT_NEAR(shown.green(), wanted.green(), 8);
        EXPECT_NEAR(shown.blue(), wanted.blue(), 8);
        EXPECT_EQ(shown.alpha(), 255);
    }

    static QColor average(const QImage& image, QPoint centre)
    {
        int r = 0, g = 0, b = 0, a = 0, n = 0;
        for (int y = centre.y() - 3; y <= centre.y() + 3; ++y)
            for (int x = centre.x() - 3; x <= centre.x() + 3; ++x) {
                const QRgb pixel = image.pixel(x, y);
                r += qRed(pixel);
                g += qGreen(pixel);
                b += qBlue(pixel);
                a += qAlpha(pixel);
                ++n;
            }
        return QColor(r / n, g / n, b / n, a / n);
    }

    Platform::ManualScheduler clock;
    StickerTestEnvironment test{clock};
    std::unique_ptr<PinnedImageWindowController> controller;
};

}  // namespace

TEST_P(PinnedImagePixelFormatTest, ThePictureDrawsAtItsSizeZoomedOutZoomedInAndTurned)
{
    const QImage& source = GetParam().image;
    ASSERT_FALSE(source.isNull());
    pin(source);
    ASSERT_EQ(view()->size(), pictureSize);
    expectDrawn(source, "as pinned");

    // Three wheel notches down, then up past where it started.
    const QPointF centre = session().frame().center();
    session().setScale(0.7, centre, PinnedStickerScaleAnimation::immediate);
    expectDrawn(source, "zoomed out");
    session().setScale(1.6, centre, PinnedStickerScaleAnimation::immediate);
    expectDrawn(source, "zoomed in");

    session().rotate90DegreesClockwise();
    clock.advance(1);
    ASSERT_FALSE(session().isAnimatingTransform());
    expectDrawn(source.convertToFormat(QImage::Format_ARGB32).transformed(QTransform().rotate(90)), "turned");
}

INSTANTIATE_TEST_SUITE_P(Decoded, PinnedImagePixelFormatTest, ::testing::ValuesIn(pictures()),
                         [](const auto& info) { return info.param.name; });
