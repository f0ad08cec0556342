#include "NebrikCore/Hashing/ContentHash.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikCore/Titles/TitleHeuristic.h"
#include "NebrikPasteboard/PasteboardReader.h"

#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

const PasteboardReader kReader(ThumbnailMaker(256));
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());

QByteArray fixture(const char* name)
{
    return TestSupport::readFile(STIKTO_TEST_FIXTURES + QStringLiteral("/") + QLatin1String(name));
}

std::optional<CapturedClip> capture(const Representations& representations,
                                    const std::optional<SourceApp>& source = std::nullopt,
                                    const CaptureConfig& config = CaptureConfig::defaultConfig())
{
    return kReader.makeClip(RawPasteboard{1, representations, source, std::nullopt}, config, kNow);
}

QByteArray fileURL(const QString& path)
{
    return QUrl::fromLocalFile(path).toEncoded();
}

TEST(PasteboardReaderTests, RefusedAndEmptyWrites)
{
    Representations many;
    for (int i = 0; i < 10; ++i)
        many.append({QStringLiteral("public.type-%1").arg(i), "x"});
    many.insert(4, {UTI::concealed, ""});
    many.append({UTI::plainText, "secret"});
    EXPECT_FALSE(capture(many));
    EXPECT_FALSE(capture({{UTI::source, "org.example.Editor"}}));
    EXPECT_FALSE(capture({}));

    CaptureConfig blocked;
    blocked.blacklist = {QStringLiteral("org.example.Vault")};
    EXPECT_FALSE(capture({{UTI::plainText, "pw"}}, SourceApp{"org.example.Vault", "Vault"}, blocked));
    EXPECT_TRUE(capture({{UTI::plainText, "pw"}}, SourceApp{"org.example.Editor", "Editor"}, blocked));
}

TEST(PasteboardReaderTests, ACapturedTextClip)
{
    const SourceApp editor{"org.example.Editor", "Editor"};
    const auto clip = capture({{UTI::source, "org.example.Editor"},
                               {UTI::plainText, "  first line\r\n\tsecond  line \n"},
                               {"org.example.private", "12345"}},
                              editor);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->kind, ClipKind::text);
    EXPECT_EQ(clip->subkind, ClipSubkind::none);
    EXPECT_EQ(clip->plainText, QStringLiteral("  first line\r\n\tsecond  line \n"));
    EXPECT_EQ(clip->preview, QStringLiteral("first line") + TitleHeuristic::lineBreakSymbol + "second line");
    EXPECT_EQ(clip->contentHash, ContentHash::text(u"first line\n\tsecond  line"));
    EXPECT_EQ(clip->representations.size(), 2);  // the source marker is dropped
    EXPECT_EQ(clip->totalBytes, 29 + 5);
    EXPECT_EQ(clip->source, editor);
    EXPECT_EQ(clip->capturedAt, kNow);
    EXPECT_FALSE(clip->thumbnailPNG);
}

TEST(PasteboardReaderTests, DerivedTextPrefersColours)
{
    // A colour in plain text next to HTML: the trimmed colour text.
    const auto red = capture({{UTI::plainText, "  #ff0000  "}, {UTI::html, "<span>#ff0000</span>"}});
    ASSERT_TRUE(red);
    EXPECT_EQ(red->plainText, QStringLiteral("#ff0000"));
    EXPECT_EQ(red->kind, ClipKind::html);
    EXPECT_EQ(red->subkind, ClipSubkind::color);

    for (const bool colourFirst : {false, true}) {
        Representations reps{{UTI::plainText, "Some prose about paint."}, {UTI::plainText, "rgb(1, 2, 3)"}};
        if (colourFirst)
            std::swap(reps[0], reps[1]);
        EXPECT_EQ(PasteboardReader::derivePlainText(reps), QStringLiteral("rgb(1, 2, 3)"));
    }
    // The colour chooser looks at HTML too, and hsl() beats #hex.
    EXPECT_EQ(PasteboardReader::derivePlainText({{UTI::plainText, "#abc"}, {UTI::html, "<b>hsl(1, 2%, 3%)</b>"}}),
              QStringLiteral("hsl(1, 2%, 3%)"));
    // Invalid UTF-8 with valid UTF-16: the most preferred type decides, so nothing…
    const QByteArray utf16 = QByteArray("\xFF\xFE") + QByteArray("h\0i\0", 4);
    EXPECT_EQ(PasteboardReader::derivePlainText({{UTI::plainText, "\xC3\x28"}, {UTI::utf16PlainText, utf16}}),
              std::nullopt);
    // …unless one of them looks like a colour.
    const QByteArray utf16Colour = QByteArray("\xFF\xFE") + QByteArray("#\0"
                                                                       "1\0"
                                                                       "2\0"
                                                                       "3\0",
                                                                       8);
    EXPECT_EQ(PasteboardReader::derivePlainText({{UTI::plainText, "\xC3\x28"}, {UTI::utf16PlainText, utf16Colour}}),
              QStringLiteral("#123"));
    // An empty UTF-8 representation gives the empty text and a text clip.
    const auto empty = capture({{UTI::plainText, ""}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->plainText, QString(""));
    EXPECT_EQ(empty->kind, ClipKind::text);
}

TEST(PasteboardReaderTests, TextIsReadFrom8KiBPrefixes)
{
    // 8191 ASCII bytes, then "é" straddles the 8192-byte prefix.
    QByteArray big(8191, 'a');
    big += "\xC3\xA9";
    big += QByteArray(20000, 'b');
    const auto clip = capture({{UTI::plainText, big}});
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->plainText, QString(8191, 'a'));
    // The hash is of the whole data: past 16 KiB, raw.
    EXPECT_EQ(clip->contentHash, ContentHash::textData(big));
    EXPECT_EQ(clip->totalBytes, big.size());

    // UTF-16 cut inside a surrogate pair at the prefix: the rest survives.
    QByteArray wide("\xFF\xFE", 2);
    for (int i = 0; i < 4094; ++i)
        wide += QByteArray("x\0", 2);
    wide += QByteArray("\x3D\xD8\x00\xDE", 4);  // the emoji's halves at bytes 8190…8193
    wide += QByteArray("y\0", 2);
    const auto derived = PasteboardReader::derivePlainText({{UTI::utf16PlainText, wide}});
    EXPECT_EQ(derived, QString(4094, 'x'));
}

TEST(PasteboardReaderTests, HtmlOfficeSuitesAndLabels)
{
    // Markup alone, from a word processor: tags, comments and entities go.
    EXPECT_EQ(PasteboardReader::derivePlainText({{UTI::html, fixture("LibreOfficeWriter.html")}}),
              QStringLiteral("Quarterly results & outlook Caf&eacute; <draft> \"v2\" 'final'"));

    const QByteArray docs = fixture("GoogleDocs.html");
    const auto docsOnly = capture({{UTI::html, docs}});
    ASSERT_TRUE(docsOnly);
    EXPECT_EQ(docsOnly->kind, ClipKind::html);
    EXPECT_EQ(docsOnly->plainText, QStringLiteral("Hello team, see you at ten."));
    EXPECT_EQ(docsOnly->preview, QString::fromUtf8("Google Docs \u00B7 Hello team, see you at ten."));

    const auto docsWithText = capture({{UTI::html, docs}, {UTI::plainText, "Hello team,\n\nsee you at ten."}});
    ASSERT_TRUE(docsWithText);
    EXPECT_EQ(docsWithText->preview, QString::fromUtf8("Google Docs \u00B7 Hello team,") +
                                         TitleHeuristic::lineBreakSymbol + "see you at ten.");
    EXPECT_EQ(docsWithText->contentHash, ContentHash::text(u"Hello team,\n\nsee you at ten."));

    const auto figmaAndDocs = capture({{UTI::html, docs + "<span>(figma)</span>"}, {UTI::plainText, "Greeting"}});
    EXPECT_EQ(figmaAndDocs->preview, QString::fromUtf8("Figma \u00B7 Greeting"));
    // Figma's markup holds only encoded buffers inside comments: the label alone.
    const auto figma = capture({{UTI::html, fixture("Figma.html")}});
    ASSERT_TRUE(figma);
    EXPECT_EQ(figma->plainText, std::nullopt);
    EXPECT_EQ(figma->preview, QStringLiteral("Figma"));

    const auto sheets = capture({{UTI::html, fixture("GoogleSheets.html")}});
    ASSERT_TRUE(sheets);
    EXPECT_EQ(sheets->plainText, QStringLiteral("Region Total North 1,204"));
    EXPECT_EQ(sheets->preview, QString::fromUtf8("Google Sheets \u00B7 Region Total North 1,204"));

    // A label only searches the first 4 KiB.
    const auto late = capture({{UTI::html, QByteArray(5000, ' ') + "docs-internal-guid-1"}, {UTI::plainText, "Hi"}});
    EXPECT_EQ(late->preview, QStringLiteral("Hi"));
    // White space only: an empty title after the label.
    EXPECT_EQ(PasteboardReader::preview(ClipKind::html, QStringLiteral(" \n "), {{UTI::html, docs}}, std::nullopt),
              QString::fromUtf8("Google Docs \u00B7 "));
    EXPECT_EQ(PasteboardReader::preview(ClipKind::text, QStringLiteral(" \n "), {}, std::nullopt), QString());
}

TEST(PasteboardReaderTests, HtmlCutInsideATag)
{
    QByteArray html = "<html><body><p>  The   paragraph\n\n text  </p>";
    html += QByteArray(16384 - html.size() - 6, ' ');
    html += "<span style=\"color: red\">never</span>";  // cut after "<span "
    ASSERT_GT(html.size(), 16384);
    EXPECT_EQ(PasteboardReader::derivePlainText({{UTI::html, html}}), QStringLiteral("The paragraph text"));
    EXPECT_EQ(PasteboardReader::strippedHTML("a<!-- open comment"), QStringLiteral("a"));
    EXPECT_EQ(PasteboardReader::strippedHTML("&amp;lt;x&gt; &#39;q&#39;&nbsp;&quot;"), QStringLiteral("<x> 'q' \""));
}

TEST(PasteboardReaderTests, ImagesAndFallbackPreviews)
{
    const auto image =
        capture({{UTI::png, TestSupport::filledPng({640, 480}, Qt::darkCyan)}, {UTI::fileURL, fileURL("/tmp/x.png")}});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind, ClipKind::image);
    EXPECT_EQ(image->preview, QString::fromUtf8("640 \u00D7 480"));
    EXPECT_EQ(image->contentHash, ContentHash::image(TestSupport::filledPng({640, 480}, Qt::darkCyan)));
    ASSERT_TRUE(image->thumbnailPNG);
    EXPECT_EQ(QImage::fromData(*image->thumbnailPNG).size(), QSize(256, 192));

    const auto broken = capture({{UTI::tiff, "not really a tiff"}});
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->preview, QStringLiteral("Image"));
    EXPECT_FALSE(broken->thumbnailPNG);

    EXPECT_EQ(capture({{UTI::color, "archived"}})->preview, QStringLiteral("Color"));
    EXPECT_EQ(capture({{"org.example.private", "x"}})->preview, QStringLiteral("Clip"));
    EXPECT_EQ(capture({{"org.example.private", "x"}}, SourceApp{std::nullopt, "Sketchbook"})->preview,
              QStringLiteral("Sketchbook"));
    const auto other = capture({{"org.example.private", "x"}, {"org.example.more", "yz"}});
    EXPECT_EQ(other->kind, ClipKind::other);
    EXPECT_EQ(other->contentHash, ContentHash::representations(other->representations));
}

TEST(PasteboardReaderTests, EveryFileURLForm)
{
    QTemporaryDir dir;
    const QString report = dir.filePath("Quarterly report.pdf");
    const QString photo = dir.filePath("été photo.JPG");
    ASSERT_TRUE(TestSupport::writeFile(report, "%PDF-1.4"));
    ASSERT_TRUE(TestSupport::writeFile(photo, "jpeg"));

    const QString code = QStringLiteral(
        "import plistlib, base64, sys\n"
        "paths = sys.argv[1:]\n"
        "print(base64.b64encode(plistlib.dumps(paths, fmt=plistlib.FMT_BINARY)).decode())\n"
        "print(base64.b64encode(plistlib.dumps(paths[:1], fmt=plistlib.FMT_XML)).decode())\n"
        "print(base64.b64encode(plistlib.dumps(['file://' + paths[0].replace(' ', '%20'), ''])).decode())\n");
    const auto python = TestSupport::run(QStringLiteral("python3"), {QStringLiteral("-c"), code, report, photo},
                                         TestSupport::helperTimeoutMs);
    ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
    const QList<QByteArray> lines = python.out.split('\n');
    const QByteArray binaryList = QByteArray::fromBase64(lines[0]);
    const QByteArray xmlList = QByteArray::fromBase64(lines[1]);
    const QByteArray appleURL = QByteArray::fromBase64(lines[2]);
    ASSERT_TRUE(binaryList.startsWith("bplist00"));

    struct Case {
        const char* name;
        Representations representations;
        QStringList paths;
        ClipSubkind subkind;
    };
    const QList<Case> cases{
        {"file URL", {{UTI::fileURL, fileURL(report)}}, {report}, ClipSubkind::documentFile},
        {"two file URLs",
         {{UTI::fileURL, fileURL(photo)}, {UTI::fileURL, fileURL(report)}},
         {photo, report},
         ClipSubkind::none},
        {"binary file-name list", {{UTI::filenamesPboardType, binaryList}}, {report, photo}, ClipSubkind::none},
        {"XML file-name list", {{UTI::filenamesPboardType, xmlList}}, {report}, ClipSubkind::documentFile},
        {"legacy URL type", {{UTI::appleURLPboardType, appleURL}}, {report}, ClipSubkind::documentFile},
        {"furl flavour", {{UTI::furlPboardType, fileURL(photo)}}, {photo}, ClipSubkind::imageFile},
        {"dynamic type",
         {{"dyn.ah62d4rv4gu8yc6durvwwa3xmrvw1gkdusm1044pxqyuha2pxsvw0e55bsmwca7d3sbwu",
           "\x02\x00" + fileURL(photo) + QByteArray(1, '\0')}},
         {photo},
         ClipSubkind::imageFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = capture(c.representations);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->kind, ClipKind::fileURL);
        EXPECT_EQ(clip->subkind, c.subkind);
        EXPECT_EQ(clip->contentHash, ContentHash::fileURLs(c.paths));
        EXPECT_EQ(clip->preview, QFileInfo(c.paths.first()).fileName());
        EXPECT_FALSE(clip->thumbnailPNG);
    }
    // A legacy flavour naming no existing file leaves the clip of kind other.
    const auto missing = capture({{UTI::furlPboardType, fileURL(dir.filePath("gone.txt"))}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->kind, ClipKind::other);
    EXPECT_EQ(missing->preview, QStringLiteral("Clip"));
    // A file URL that yields no path: "File".
    EXPECT_EQ(capture({{UTI::fileURL, "garbage"}})->preview, QStringLiteral("File"));
}

TEST(PasteboardReaderTests, VideoFilesGetAFirstFrame)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath("clip.mp4");
    const auto made = TestSupport::run(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "0.5",
                                        "-pix_fmt", "yuv420p", "-c:v", "libx264", movie},
                                       60000);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const auto one = capture({{UTI::fileURL, fileURL(movie)}});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->subkind, ClipSubkind::videoFile);
    ASSERT_TRUE(one->thumbnailPNG);
    EXPECT_EQ(QImage::fromData(*one->thumbnailPNG).size(), QSize(256, 192));

    const QString second = dir.filePath("other.mov");
    ASSERT_TRUE(QFile::copy(movie, second));
    const auto two = capture({{UTI::fileURL, fileURL(movie)}, {UTI::fileURL, fileURL(second)}});
    ASSERT_TRUE(two);
    EXPECT_EQ(two->subkind, ClipSubkind::none);
    EXPECT_FALSE(two->thumbnailPNG);

    // A FIFO named like a movie: classified, never opened, no wait for a writer.
    const QString fifo = dir.filePath("stream.mp4");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    const auto pipe = capture({{UTI::fileURL, fileURL(fifo)}});
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->subkind, ClipSubkind::videoFile);
    EXPECT_FALSE(pipe->thumbnailPNG);
    EXPECT_LT(timer.elapsed(), 2000);
}

}  // namespace
