// Document stickers: the preview picture read out of office files (zip
// archives made here, stored and deflated, whole and damaged), which kind of
// content each document gets, and the font specimen.
#include "NebrikShared/Capture/PinnedContent/Document/OfficePreviewImage.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedDocumentView.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedFontSpecimenView.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace NebrikShared;

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray deflated(const QByteArray& data)
{
    QByteArray out(int(compressBound(uLong(data.size()))) + 64, 0);
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

struct Entry {
    QString name;
    QByteArray data;
    bool compress = false;
    // Written into the central directory instead of the real size.
    std::optional<quint32> claimedSize = std::nullopt;
};

QByteArray zip(const QList<Entry>& entries)
{
    QByteArray body, directory;
    for (const Entry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        const QByteArray stored = entry.compress ? deflated(entry.data) : entry.data;
        const quint16 method = entry.compress ? 8 : 0;
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()), uInt(entry.data.size())));
        const quint32 size = entry.claimedSize.value_or(quint32(entry.data.size()));
        const quint32 offset = quint32(body.size());
        body += le32(0x04034b50) + le16(20) + le16(0) + le16(method) + le32(0) + le32(crc) +
                le32(quint32(stored.size())) + le32(size) + le16(quint16(name.size())) + le16(0) + name + stored;
        directory += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(method) + le32(0) + le32(crc) +
                     le32(quint32(stored.size())) + le32(size) + le16(quint16(name.size())) + le16(0) + le16(0) +
                     le16(0) + le16(0) + le32(0) + le32(offset) + name;
    }
    const QByteArray end = le32(0x06054b50) + le16(0) + le16(0) + le16(quint16(entries.size())) +
                           le16(quint16(entries.size())) + le32(quint32(directory.size())) +
                           le32(quint32(body.size())) + le16(0);
    return body + directory + end;
}

}  // namespace

TEST(OfficePreviewImage, ReadsTheEmbeddedPreviewOfOpenDocumentAndOfficeOpenXmlFiles)
{
    QTemporaryDir folder;
    const QByteArray picture = TestSupport::filledPng({40, 30}, Qt::red);
    const struct {
        const char* name;
        QList<Entry> entries;
        bool hasPreview;
    } cases[] = {
        {.name = "stored.odt",
         .entries = {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"Thumbnails/thumbnail.png", picture}},
         .hasPreview = true},
        {.name = "deflated.ods",
         .entries = {{"content.xml", QByteArray(5000, 'x'), true}, {"Thumbnails/thumbnail.png", picture, true}},
         .hasPreview = true},
        {.name = "office.pptx",
         .entries = {{"[Content_Types].xml", "<Types/>"}, {"docProps/thumbnail.png", picture, true}},
         .hasPreview = true},
        {.name = "none.docx", .entries = {{"word/document.xml", "<w:document/>"}}, .hasPreview = false},
        // A picture entry of an ODF file in an OOXML file is not looked for.
        {.name = "mixed.docx", .entries = {{"Thumbnails/thumbnail.png", picture}}, .hasPreview = false},
        // The central directory claims more than the data inflates to.
        {.name = "lying.odp",
         .entries = {{"Thumbnails/thumbnail.png", picture, true, quint32(picture.size() + 10)}},
         .hasPreview = false},
        {.name = "huge.odt",
         .entries = {{"Thumbnails/thumbnail.png", picture, false, quint32(64 * 1024 * 1024)}},
         .hasPreview = false},
        {.name = "notes.txt", .entries = {{"Thumbnails/thumbnail.png", picture}}, .hasPreview = false},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(TestSupport::writeFile(path, zip(c.entries)));
        const QImage image = OfficePreviewImage::preview(path);
        EXPECT_EQ(!image.isNull(), c.hasPreview) << c.name;
        if (c.hasPreview) {
            EXPECT_EQ(image.size(), QSize(40, 30)) << c.name;
        }
    }
}

TEST(OfficePreviewImage, DamagedOrForeignFilesGiveNothing)
{
    QTemporaryDir folder;
    const QByteArray whole = zip({{"Thumbnails/thumbnail.png", TestSupport::filledPng({8, 8}, Qt::blue)}});
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty.odt", QByteArray()},
        {"text.odt", QByteArray("just words, no archive at all")},
        {"cut.odt", whole.left(whole.size() - 30)},
        {"headless.odt", whole.mid(10)},
        {"garbage-end.odt", QByteArray(100, '\0') + le32(0x06054b50) + QByteArray(18, '\xff')},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(TestSupport::writeFile(path, c.data));
        EXPECT_TRUE(OfficePreviewImage::preview(path).isNull()) << c.name;
    }
    EXPECT_FALSE(OfficePreviewImage::readEntry(folder.filePath("missing.odt"), "Thumbnails/thumbnail.png"));
    EXPECT_FALSE(OfficePreviewImage::readEntry(folder.path(), "Thumbnails/thumbnail.png"));
}

TEST(PinnedDocumentView, EachKindOfDocumentGetsItsPresentation)
{
    QTemporaryDir folder;
    const QString withPreview = folder.filePath("report.odt");
    ASSERT_TRUE(TestSupport::writeFile(withPreview,
                                       zip({{"Thumbnails/thumbnail.png", TestSupport::filledPng({8, 8}, Qt::red)}})));
    const QString withoutPreview = folder.filePath("plain.docx");
    ASSERT_TRUE(TestSupport::writeFile(withoutPreview, zip({{"word/document.xml", "<w:document/>"}})));
    using P = PinnedDocumentView::Presentation;
    const struct {
        QString path;
        P presentation;
    } cases[] = {
        {folder.filePath("page.HTML"), P::webPage},
        {folder.filePath("page.htm"), P::webPage},
        {folder.filePath("face.ttf"), P::fontSpecimen},
        {folder.filePath("face.OTF"), P::fontSpecimen},
        {withPreview, P::previewImage},
        {withoutPreview, P::card},
        {folder.filePath("sheet.numbers"), P::card},
        {folder.filePath("scene.usdz"), P::card},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinnedDocumentView::presentation(c.path), c.presentation) << c.path.toStdString();
}

TEST(PinnedFontSpecimenView, NamesTheFamilyOfTheFileAndForgetsItAfterwards)
{
    const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(dejaVu))
        GTEST_SKIP() << "no DejaVu font";
    {
        PinnedFontSpecimenView specimen(dejaVu);
        EXPECT_EQ(specimen.family(), QStringLiteral("DejaVu Sans"));
    }
    QTemporaryDir folder;
    const QString broken = folder.filePath("broken.ttf");
    ASSERT_TRUE(TestSupport::writeFile(broken, "not a font"));
    PinnedFontSpecimenView specimen(broken);
    EXPECT_TRUE(specimen.family().isEmpty());
}
