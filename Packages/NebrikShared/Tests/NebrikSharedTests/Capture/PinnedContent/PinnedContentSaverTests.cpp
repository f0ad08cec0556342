// What saving a sticker writes: PNG bytes under a PNG name whatever the image
// was pinned from, and a video copy that never harms its source.
#include "NebrikShared/Capture/PinnedContent/Image/PinnedContentSaver.h"
#include "StickerTestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Result = PinnedContentSaver::VideoCopyResult;

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(PinnedContentSaver, APngIsAlwaysPngBytes)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    PinnedImagePayload payload;
    payload.image = picture;

    // Pinned from PNG: byte for byte.
    payload.data = encoded(picture, "png");
    payload.pasteboardType = QStringLiteral("public.png");
    EXPECT_EQ(PinnedContentSaver::pngData(payload), payload.data);

    // Pinned from JPEG, even under a PNG type: converted.
    payload.data = encoded(picture, "jpeg");
    ASSERT_FALSE(payload.data.startsWith(pngSignature));
    for (const QString& type : {QStringLiteral("public.jpeg"), QStringLiteral("public.png")}) {
        payload.pasteboardType = type;
        const auto png = PinnedContentSaver::pngData(payload);
        ASSERT_TRUE(png) << type.toStdString();
        EXPECT_TRUE(png->startsWith(pngSignature));
        EXPECT_EQ(QImage::fromData(*png, "png").size(), QSize(40, 30));
    }

    // Data nothing can read: the picture itself; nothing at all: no bytes.
    payload.data = QByteArray("not an image");
    EXPECT_TRUE(PinnedContentSaver::pngData(payload)->startsWith(pngSignature));
    payload.image = QImage();
    EXPECT_FALSE(PinnedContentSaver::pngData(payload));
}

TEST(PinnedContentSaver, AVideoCopyNeverHarmsItsSource)
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("clip.mp4"));
    const QByteArray video(300000, 'v');
    writeFile(source, video);

    // Onto itself, also by another spelling of its path: nothing happens.
    EXPECT_EQ(PinnedContentSaver::copyVideo(source, source), Result::sameFile);
    EXPECT_EQ(PinnedContentSaver::copyVideo(source, folder.path() + QStringLiteral("/./clip.mp4")), Result::sameFile);
    EXPECT_EQ(readFile(source), video);

    // Over an existing file: replaced whole, no temporary file left.
    const QString destination = folder.filePath(QStringLiteral("copy.mp4"));
    writeFile(destination, "older");
    EXPECT_EQ(PinnedContentSaver::copyVideo(source, destination), Result::copied);
    EXPECT_EQ(readFile(destination), video);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Failures are reported and leave both files alone.
    EXPECT_EQ(PinnedContentSaver::copyVideo(source, folder.filePath(QStringLiteral("missing/copy.mp4"))),
              Result::failed);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.mp4")));
    EXPECT_EQ(PinnedContentSaver::copyVideo(source, folder.filePath(QStringLiteral("taken.mp4"))), Result::failed);
    EXPECT_EQ(PinnedContentSaver::copyVideo(folder.filePath(QStringLiteral("gone.mp4")), destination), Result::failed);
    EXPECT_EQ(readFile(source), video);
    EXPECT_EQ(readFile(destination), video);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
