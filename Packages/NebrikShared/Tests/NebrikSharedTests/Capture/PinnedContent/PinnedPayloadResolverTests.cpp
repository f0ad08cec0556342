// Pasteboard contents, stored clips and files turned into sticker payloads.
#include "NebrikCore/Models/UTI.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageInitialLayout.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextFilePayloadLoader.h"
#include "NebrikShared/Shared/System/ImageDownsampler.h"
#include "PinnedImageFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace NebrikShared;
using namespace NebrikCore;
using Kind = PinnedContentPayload::Kind;

namespace {

Representation rep(const QString& uti, const QByteArray& data)
{
    return {uti, data};
}

Representation text(const QString& value)
{
    return rep(UTI::plainText, value.toUtf8());
}

Representation fileURL(const QString& path)
{
    return rep(UTI::fileURL, QUrl::fromLocalFile(path).toEncoded());
}

// Kind, title and the one field that shows what was made.
struct Outcome {
    Kind kind;
    QString title;
    QString detail;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os)
{
    *os << PinnedContentPayloadKinds::toRaw(outcome.kind).toStdString() << " \"" << outcome.title.toStdString() << "\" "
        << outcome.detail.toStdString();
}

Outcome outcome(const PinnedContentPayload& payload)
{
    QString detail;
    if (const auto* image = payload.get<PinnedImagePayload>())
        detail = image->pasteboardType;
    else if (const auto* text = payload.get<PinnedTextPayload>())
        detail = text->text;
    else if (const auto* link = payload.get<PinnedLinkPayload>())
        detail = link->url.toString();
    return {payload.kind(), payload.title(), detail};
}

std::optional<Outcome> outcome(const std::optional<PinnedContentPayload>& payload)
{
    if (!payload)
        return std::nullopt;
    return outcome(*payload);
}

struct ContentCase {
    const char* name;
    Representations content;
    std::optional<Outcome> expected;
};

std::vector<ContentCase> contentCases()
{
    const QByteArray png = PinnedImageFixtures::png(6, 4);
    const QByteArray tiff = PinnedImageFixtures::encoded(PinnedImageFixtures::quartered(6, 4), "tiff");
    return {
        {"pngBeatsAnEarlierTiff",
         {rep(UTI::tiff, tiff), rep(UTI::png, png)},
         Outcome{.kind = Kind::image, .title = "6 × 4", .detail = UTI::png}},
        {"anyPublicImageType",
         {rep("public.camera-raw-image", png)},
         Outcome{.kind = Kind::image, .title = "6 × 4", .detail = "public.camera-raw-image"}},
        {"imageTypeOutsidePublic", {rep("com.example.image", png)}, std::nullopt},
        {"httpsLink",
         {text("https://example.com/path?q=1")},
         Outcome{.kind = Kind::link, .title = "example.com", .detail = "https://example.com/path?q=1"}},
        {"ftpAddressIsText",
         {text("ftp://files.example.com/a")},
         Outcome{.kind = Kind::text, .title = "ftp://files.example.com/a", .detail = "ftp://files.example.com/a"}},
        {"mailAddressIsText",
         {text("mailto:someone@example.com")},
         Outcome{.kind = Kind::text, .title = "mailto:someone@example.com", .detail = "mailto:someone@example.com"}},
        {"plainText",
         {text("Buy milk\tand bread")},
         Outcome{.kind = Kind::text, .title = "Buy milk and bread", .detail = "Buy milk\tand bread"}},
        {"colourTextIsNotPinnedHere", {text("#ff8800")}, std::nullopt},
        {"brokenImageWithWebAddress",
         {rep(UTI::png, "not a png"), text("http://example.org")},
         Outcome{.kind = Kind::link, .title = "example.org", .detail = "http://example.org"}},
        {"brokenImageWithOtherText", {rep(UTI::png, "not a png"), text("hello")}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
}

class PinnedContentResolution : public ::testing::TestWithParam<ContentCase> {};
using TestSupport::PrintTo;

}  // namespace

TEST_P(PinnedContentResolution, OnePayloadFromRepresentations)
{
    const ContentCase& c = GetParam();
    const auto payload = PinnedContentPayloadResolver::payload(c.content);
    EXPECT_EQ(outcome(payload), c.expected);
    EXPECT_EQ(PinnedContentPayloadResolver::payloads(c.content).size(), c.expected ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PinnedContentResolution, ::testing::ValuesIn(contentCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PinnedContentResolution, AnImageKeepsThePastedBytesAndTheClipsTitle)
{
    const QByteArray png = PinnedImageFixtures::png(6, 4);
    const auto payload = PinnedContentPayloadResolver::payload(Representations{rep(UTI::png, png)});
    ASSERT_TRUE(payload.has_value());
    const auto* image = payload->get<PinnedImagePayload>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data, png);
    EXPECT_EQ(image->image.size(), QSize(6, 4));
    EXPECT_EQ(image->source, PinnedImagePayload::Source(PinnedImagePayload::ImageData{}));
    EXPECT_FALSE(image->videoPath.has_value());
}

TEST(PinnedContentResolution, AStoredClipUsesItsOwnKindPreviewAndText)
{
    ClipItem item;
    item.kind = ClipKind::richText;
    item.preview = QStringLiteral("Meeting notes");
    item.plainText = QStringLiteral("Agenda: one, two");
    EXPECT_EQ(outcome(PinnedContentPayloadResolver::payload(item, {rep(UTI::rtf, "{\\rtf1 x}")})),
              (Outcome{.kind = Kind::text, .title = "Meeting notes", .detail = "Agenda: one, two"}));
    // An empty stored text falls back to the representations' own text.
    item.plainText = QString();
    EXPECT_EQ(outcome(PinnedContentPayloadResolver::payload(item, {text("from the pasteboard")})),
              (Outcome{.kind = Kind::text, .title = "Meeting notes", .detail = "from the pasteboard"}));
    item.kind = ClipKind::color;
    EXPECT_FALSE(PinnedContentPayloadResolver::payload(item, {text("#fff")}).has_value());
}

namespace {

class PinnedFileResolution : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = dir.filePath(name);
        TestSupport::writeFile(path, data);
        return path;
    }
    std::optional<Outcome> resolve(const QString& path)
    {
        return outcome(PinnedContentPayloadResolver::payloadForSingleFilePath(path));
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PinnedFileResolution, EachFileKind)
{
    const QByteArray png = PinnedImageFixtures::png(6, 4);
    const QByteArray jpeg = PinnedImageFixtures::encoded(PinnedImageFixtures::quartered(6, 4), "jpeg");
    struct Row {
        const char* name;
        QByteArray data;
        std::optional<Outcome> expected;
    };
    const Row rows[] = {
        {"photo.PNG", png, Outcome{.kind = Kind::image, .title = "photo.PNG", .detail = UTI::png}},
        {"photo.jpeg", jpeg, Outcome{.kind = Kind::image, .title = "photo.jpeg", .detail = UTI::jpeg}},
        {"anim.gif", PinnedImageFixtures::gif(2),
         Outcome{.kind = Kind::image, .title = "anim.gif", .detail = UTI::gif}},
        // Images by their extension only: not an image, so a file card.
        {"broken.png", "not a png", Outcome{.kind = Kind::file, .title = "broken.png", .detail = ""}},
        {"picture.svg", "<svg/>", Outcome{.kind = Kind::file, .title = "picture.svg", .detail = ""}},
        {"REPORT.PDF", "%PDF-1.4", Outcome{.kind = Kind::pdf, .title = "REPORT.PDF", .detail = ""}},
        {"song.MP3", "ID3", Outcome{.kind = Kind::audio, .title = "song.MP3", .detail = ""}},
        // A movie whose first frame does not load.
        {"movie.mp4", "not a movie", Outcome{.kind = Kind::file, .title = "movie.mp4", .detail = ""}},
        {"notes.txt", "  first line\n", Outcome{.kind = Kind::text, .title = "notes.txt", .detail = "  first line\n"}},
        {"utf16.txt", QByteArray("\xFF\xFEh\0i\0", 6),
         Outcome{.kind = Kind::text, .title = "utf16.txt", .detail = "hi"}},
        {"latin1.txt", "caf\xE9", Outcome{.kind = Kind::file, .title = "latin1.txt", .detail = ""}},
        {"big.json", QByteArray(300000, 'x'), Outcome{.kind = Kind::file, .title = "big.json", .detail = ""}},
        {"limit.json", QByteArray(PinnedTextFilePayloadLoader::maxBytes, 'x'),
         Outcome{.kind = Kind::text,
                 .title = "limit.json",
                 .detail = QString(PinnedTextFilePayloadLoader::maxBytes, u'x')}},
        {"past-limit.json", QByteArray(PinnedTextFilePayloadLoader::maxBytes + 1, 'x'),
         Outcome{.kind = Kind::file, .title = "past-limit.json", .detail = ""}},
        {"empty.txt", "", Outcome{.kind = Kind::file, .title = "empty.txt", .detail = ""}},
        {"blank.md", " \n\t\n", Outcome{.kind = Kind::file, .title = "blank.md", .detail = ""}},
        {"archive.zip", "PK", Outcome{.kind = Kind::file, .title = "archive.zip", .detail = ""}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(resolve(write(row.name, row.data)), row.expected) << row.name;
    EXPECT_EQ(resolve(dir.filePath("missing.txt")), std::nullopt);
}

TEST_F(PinnedFileResolution, AnImageFileKeepsItsBytesAndPath)
{
    const QByteArray png = PinnedImageFixtures::png(6, 4);
    const QString path = write("shot.png", png);
    const auto payload = PinnedImagePayloadResolver::payloadForFilePath(path);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->data, png);
    EXPECT_EQ(payload->source, PinnedImagePayload::Source(PinnedImagePayload::ImageFile{path}));
    EXPECT_EQ(payload->image.size(), QSize(6, 4));
    EXPECT_TRUE(PinnedImagePayloadResolver::isPinnableMediaPath(u"/a/B.WEBP"_qs));
    EXPECT_TRUE(PinnedImagePayloadResolver::isPinnableMediaPath(u"/a/b.MKV"_qs));
    EXPECT_FALSE(PinnedImagePayloadResolver::isPinnableMediaPath(u"/a/b.svg"_qs));
}

TEST_F(PinnedFileResolution, APipeNamedLikeATextOrImageFileIsNeverOpened)
{
    const QString textPipe = dir.filePath("pipe.txt");
    const QString imagePipe = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(textPipe).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(imagePipe).constData(), 0600), 0);
    // Opening a FIFO for reading waits for a writer: resolve on another thread and
    // give up waiting rather than hang.
    auto resolved = std::async(std::launch::async, [&] { return std::pair{resolve(textPipe), resolve(imagePipe)}; });
    const bool finished = resolved.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!finished) {
        // Release a stuck reader so that the thread can end.
        for (const QString& pipe : {textPipe, imagePipe}) {
            QFile writer(pipe);
            writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        }
    }
    ASSERT_TRUE(finished) << "resolving a FIFO blocked";
    const auto [fromText, fromImage] = resolved.get();
    EXPECT_EQ(fromText, (Outcome{.kind = Kind::file, .title = "pipe.txt", .detail = ""}));
    EXPECT_EQ(fromImage, (Outcome{.kind = Kind::file, .title = "pipe.png", .detail = ""}));
}

TEST_F(PinnedFileResolution, SeveralFilesGiveOnePayloadEachInOrderAndOneFileGoesThroughTheSingleRule)
{
    const QString notes = write("notes.txt", "hello");
    const QString paper = write("paper.pdf", "%PDF");
    const QString missing = dir.filePath("gone.pdf");

    QList<Outcome> found;
    for (const PinnedContentPayload& payload :
         PinnedContentPayloadResolver::payloads(Representations{fileURL(paper), fileURL(missing), fileURL(notes)}))
        found.append(outcome(payload));
    EXPECT_EQ(found, (QList<Outcome>{{.kind = Kind::pdf, .title = "paper.pdf", .detail = ""},
                                     {.kind = Kind::text, .title = "notes.txt", .detail = "hello"}}));

    const QList<PinnedContentPayload> one = PinnedContentPayloadResolver::payloads(Representations{fileURL(paper)});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(outcome(one.first()), (Outcome{.kind = Kind::pdf, .title = "paper.pdf", .detail = ""}));
    EXPECT_TRUE(PinnedContentPayloadResolver::payloads(Representations{fileURL(missing)}).isEmpty());
}

namespace {

// A clipboard owner whose content changes between two reads, as another program
// can change it at any moment: one PDF file first, then a text.
class ChangingClipboard final : public QMimeData {
public:
    explicit ChangingClipboard(QByteArray fileURL) : m_fileURL(std::move(fileURL)) {}
    mutable int reads = 0;

    QStringList formats() const override
    {
        ++reads;
        return reads == 1 ? QStringList{"text/uri-list"} : QStringList{"text/plain;charset=utf-8"};
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType == u"text/uri-list")
            return QByteArray(m_fileURL + "\r\n");
        return QByteArrayLiteral("later text");
    }

private:
    QByteArray m_fileURL;
};

}  // namespace

TEST_F(PinnedFileResolution, TheClassificationAndThePayloadComeFromOneReadingOfThePasteboard)
{
    const QString paper = write("paper.pdf", "%PDF");
    auto* content = new ChangingClipboard(QUrl::fromLocalFile(paper).toEncoded());
    QGuiApplication::clipboard()->setMimeData(content);

    const QList<PinnedContentPayload> payloads =
        PinnedContentPayloadResolver::payloads(Platform::Pasteboard::general());
    ASSERT_EQ(payloads.size(), 1);
    EXPECT_EQ(outcome(payloads.first()), (Outcome{.kind = Kind::pdf, .title = "paper.pdf", .detail = ""}));
    EXPECT_EQ(content->reads, 1);
    QGuiApplication::clipboard()->clear();
}

namespace {

// A 9000 × 7000 true-colour PNG of one colour, written row by row: its bitmap
// would be 252 MB, twice what Qt decodes at all.
QByteArray hugeTrueColourPng()
{
    static const QByteArray png = [] {
        const char* script = R"(
import sys, struct, zlib
w, h = 9000, 7000
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
z = zlib.compressobj(9)
row = b'\x00' + b'\x20\x40\xc0' * w
idat = b''.join(z.compress(row) for _ in range(h)) + z.flush()
sys.stdout.buffer.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                        + chunk(b'IDAT', idat) + chunk(b'IEND', b''))
)";
        return TestSupport::run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script)}, 60000)
            .out;
    }();
    return png;
}

}  // namespace

TEST(PinnedImageResolution, AHugeImageIsDecodedWithinThePixelBudget)
{
    const QByteArray png = hugeTrueColourPng();
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const auto payload = PinnedContentPayloadResolver::payload(Representations{rep(UTI::png, png)});
    ASSERT_TRUE(payload.has_value());
    const auto* image = payload->get<PinnedImagePayload>();
    ASSERT_NE(image, nullptr);
    const QSize pixels = image->image.size();
    EXPECT_LE(qint64(pixels.width()) * pixels.height(), ImageDownsampler::pixelBudget);
    EXPECT_GT(qint64(pixels.width()) * pixels.height(), ImageDownsampler::pixelBudget * 9 / 10);
    EXPECT_NEAR(double(pixels.width()) / pixels.height(), 9000.0 / 7000.0, 0.001);
    // The bitmap still knows the size of the picture it stands for.
    EXPECT_NEAR(image->image.deviceIndependentSize().width(), 9000, 1);
    EXPECT_NEAR(image->image.deviceIndependentSize().height(), 7000, 2);
    EXPECT_EQ(image->data, png);
}

// A photographer's 16-bit export of millions of pixels, which Qt's reader
// decodes whole before scaling and so refuses past its allocation limit, is
// read at a size within the budget, from the clipboard and from a file alike.
TEST(PinnedImageResolution, ASixteenBitPictureOfMillionsOfPixelsIsReadWithinTheBudget)
{
    QTemporaryDir dir;
    const struct Row {
        QSize size;
        const char* kind;
    } rows[] = {{{6000, 4000}, "PNG48"}, {{4001, 5003}, "PNG64"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(row.kind)));
        // Red at the top, blue at the bottom, written by ImageMagick.
        const auto made = TestSupport::run(QStringLiteral("convert"),
                                           {QStringLiteral("-size"),
                                            QStringLiteral("%1x%2").arg(row.size.width()).arg(row.size.height()),
                                            QStringLiteral("gradient:#ff0000-#0000ff"), QStringLiteral("-depth"),
                                            QStringLiteral("16"), QString::fromLatin1(row.kind) + u':' + path},
                                           TestSupport::helperTimeoutMs);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        const QByteArray png = TestSupport::readFile(path);
        ASSERT_EQ(png.mid(24, 1), QByteArray(1, char(16))) << "not a 16-bit PNG";

        const auto fromClipboard = PinnedContentPayloadResolver::payload(Representations{rep(UTI::png, png)});
        ASSERT_TRUE(fromClipboard.has_value());
        const auto fromFile = PinnedImagePayloadResolver::payloadForFilePath(path);
        ASSERT_TRUE(fromFile.has_value());
        for (const PinnedImagePayload* image : {fromClipboard->get<PinnedImagePayload>(), &*fromFile}) {
            ASSERT_NE(image, nullptr);
            const QSize pixels = image->image.size();
            EXPECT_LE(qint64(pixels.width()) * pixels.height(), ImageDownsampler::pixelBudget);
            EXPECT_GT(qint64(pixels.width()) * pixels.height(), ImageDownsampler::pixelBudget * 9 / 10);
            EXPECT_NEAR(image->image.deviceIndependentSize().width(), row.size.width(), 2);
            EXPECT_NEAR(image->image.deviceIndependentSize().height(), row.size.height(), 2);
            // Its real size, which "1" goes back to, is the picture's, not the reduced copy's.
            EXPECT_NEAR(PinnedImagePixelSize::of(image->image).width(), row.size.width(), 2);
            EXPECT_NEAR(PinnedImagePixelSize::of(image->image).height(), row.size.height(), 2);
            const QColor top = image->image.pixelColor(pixels.width() / 2, 0);
            const QColor bottom = image->image.pixelColor(pixels.width() / 2, pixels.height() - 1);
            EXPECT_GT(top.red(), 240);
            EXPECT_LT(top.blue(), 15);
            EXPECT_LT(bottom.red(), 15);
            EXPECT_GT(bottom.blue(), 240);
            EXPECT_EQ(image->data, png);
        }
    }
}
