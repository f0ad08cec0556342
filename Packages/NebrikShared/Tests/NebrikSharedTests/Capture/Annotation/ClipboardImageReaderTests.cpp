// The clipboard's picture for the editor: PNG before TIFF before other image
// types, nothing without an image, and nothing longer than the limit.
#include "NebrikShared/Capture/Annotation/ClipboardImageReader.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Platform::PasteboardRepresentation;

namespace {

QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    // Varied pixels: the encoded size grows with the picture.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x * y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

TEST(ClipboardImageReader, ThePreferredImageWithinTheLimitOrNothing)
{
    const QByteArray png = encoded({30, 20}, "PNG");
    // The other image is smaller than the PNG.
    const QByteArray bmp = encoded({7, 5}, "BMP");
    struct Case {
        const char* name;
        QList<PasteboardRepresentation> content;
        qint64 limit;
        QSize expected;
    };
    const Case cases[] = {
        {"no image", {{"text/plain", "hello"}}, 1 << 20, {}},
        {"PNG under the limit", {{"image/bmp", bmp}, {"image/png", png}}, png.size(), {30, 20}},
        {"PNG over the limit, another image under it",
         {{"image/png", png}, {"image/bmp", bmp}},
         png.size() - 1,
         {7, 5}},
        {"every image over the limit", {{"image/png", png}}, png.size() - 1, {}},
        {"undecodable PNG, another image", {{"image/png", "garbage"}, {"image/bmp", bmp}}, 1 << 20, {7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = ClipboardImageReader::image(c.content, c.limit);
        ASSERT_EQ(image.has_value(), c.expected.isValid());
        if (image)
            EXPECT_EQ(image->size(), c.expected);
    }
}

TEST(ClipboardImageReader, ReadsThePasteboardAndAnswersOnTheMainThread)
{
    Platform::Pasteboard& board = Platform::Pasteboard::withName(QStringLiteral("clipboard-image-reader-tests"));
    const QByteArray png = encoded({16, 9}, "PNG");
    for (const qint64 limit : {png.size(), png.size() - 1}) {
        SCOPED_TRACE(limit);
        board.clearContents();
        ASSERT_TRUE(board.write({{QStringLiteral("image/png"), png}}));
        QObject context;
        std::optional<std::optional<QImage>> answer;
        ClipboardImageReader::currentImage(board, limit, &context, [&](std::optional<QImage> image) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            answer = std::move(image);
        });
        QDeadlineTimer deadline(30000);
        while (!answer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->has_value(), limit == png.size());
    }
}
