// File facts and thumbnails over small fixtures the tests make: what each kind
// of file gives, how the shared thumbnail cache is trusted, and that files that
// are no regular files are never opened.
#include "NebrikShared/Shared/System/FileMetadata.h"
#include "NebrikShared/Shared/System/QuickLookThumbnail.h"
#include "TestSupport/PngBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>
#include <TestSupport/TestSupport.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <utime.h>

using namespace NebrikShared;
namespace QLT = NebrikShared::QuickLookThumbnail;

namespace {

const QString sep = u" \u00B7 "_qs;

void setModified(const QString& path, qint64 seconds)
{
    struct utimbuf times {};
    times.actime = seconds;
    times.modtime = seconds;
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

QString dateOf(qint64 seconds)
{
    return FileMetadata::formatModificationTime(QDateTime::fromSecsSinceEpoch(seconds), QLocale::system().name());
}

TEST(FileMetadata, FactsOfEachKindOfPath)
{
    QTemporaryDir dir;
    const qint64 when = 1765000000;
    const QString text = dir.filePath(u"notes.txt"_qs);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
    f.close();
    const QString folder = dir.filePath(u"Things.library"_qs);
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString bare = dir.filePath(u"README"_qs);
    QFile(bare).open(QIODevice::WriteOnly);
    const QString dotted = dir.filePath(u".profile"_qs);
    QFile(dotted).open(QIODevice::WriteOnly);
    const QString fifo = dir.filePath(u"pipe.fifo"_qs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& p : {text, folder, bare, dotted, fifo})
        setModified(p, when);

    struct Row {
        QString path;
        std::optional<QString> facts;
    };
    const QString date = dateOf(when);
    for (const Row& row : {Row{text, u"2 KB"_qs + sep + u"TXT"_qs + sep + date},
                           Row{folder, u"Folder"_qs + sep + u"LIBRARY"_qs + sep + date},
                           Row{bare, u"0 bytes"_qs + sep + date}, Row{dotted, u"0 bytes"_qs + sep + date},
                           // A FIFO is described from its metadata alone, without a size.
                           Row{fifo, u"FIFO"_qs + sep + date}, Row{dir.filePath(u"gone.txt"_qs), std::nullopt},
                           Row{QString(), std::nullopt}})
        EXPECT_EQ(FileMetadata::describe(row.path), row.facts) << row.path.toStdString();
}

TEST(FileMetadata, DatesUseTheAbbreviatedDateAndShortTimeOfTheLocale)
{
    const QDateTime time(QDate(2026, 12, 13), QTime(15, 4), Qt::LocalTime);
    const QString us = FileMetadata::formatModificationTime(time, u"en_US"_qs);
    EXPECT_TRUE(us.startsWith(u"Dec 13, 2026"_qs)) << us.toStdString();
    EXPECT_TRUE(us.contains(u"3:04"_qs)) << us.toStdString();
    const QString de = FileMetadata::formatModificationTime(time, u"de_DE"_qs);
    EXPECT_TRUE(de.contains(u"15:04"_qs)) << de.toStdString();
}

TEST(QuickLookThumbnail, PixelSizesAndCacheKeys)
{
    EXPECT_EQ(QLT::pixelSize(512, 0.5), 512);  // a scale below 1 is raised to 1
    EXPECT_EQ(QLT::pixelSize(512, 3), 1536);
    EXPECT_EQ(QLT::pixelSize(96, 2), 192);
    EXPECT_EQ(QLT::pixelSize(std::nan(""), 2), 512);
    EXPECT_EQ(QLT::pixelSize(96, std::numeric_limits<double>::infinity()), 96);
    EXPECT_EQ(QLT::pixelSize(1e12, 2), 4096);

    EXPECT_EQ(QLT::cacheKey(u"/a"_qs, 1.5, 96, 2), u"/a|1.5|96|2"_qs);
    EXPECT_EQ(QLT::cacheKey(u"/a"_qs, 1.5, 96.2, 2), QLT::cacheKey(u"/a"_qs, 1.5, 96.9, 2));
    EXPECT_EQ(QLT::cacheKey(u"/a"_qs, 1765000000.123456789, 96, 2), u"/a|1765000000.1234567|96|2"_qs);
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan(""), 1e19, -1e19}) {
        EXPECT_FALSE(QLT::cacheKey(u"/a"_qs, 1, bad, 2)) << bad;
        EXPECT_FALSE(QLT::cacheKey(u"/a"_qs, 1, 96, bad)) << bad;
    }
}

class ThumbnailFiles : public testing::Test {
protected:
    QString writePng(const QString& name, QSize size, QColor colour)
    {
        const QString path = home.path() + u'/' + name;
        EXPECT_TRUE(TestSupport::writeFile(path, TestSupport::filledPng(size, colour)));
        return path;
    }
    // An entry of the desktop's shared cache for the file, as file managers write it.
    void writeShared(const QString& file, int folderPixels, QColor colour, qint64 mtime, const QString& uri = {})
    {
        const QString fileUri = uri.isEmpty() ? QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) : uri;
        const QString target = QLT::sharedCachePath(home.cacheHome(), fileUri, folderPixels);
        QDir().mkpath(QFileInfo(target).path());
        QByteArray png = TestSupport::filledPng({folderPixels / 2, folderPixels / 2}, colour);
        ASSERT_FALSE(png.isEmpty());
        // Qt's writer splits keys at ':', so the text chunks are put in by hand,
        // right after the header chunk.
        const qsizetype afterHeader = 8 + 4 + 4 + 13 + 4;
        png.insert(afterHeader,
                   textChunk("Thumb::URI", fileUri.toUtf8()) + textChunk("Thumb::MTime", QByteArray::number(mtime)));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(png);
    }
    static QByteArray textChunk(const QByteArray& key, const QByteArray& value)
    {
        const QByteArray body = "tEXt" + key + '\0' + value;
        quint32 crc = 0xFFFFFFFFu;
        for (char byte : body) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        auto be = [](quint32 v) {
            const char bytes[4] = {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
            return QByteArray(bytes, 4);
        };
        return be(quint32(body.size() - 4)) + body + be(crc);
    }
    TestSupport::ScopedHome home;
};

TEST_F(ThumbnailFiles, SharedCacheIsUsedOnlyWhenFreshForTheFile)
{
    const QString png = writePng(u"picture.png"_qs, QSize(800, 400), Qt::red);
    setModified(png, 1765000000);
    struct Row {
        const char* name;
        qint64 mtime;
        QString uri;
        QColor expected;
    };
    for (const Row& row : {Row{"fresh", 1765000000, {}, Qt::green}, Row{"stale", 1764000000, {}, Qt::red},
                           Row{"other file", 1765000000, u"file:///elsewhere.png"_qs, Qt::red}}) {
        SCOPED_TRACE(row.name);
        QDir(home.cacheHome() + u"/thumbnails"_qs).removeRecursively();
        writeShared(png, 1024, Qt::green, row.mtime, row.uri);
        const QLT::Result result = QLT::generateDetailed(png, 512, 2);
        ASSERT_FALSE(result.image.isNull());
        EXPECT_FALSE(result.isFileIcon);
        EXPECT_EQ(result.image.pixelColor(5, 5), row.expected);
    }
}

TEST_F(ThumbnailFiles, OwnPicturesOrTheIconOfTheType)
{
    const QString png = writePng(u"wide.png"_qs, QSize(2000, 1000), Qt::blue);
    const QLT::Result picture = QLT::generateDetailed(png, 256, 1);
    EXPECT_FALSE(picture.isFileIcon);
    EXPECT_EQ(picture.image.size(), QSize(256, 128));
    EXPECT_EQ(picture.iconName, u"image-png"_qs);

    // A PDF's first page, through the module loaded on first use.
    const QString pdf = home.path() + u"/letter.pdf"_qs;
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 200, 200), Qt::black);
    }
    const QLT::Result page = QLT::generateDetailed(pdf, 200, 1);
    EXPECT_FALSE(page.isFileIcon);
    EXPECT_EQ(page.image.height(), 200);
    EXPECT_NEAR(page.image.width(), 141, 1);
    EXPECT_EQ(page.image.pixelColor(page.image.width() - 2, page.image.height() - 2), QColor(Qt::white));

    const QString text = home.path() + u"/notes.txt"_qs;
    QFile(text).open(QIODevice::WriteOnly);
    const QString fifo = home.path() + u"/pipe"_qs;
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row {
        QString path;
        QString iconName;
    };
    // Nothing here may block: the FIFO has no writer and is never opened.
    for (const Row& row :
         {Row{.path = text, .iconName = u"text-plain"_qs}, Row{.path = fifo, .iconName = u"inode-fifo"_qs},
          Row{.path = home.path(), .iconName = u"inode-directory"_qs},
          Row{.path = home.path() + u"/missing.pdf"_qs, .iconName = u"application-pdf"_qs}}) {
        const QLT::Result icon = QLT::generateDetailed(row.path, 512, 2);
        EXPECT_TRUE(icon.isFileIcon) << row.path.toStdString();
        EXPECT_TRUE(icon.image.isNull());
        EXPECT_EQ(icon.iconName, row.iconName) << row.path.toStdString();
    }
}

TEST_F(ThumbnailFiles, CachedFormIsKeyedByModificationTimeAndBypassedForOddSizes)
{
    const QString png = writePng(u"changing.png"_qs, QSize(64, 64), Qt::red);
    setModified(png, 1765000000);
    EXPECT_EQ(QLT::cachedDetailed(png, 96.2, 2)->image.pixelColor(1, 1), QColor(Qt::red));
    writePng(u"changing.png"_qs, QSize(64, 64), Qt::yellow);
    setModified(png, 1765000000);
    // Same key: the remembered picture.
    EXPECT_EQ(QLT::cachedDetailed(png, 96.9, 2)->image.pixelColor(1, 1), QColor(Qt::red));
    // Not finite: generated afresh, never a key.
    EXPECT_EQ(QLT::cachedDetailed(png, std::numeric_limits<double>::infinity(), 2)->image.pixelColor(1, 1),
              QColor(Qt::yellow));
    setModified(png, 1765000001);
    EXPECT_EQ(QLT::cachedDetailed(png, 96, 2)->image.pixelColor(1, 1), QColor(Qt::yellow));
    EXPECT_FALSE(QLT::cachedDetailed(home.path() + u"/missing.png"_qs, 96, 2));
}

}  // namespace
