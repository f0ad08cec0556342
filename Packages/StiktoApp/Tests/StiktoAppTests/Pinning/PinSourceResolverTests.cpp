// What each kind of input becomes: files by their extension and content,
// clipboards by the order of their content, typed text and web addresses, and
// files that are no regular files, which are never opened.
#include "NebrikCore/Models/UTI.h"
#include "Scenarios/StalledShare.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QImage>
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace StiktoApp {
namespace {

using namespace NebrikShared;
using Kind = PinnedContentPayload::Kind;
using TestSupport::PrintTo;
namespace UTI = NebrikCore::UTI;

QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"#3060c0\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// A binary portable bitmap: an image type outside the shared resolver's set.
QByteArray pbm(int width, int height)
{
    QByteArray out = QStringLiteral("P4\n%1 %2\n").arg(width).arg(height).toLatin1();
    out.append(QByteArray(qsizetype((width + 7) / 8) * height, '\x55'));
    return out;
}

QByteArray png(int width, int height)
{
    return TestSupport::filledPng({width, height}, Qt::red);
}

struct FileCase {
    const char* name;
    QString fileName;
    QByteArray content;
    Kind kind;
    // For text: whether it is code.
    bool isCode = false;
    // For images: the pixel size.
    QSize pixels = {};
};

class PinSourceResolverFiles : public ::testing::TestWithParam<FileCase> {
protected:
    TestSupport::ScopedHome home;
};

TEST_P(PinSourceResolverFiles, ResolvesByExtensionAndContent)
{
    const FileCase& c = GetParam();
    const QString path = home.path() + u'/' + c.fileName;
    ASSERT_TRUE(TestSupport::writeFile(path, c.content));
    const std::optional<PinnedContentPayload> payload = PinSourceResolver::payloadForFile(path);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->kind(), c.kind);
    if (const auto* text = payload->get<PinnedTextPayload>()) {
        EXPECT_EQ(text->isCode, c.isCode);
        EXPECT_EQ(text->title, c.fileName);
        EXPECT_EQ(text->text, QString::fromUtf8(c.content)) << "the text is kept untrimmed";
    }
    if (const auto* image = payload->get<PinnedImagePayload>()) {
        EXPECT_EQ(image->image.size(), c.pixels);
        EXPECT_EQ(image->title, c.fileName);
        EXPECT_EQ(image->source, PinnedImagePayload::Source(PinnedImagePayload::ImageFile{path}));
        EXPECT_EQ(QImage::fromData(image->data).size(), image->image.size());
    }
    if (const auto* file = payload->get<PinnedFilePayload>()) {
        EXPECT_EQ(file->path, path);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, PinSourceResolverFiles,
    ::testing::Values(
        FileCase{.name = "keynote", .fileName = "talk.key", .content = "PK", .kind = Kind::document},
        FileCase{.name = "html", .fileName = "page.html", .content = "<p>x</p>", .kind = Kind::document},
        FileCase{.name = "rtfIsADocumentNeverText",
                 .fileName = "letter.rtf",
                 .content = "{\\rtf1 hi}",
                 .kind = Kind::document},
        FileCase{.name = "cssColourStaysCode",
                 .fileName = "colour.css",
                 .content = "#ff0000",
                 .kind = Kind::text,
                 .isCode = true},
        FileCase{.name = "txtColourBecomesColour", .fileName = "colour.txt", .content = "#ff0000", .kind = Kind::color},
        FileCase{.name = "json", .fileName = "data.json", .content = "{\"a\": 1}", .kind = Kind::text, .isCode = true},
        FileCase{.name = "markdown",
                 .fileName = "notes.md",
                 .content = "# Title\nsome words\n",
                 .kind = Kind::text,
                 .isCode = false},
        FileCase{.name = "csv", .fileName = "table.csv", .content = "a,b\n1,2\n", .kind = Kind::text, .isCode = false},
        FileCase{.name = "subtitlesAreNeverCode",
                 .fileName = "film.srt",
                 .content = "1\n00:00:01,000 --> 00:00:02,000\nHello\n",
                 .kind = Kind::text,
                 .isCode = false},
        FileCase{.name = "sourceNameWithSpaceJudgedByContent",
                 .fileName = "my notes.py",
                 .content = "Dear diary, today was fine.\n",
                 .kind = Kind::text,
                 .isCode = false},
        FileCase{.name = "sourceAtTheLimit",
                 .fileName = "big.swift",
                 .content = QByteArray(262144, 'a'),
                 .kind = Kind::text,
                 .isCode = true},
        FileCase{.name = "sourceOverTheLimit",
                 .fileName = "huge.swift",
                 .content = QByteArray(262145, 'a'),
                 .kind = Kind::file},
        FileCase{.name = "emptySource", .fileName = "empty.swift", .content = "", .kind = Kind::file},
        FileCase{.name = "blankSource", .fileName = "blank.swift", .content = "\n   \n\t\n", .kind = Kind::file},
        FileCase{.name = "svgRasterisedAtTwice",
                 .fileName = "shape.svg",
                 .content = svg(100, 50),
                 .kind = Kind::image,
                 .isCode = false,
                 .pixels = {200, 100}},
        FileCase{.name = "wideImageCapped",
                 .fileName = "wide.pbm",
                 .content = pbm(9000, 300),
                 .kind = Kind::image,
                 .isCode = false,
                 .pixels = {8192, 273}},
        FileCase{.name = "pngThroughTheSharedResolver",
                 .fileName = "red.png",
                 .content = png(40, 30),
                 .kind = Kind::image,
                 .isCode = false,
                 .pixels = {40, 30}},
        FileCase{.name = "pdf", .fileName = "paper.pdf", .content = "%PDF-1.4", .kind = Kind::pdf},
        FileCase{.name = "unknown", .fileName = "thing.xyz", .content = "??", .kind = Kind::file}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PinSourceResolver, AMissingFileGivesNothing)
{
    TestSupport::ScopedHome home;
    EXPECT_FALSE(PinSourceResolver::payloadForFile(home.path() + QStringLiteral("/gone.txt")));
}

TEST(PinSourceResolver, AFifoNamedLikeContentIsNeverOpenedNorPinned)
{
    TestSupport::ScopedHome home;
    for (const char* name : {"x.png", "x.txt", "x.py", "x.svg", "x.pdf", "x.mp4"}) {
        const QString path = home.path() + u'/' + name;
        ASSERT_TRUE(TestSupport::makeFifo(path));
        std::optional<PinnedContentPayload> payload;
        EXPECT_TRUE(TestSupport::finishesWithoutBlocking(path, [&] {
            payload = PinSourceResolver::payloadForFile(path);
        })) << name;
        EXPECT_FALSE(payload) << name;
    }
}

TEST(PinSourceResolver, DevicesSocketsAndKernelFilesAreNeverPinnedWhileAFolderIs)
{
    TestSupport::ScopedHome home;
    const QString socketPath = home.path() + QStringLiteral("/listening.sock");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const QString& path :
         {QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), QStringLiteral("/proc/self/mem"),
          QStringLiteral("/proc/self/status"), QStringLiteral("/proc/self"), QStringLiteral("/sys/kernel"), socketPath})
        EXPECT_FALSE(PinSourceResolver::payloadForFile(path)) << path.toStdString();

    const std::optional<PinnedContentPayload> folder = PinSourceResolver::payloadForFile(home.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->kind(), Kind::file);
    ::close(socket);
}

NebrikCore::Representation fileURL(const QString& path)
{
    return {UTI::fileURL, QUrl::fromLocalFile(path).toEncoded()};
}

// A drop's files are judged on the event loop: a file whose stat never
// answers (a hard mount whose server went away) is judged within the looks'
// bound, and taken, to wait in its turn; files that are plainly not there or
// never opened are still refused.
TEST(PinSourceResolver, AFileWhoseStatNeverAnswersMayGivePayloadsWithinTheBound)
{
    TestSupport::ScopedHome home;
    auto share = std::make_unique<StiktoScenarios::StalledShare>(home.path() + QStringLiteral("/share"));
    if (!share->isMounted())
        GTEST_SKIP() << "mounting the stand-in share needs root and /dev/fuse";
    const QString gone = home.path() + QStringLiteral("/gone.txt");
    std::promise<std::pair<bool, bool>> judged;
    std::future<std::pair<bool, bool>> answer = judged.get_future();
    // On a thread of its own, so that a judgement stuck in the stat fails
    // this test rather than holding it; it ends once the share goes.
    std::thread judging([&, unanswered = share->unansweredPath()] {
        judged.set_value({PinSourceResolver::mayGivePayloads({fileURL(gone), fileURL(unanswered)}),
                          PinSourceResolver::mayGivePayloads(
                              {fileURL(gone + QStringLiteral(".too")), fileURL(QStringLiteral("/dev/zero"))})});
    });
    const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the look at a file that does not answer held its caller";
    if (answered) {
        const auto [stalled, refused] = answer.get();
        EXPECT_TRUE(stalled);
        EXPECT_FALSE(refused);
    }
    share.reset();
    judging.join();
}

TEST(PinSourceResolver, APasteboardIsDecidedByTheFirstContentThatApplies)
{
    TestSupport::ScopedHome home;
    const QString notes = home.path() + QStringLiteral("/notes.txt");
    ASSERT_TRUE(TestSupport::writeFile(notes, "remember the milk"));
    const QString gone = home.path() + QStringLiteral("/gone.txt");
    const QByteArray red16{"\xff\xff\x00\x00\x00\x00\xff\xff", 8};

    struct Case {
        const char* name;
        NebrikCore::Representations content;
        QList<Kind> kinds;
    };
    const QList<Case> cases{
        {"a copied file, never its name or icon",
         {fileURL(notes), {UTI::plainText, "notes.txt"}, {UTI::png, png(16, 16)}},
         {Kind::text}},
        {"a missing file, and the text beside it is not used", {fileURL(gone), {UTI::plainText, "gone.txt"}}, {}},
        {"two files, one missing", {fileURL(notes), fileURL(gone)}, {Kind::text}},
        {"a colour object", {{UTI::color, red16}, {UTI::plainText, "hello"}}, {Kind::color}},
        {"colours in the text", {{UTI::plainText, "#ff0000, rgb(0, 255, 0)"}}, {Kind::color}},
        // What xclip and most X programs offer: text/plain without a charset.
        {"colours in generic text", {{UTI::text, "#ff0000"}}, {Kind::color}},
        {"plain text", {{UTI::plainText, "hello there"}}, {Kind::text}},
        {"an image", {{UTI::png, png(16, 16)}}, {Kind::image}},
        {"nothing", {}, {}},
        {"empty text", {{UTI::plainText, ""}}, {}},
        {"only white space and newlines", {{UTI::plainText, " \t\r\n "}}, {}},
        {"only wide white space", {{UTI::plainText, "\xe3\x80\x80\xc2\xa0\xe2\x80\xa8"}}, {}},
        {"white space offered as generic text", {{UTI::text, "   "}}, {}},
        {"white space around a word", {{UTI::plainText, "  a  "}}, {Kind::text}},
    };
    for (const Case& c : cases) {
        QList<Kind> kinds;
        for (const PinnedContentPayload& payload : PinSourceResolver::payloads(c.content))
            kinds << payload.kind();
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
    const QList<PinnedContentPayload> colours =
        PinSourceResolver::payloads(NebrikCore::Representations{{UTI::plainText, "#ff0000, rgb(0, 255, 0)"}});
    ASSERT_EQ(colours.size(), 1);
    EXPECT_EQ(colours[0].get<PinnedColorPayload>()->colors.size(), 2);
}

// The clipboard history reads a text's first 8 KiB; a pin takes all of it, up
// to the bound of a text offered to pin, and a text cut there says so.
TEST(PinSourceResolver, AnOfferedTextIsPinnedWholeUpToTheBoundItsStickerNames)
{
    const auto lines = [](qsizetype characters, QChar each) {
        QString text;
        for (qsizetype i = 0; i < characters; ++i)
            text += (i % 80 == 79) ? QChar(u'\n') : each;
        return text;
    };
    const QString ascii = lines(100000, u'x');
    const QString accented = lines(100000, QChar(0xE9));
    QByteArray utf16;
    for (const QChar c : accented)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QByteArray long8 = lines(300000, u'y').toUtf8();
    // One byte, then characters of two: the bound falls on a character's second byte.
    const QByteArray longAccented = "a" + QString(150000, QChar(0xE9)).toUtf8();

    struct Case {
        const char* name;
        NebrikCore::Representations content;
        QString text;
        std::optional<qint64> cutAt;
    };
    const QList<Case> cases{
        {"100,000 characters as xclip offers them", {{UTI::text, ascii.toUtf8()}}, ascii, std::nullopt},
        {"100,000 characters of two bytes each", {{UTI::plainText, accented.toUtf8()}}, accented, std::nullopt},
        {"100,000 characters as UTF-16 alone", {{UTI::utf16PlainText, utf16}}, accented, std::nullopt},
        {"exactly the bound",
         {{UTI::plainText, long8.left(262144)}},
         QString::fromUtf8(long8.left(262144)),
         std::nullopt},
        {"one byte past the bound",
         {{UTI::plainText, long8.left(262145)}},
         QString::fromUtf8(long8.left(262144)),
         262144},
        {"300,000 bytes", {{UTI::text, long8}}, QString::fromUtf8(long8.left(262144)), 262144},
        // The bound falls inside a character: the cut keeps whole characters.
        {"cut inside a character",
         {{UTI::plainText, longAccented}},
         QString::fromUtf8(longAccented.left(262143)),
         262144},
        // A UTF-16 offer cut, the UTF-8 offer of the same content whole: what
        // is pinned is whole and says nothing of a cut.
        {"another offer cut",
         {{UTI::plainText, accented.toUtf8()},
          {UTI::utf16PlainText, QByteArray(reinterpret_cast<const char*>(accented.utf16()), accented.size() * 2) +
                                    QByteArray(600 * 1024, 'a')}},
         accented,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const QList<PinnedContentPayload> pinned = PinSourceResolver::boundedPayloads(c.content);
        ASSERT_EQ(pinned.size(), 1) << c.name;
        const PinnedTextPayload* text = pinned[0].get<PinnedTextPayload>();
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->text.size(), c.text.size()) << c.name;
        EXPECT_TRUE(text->text == c.text) << c.name;
        EXPECT_EQ(text->cutAtBytes, c.cutAt) << c.name;
    }
}

TEST(PinSourceResolver, TypedTextBecomesALinkOnlyForAWebAddress)
{
    struct Case {
        const char* name;
        QString typed;
        std::optional<QString> link;  // the link's URL; none: pinned as text
    };
    const QList<Case> cases{
        {"bare host", "example.com", "https://example.com"},
        // Scheme and host compare without case; the URL keeps them lower-cased.
        {"scheme in capitals", "HTTP://Example.com/a?b=1", "http://example.com/a?b=1"},
        {"surrounding blanks", "  https://example.com/x \n", "https://example.com/x"},
        {"another scheme", "ftp://example.com", std::nullopt},
        {"scheme without host", "http:word", std::nullopt},
        {"no dot", "localhost", std::nullopt},
        {"leading dot", ".example.com", std::nullopt},
        {"trailing dot", "example.com.", std::nullopt},
        {"host and port read as a scheme", "example.com:8080", std::nullopt},
        {"a space", "see example.com", std::nullopt},
        {"a line break", "example.com\nexample.org", std::nullopt},
        // No browser takes a longer address: a blob that long is text.
        {"as long as an address may be", "example.com/" + QString(PinSourceResolver::maxWebURLLength - 12, u'a'),
         "https://example.com/" + QString(PinSourceResolver::maxWebURLLength - 12, u'a')},
        {"longer than any address", "example.com/" + QString(PinSourceResolver::maxWebURLLength - 11, u'a'),
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto payload = PinSourceResolver::payloadForTypedText(c.typed, QStringLiteral("Note"));
        ASSERT_TRUE(payload) << c.name;
        if (c.link) {
            ASSERT_EQ(payload->kind(), Kind::link) << c.name;
            EXPECT_EQ(payload->get<PinnedLinkPayload>()->url.toString(), *c.link) << c.name;
            EXPECT_EQ(payload->get<PinnedLinkPayload>()->text, c.typed.trimmed()) << c.name;
        } else {
            ASSERT_EQ(payload->kind(), Kind::text) << c.name;
            EXPECT_EQ(payload->get<PinnedTextPayload>()->text, c.typed) << c.name;
        }
    }
    EXPECT_FALSE(PinSourceResolver::payloadForTypedText(QStringLiteral(" \t\n "), QStringLiteral("Note")));
}

TEST(PinSourceResolver, ContentMarkedConcealedOrTransientIsRecognised)
{
    struct Case {
        const char* name;
        NebrikCore::Representations content;
        bool concealed;
    };
    const QList<Case> cases{
        {.name = "password manager's hint",
         .content = {{UTI::plainText, "pw"}, {UTI::concealed, "secret"}},
         .concealed = true},
        {.name = "transient", .content = {{UTI::plainText, "code"}, {UTI::transient, ""}}, .concealed = true},
        {.name = "an older password manager's type",
         .content = {{UTI::plainText, "pw"}, {"com.agilebits.onepassword", ""}},
         .concealed = true},
        {.name = "generated, not secret",
         .content = {{UTI::plainText, "x"}, {UTI::autoGenerated, ""}},
         .concealed = false},
        {.name = "plain", .content = {{UTI::plainText, "x"}}, .concealed = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PinSourceResolver::isConcealed(c.content), c.concealed) << c.name;
}

}  // namespace
}  // namespace StiktoApp
