// The clipboard's picture for the editor: PNG before TIFF before other image
// types, nothing without an image, and nothing longer than the limit, with
// why: too large (bytes or pixels) or unreadable.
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
    // A PNG whose header claims more pixels than a picture may hold: 40000 ×
    // 40000 in a few hundred bytes.
    QByteArray huge = encoded({1, 1}, "PNG");
    const QByteArray side = QByteArray::fromHex("00009c40");
    huge.replace(16, 4, side);
    huge.replace(20, 4, side);
    // The header chunk's CRC over its type and data, so the header reads.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(huge[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    using Missing = ClipboardImageReader::Missing;
    struct Case {
        const char* name;
        QList<PasteboardRepresentation> content;
        qint64 limit;
        QSize expected;
        Missing missing;
    };
    const Case cases[] = {
        {"no image", {{"text/plain", "hello"}}, 1 << 20, {}, Missing::none},
        {"PNG under the limit", {{"image/bmp", bmp}, {"image/png", png}}, png.size(), {30, 20}, Missing::none},
        {"PNG over the limit, another image under it",
         {{"image/png", png}, {"image/bmp", bmp}},
         png.size() - 1,
         {7, 5},
         Missing::none},
        {"every image over the limit", {{"image/png", png}}, png.size() - 1, {}, Missing::tooLarge},
        {"undecodable PNG, another image",
         {{"image/png", "garbage"}, {"image/bmp", bmp}},
         1 << 20,
         {7, 5},
         Missing::none},
        {"undecodable PNG alone", {{"image/png", "garbage"}}, 1 << 20, {}, Missing::unreadable},
        {"too many pixels", {{"image/png", huge}}, 1 << 20, {}, Missing::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipboardImageReader::Read read = ClipboardImageReader::read(c.content, c.limit);
        ASSERT_EQ(read.image.has_value(), c.expected.isValid());
        if (read.image) {
            EXPECT_EQ(read.image->size(), c.expected);
        }
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_EQ(ClipboardImageReader::image(c.content, c.limit).has_value(), c.expected.isValid());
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
        std::optional<ClipboardImageReader::Read> answer;
        ClipboardImageReader::currentImage(board, limit, &context, [&](ClipboardImageReader::Read read) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            answer = std::move(read);
        });
        QDeadlineTimer deadline(30000);
        while (!answer && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->image.has_value(), limit == png.size());
        EXPECT_EQ(answer->missing,
                  limit == png.size() ? ClipboardImageReader::Missing::none : ClipboardImageReader::Missing::tooLarge);
    }
}
