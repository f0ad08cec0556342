// The rows of the sticker list made from snapshots: kind, title, excerpt, path,
// haystack and swatches per content; zoom and opacity rounding; the meta line;
// the display name; and the excerpts of texts and web addresses.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/MainWindow/RowExcerpt.h"
#include "StiktoApp/MainWindow/StickerListRow.h"

#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace NebrikShared;
using Kind = StickerListRow::Kind;

namespace {

PinnedStickerSnapshot snapshotOf(PinnedContentPayload payload)
{
    PinnedStickerSnapshot snapshot{QUuid::createUuid(), std::move(payload), QRectF(10, 10, 200, 100), 1, true, {}, {}};
    if (snapshot.payload.get<PinnedTextPayload>())
        snapshot.state.textIsCode = false;
    return snapshot;
}

PinnedStickerSnapshot textSnapshot(const QString& text, const QString& title, bool shownAsCode = false,
                                   bool payloadIsCode = false)
{
    PinnedStickerSnapshot snapshot = snapshotOf(PinnedTextPayload{text, title, payloadIsCode});
    snapshot.state.textIsCode = shownAsCode;
    return snapshot;
}

StickerListRow rowOf(const PinnedStickerSnapshot& snapshot)
{
    return StickerListRow::make(snapshot, [](const QRectF&) { return std::optional<QString>(); });
}

PinnedImagePayload image(PinnedImagePayload::Source source, std::optional<QString> video = std::nullopt)
{
    PinnedImagePayload payload;
    payload.image = QImage(4, 4, QImage::Format_RGB32);
    payload.title = QStringLiteral("Shot");
    payload.source = std::move(source);
    payload.videoPath = std::move(video);
    return payload;
}

TEST(StickerListRowTest, EachContentGivesItsKindTitlePathAndExcerpt)
{
    const PinnedColorPayload named{{PinnedColor(1, 0, 0, 1, QStringLiteral("Brand")), PinnedColor(0, 0, 1, 1),
                                    PinnedColor(0, 1, 0, 1, QStringLiteral("Go"))}};
    const struct {
        const char* name;
        PinnedStickerSnapshot snapshot;
        Kind kind;
        QString title;
        std::optional<QString> path;
        std::optional<QString> excerpt;
    } cases[] = {
        {.name = "pasted image",
         .snapshot = snapshotOf(image(PinnedImagePayload::ImageData{})),
         .kind = Kind::image,
         .title = "Shot",
         .path = {},
         .excerpt = {}},
        {.name = "image from a file",
         .snapshot = snapshotOf(image(PinnedImagePayload::ImageFile{"/p/shot.png"})),
         .kind = Kind::image,
         .title = "Shot",
         .path = "/p/shot.png",
         .excerpt = {}},
        {.name = "video",
         .snapshot = snapshotOf(image(PinnedImagePayload::ImageFile{"/p/clip.png"}, QStringLiteral("/p/clip.mp4"))),
         .kind = Kind::video,
         .title = "Shot",
         .path = "/p/clip.mp4",
         .excerpt = {}},
        {.name = "note: title is the first non-blank line, trimmed",
         .snapshot = textSnapshot(QStringLiteral("\n \t\n  Hello \u2003\r\nTwo\u2028 Three\rFour\n\nFive"),
                                  QStringLiteral("Hello")),
         .kind = Kind::text,
         .title = "Hello",
         .path = {},
         .excerpt = "Two  Three  Four"},
        {.name = "text from a file keeps its title",
         .snapshot = textSnapshot(QStringLiteral("\n\nfirst\nsecond"), "notes.txt"),
         .kind = Kind::text,
         .title = "notes.txt",
         .path = {},
         .excerpt = "first  second"},
        {.name = "blank note",
         .snapshot = textSnapshot(QStringLiteral(" \n\t\u00A0\n"), QString()),
         .kind = Kind::text,
         .title = "Note",
         .path = {},
         .excerpt = {}},
        {.name = "shown as code though the payload was not",
         .snapshot = textSnapshot("x = 1", "x", true, false),
         .kind = Kind::code,
         .title = "x = 1",
         .path = {},
         .excerpt = {}},
        {.name = "shown as text though the payload was code",
         .snapshot = textSnapshot("x = 1", "x", false, true),
         .kind = Kind::text,
         .title = "x = 1",
         .path = {},
         .excerpt = {}},
        {.name = "file",
         .snapshot = snapshotOf(PinnedFilePayload{"/d/Report.key"}),
         .kind = Kind::file,
         .title = "Report.key",
         .path = "/d/Report.key",
         .excerpt = {}},
        // A folder is pinned as a file card.
        {.name = "folder",
         .snapshot = snapshotOf(PinnedFilePayload{"/tmp"}),
         .kind = Kind::folder,
         .title = "tmp",
         .path = "/tmp",
         .excerpt = {}},
        {.name = "pdf",
         .snapshot = snapshotOf(PinnedPDFPayload{"/d/a.pdf"}),
         .kind = Kind::pdf,
         .title = "a.pdf",
         .path = "/d/a.pdf",
         .excerpt = {}},
        {.name = "audio",
         .snapshot = snapshotOf(PinnedAudioPayload{"/d/a.m4a"}),
         .kind = Kind::audio,
         .title = "a.m4a",
         .path = "/d/a.m4a",
         .excerpt = {}},
        {.name = "document",
         .snapshot = snapshotOf(PinnedDocumentPayload{"/d/a.docx"}),
         .kind = Kind::document,
         .title = "a.docx",
         .path = "/d/a.docx",
         .excerpt = {}},
        {.name = "link",
         .snapshot = snapshotOf(PinnedLinkPayload{QUrl("https://user@Example.com:8080/a/b?q=1#top"), "x"}),
         .kind = Kind::web,
         .title = "example.com",
         .path = {},
         .excerpt = "example.com/a/b?q=1"},
        {.name = "colours, one unnamed",
         .snapshot = snapshotOf(named),
         .kind = Kind::color,
         .title = named.title(),
         .path = {},
         .excerpt = "Brand \u00B7 Go"},
        {.name = "colours without names",
         .snapshot = snapshotOf(PinnedColorPayload{{PinnedColor(0, 0, 0, 1)}}),
         .kind = Kind::color,
         .title = "#000000",
         .path = {},
         .excerpt = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StickerListRow row = rowOf(c.snapshot);
        EXPECT_EQ(row.id, c.snapshot.id);
        EXPECT_EQ(row.kind, c.kind);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.path, c.path);
        EXPECT_EQ(row.excerpt, c.excerpt);
    }
}

TEST(StickerListRowTest, TheHaystackHoldsTitlesAndTheKindsSearchTextLowerCased)
{
    const PinnedColorPayload colors{{PinnedColor(1, 0, 0, 1, QStringLiteral("Brand")), PinnedColor(0, 0, 0, 1)}};
    const StickerListRow color = rowOf(snapshotOf(colors));
    EXPECT_TRUE(color.haystack.text().contains(QStringLiteral("#ff0000"))) << qPrintable(color.haystack.text());
    EXPECT_TRUE(color.haystack.text().contains(QStringLiteral("brand: rgb(255, 0, 0)")));
    EXPECT_EQ(color.haystack.text(), color.haystack.text().toLower());
    EXPECT_EQ(color.swatches, colors.colors);
    EXPECT_TRUE(rowOf(snapshotOf(PinnedTextPayload{"x", "x", false})).swatches.isEmpty());

    EXPECT_EQ(rowOf(snapshotOf(PinnedFilePayload{"/d/Report.KEY"})).haystack.text(), "report.key\nreport.key\n");

    PinnedStickerSnapshot edited = textSnapshot(QStringLiteral("Old"), QStringLiteral("Old"));
    edited.text = QStringLiteral("New WORDS\nÄrger");
    const StickerListRow text = rowOf(edited);
    EXPECT_EQ(text.title, "New WORDS") << "the text as the sticker now shows it";
    EXPECT_EQ(text.haystack.text(), "new words\nold\nnew words\närger");

    const StickerListRow link = rowOf(snapshotOf(PinnedLinkPayload{QUrl("https://Example.com/Path"), "x"}));
    EXPECT_EQ(link.haystack.text(), "example.com\nexample.com\nhttps://example.com/path");
}

TEST(StickerListRowTest, ZoomAndOpacityRoundHalvesAwayFromZeroAndShowOnlyAwayFromFull)
{
    const struct {
        double scale;
        double opacity;
        std::optional<int> zoom;
        std::optional<int> opacityPercent;
    } cases[] = {
        {.scale = 1.0, .opacity = 1.0, .zoom = {}, .opacityPercent = {}},
        {.scale = 1.125, .opacity = 1.0, .zoom = 113, .opacityPercent = {}},
        {.scale = 0.994, .opacity = 1.0, .zoom = 99, .opacityPercent = {}},
        {.scale = 1.004, .opacity = 0.996, .zoom = {}, .opacityPercent = {}},
        {.scale = 1.006, .opacity = 0.4, .zoom = 101, .opacityPercent = 40},
        {.scale = 0.5, .opacity = 0.005, .zoom = 50, .opacityPercent = 1},
        {.scale = 1.0, .opacity = 0.0, .zoom = {}, .opacityPercent = 0},
        {.scale = qInf(), .opacity = qQNaN(), .zoom = {}, .opacityPercent = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.opacity);
        PinnedStickerSnapshot snapshot = snapshotOf(PinnedFilePayload{"/f"});
        snapshot.state.scale = c.scale;
        snapshot.opacity = c.opacity;
        const StickerListRow row = rowOf(snapshot);
        EXPECT_EQ(row.zoomPercent, c.zoom);
        EXPECT_EQ(row.opacityPercent, c.opacityPercent);
    }
}

TEST(StickerListRowTest, TheMetaLineJoinsWhatIsPresentInItsOrder)
{
    StickerListRow row;
    row.kind = Kind::pdf;
    EXPECT_EQ(row.metaLine(), "PDF");
    row.isVisible = false;
    EXPECT_EQ(row.metaLine(), "PDF \u00B7 Hidden");
    row.screenName = QStringLiteral("DP-2");
    row.zoomPercent = 99;
    row.opacityPercent = 40;
    EXPECT_EQ(row.metaLine(), "PDF \u00B7 DP-2 \u00B7 99% \u00B7 40% opacity \u00B7 Hidden");
    row = rowOf(snapshotOf(PinnedFilePayload{"/tmp"}));
    EXPECT_EQ(row.metaLine(), "Folder");
}

TEST(StickerListRowTest, TheScreenNameNeedsTwoDisplaysAndTheCentreOnOne)
{
    Platform::FixedScreenList one({{QStringLiteral("Main"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1}});
    Platform::FixedScreenList two({{QStringLiteral("Main"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1},
                                   {QStringLiteral("Side"), {1000, 0, 800, 600}, {1000, 0, 800, 600}, 1}});
    EXPECT_EQ(StickerListRow::screenNameFor({100, 100, 50, 50}, one), std::nullopt);
    EXPECT_EQ(StickerListRow::screenNameFor({100, 100, 50, 50}, two), "Main");
    EXPECT_EQ(StickerListRow::screenNameFor({950, 100, 200, 50}, two), "Side") << "the centre decides, not the origin";
    EXPECT_EQ(StickerListRow::screenNameFor({1500, 700, 50, 50}, two), std::nullopt);

    PinnedStickerSnapshot snapshot = snapshotOf(PinnedFilePayload{"/f"});
    snapshot.frame = QRectF(1100, 100, 50, 50);
    EXPECT_EQ(StickerListRow::make(snapshot,
                                   [&](const QRectF& frame) { return StickerListRow::screenNameFor(frame, two); })
                  .screenName,
              "Side");
}

TEST(RowExcerptTest, TextExcerptsTakeThreeLinesAndStopAt160Characters)
{
    const QString five = QStringLiteral("one\n two \n\n\tthree\nfour\nfive");
    EXPECT_EQ(RowExcerpt::forText(five, true), "two  three  four");
    EXPECT_EQ(RowExcerpt::forText(five, false), "one  two  three");
    EXPECT_EQ(RowExcerpt::forText(QStringLiteral("only"), true), std::nullopt);
    EXPECT_EQ(RowExcerpt::forText(QStringLiteral(" \n\t"), false), std::nullopt);

    // 170 user-perceived characters of two code units each: the cut counts characters.
    QString faces;
    for (int i = 0; i < 170; ++i)
        faces += QStringLiteral("e\u0301");
    const auto cut = RowExcerpt::forText(faces, false);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 320);
    EXPECT_EQ(*cut, faces.left(320)) << "nothing appended";

    // Lines of megabytes give the same excerpt and title as short ones.
    const QString huge = QString(2 * 1024 * 1024, u'x') + u'y';
    EXPECT_EQ(RowExcerpt::forText(QString(u"\t " + huge), false), QString(160, u'x'));
    EXPECT_EQ(RowExcerpt::forText(QString(u"title\n" + huge + u"\nz"), true), QString(160, u'x'));
    EXPECT_EQ(RowExcerpt::firstLineTitle(QString(u"\n \n " + huge + u" \nnext")),
              QString(2048, u'x') + u'\u2026' + QString(2047, u'x') + u'y');
    EXPECT_EQ(RowExcerpt::firstLineTitle(u" \t\n\u2029"), std::nullopt);
}

TEST(RowExcerptTest, OnlyTheLinesAskedForAreTaken)
{
    const QString text = QStringLiteral("\n one \n\ntwo\nthree");
    EXPECT_EQ(RowExcerpt::nonBlankLines(text), QStringList({"one", "two", "three"}));
    EXPECT_EQ(RowExcerpt::nonBlankLines(text, 2), QStringList({"one", "two"}));
    EXPECT_EQ(RowExcerpt::nonBlankLines(text, 5), QStringList({"one", "two", "three"}));
    EXPECT_TRUE(RowExcerpt::nonBlankLines(text, 0).isEmpty());

    // Every kind of line break, each deep in a line of characters that are
    // none (a tab, other controls, U+2027 and U+202A beside them): long lines
    // are passed over many units at a time.
    const QString breaks[] = {"\n", "\u000B", "\u000C", "\r", "\r\n", "\u0085", "\u2028", "\u2029"};
    QString lines;
    QStringList expected;
    for (qsizetype i = 0; i < qsizetype(std::size(breaks)); ++i) {
        expected.append(QString(37 + i * 11, QChar(char16_t(u'a' + i))) + QStringLiteral("\t\u0009\u000E\u2027\u202A"));
        lines += QStringLiteral(" ") + expected.last() + breaks[i];
    }
    EXPECT_EQ(RowExcerpt::nonBlankLines(QString(lines + QStringLiteral("end"))), expected + QStringList{"end"});
}

TEST(RowExcerptTest, ATitleOfALongLineKeepsItsStartAndItsEnd)
{
    const qsizetype half = RowExcerpt::maximumTitleLength / 2;
    const QString fits = QString(half, u'a') + QString(half, u'z');
    EXPECT_EQ(RowExcerpt::titleLine(fits), fits);
    const QString longLine = QString(half, u'a') + QString(500000, u'm') + QStringLiteral("Needle") +
                             QString(500000, u'm') + QString(half, u'z');
    EXPECT_EQ(RowExcerpt::titleLine(longLine), QString(half, u'a') + u'\u2026' + QString(half, u'z'));
    // A character of two units across either cut is left out, never split.
    const QString face = QStringLiteral("\U0001F600");
    const QString faces = QString(half - 1, u'a') + face + QString(1000, u'm') + face + QString(half - 1, u'z');
    EXPECT_EQ(RowExcerpt::titleLine(faces), QString(QString(half - 1, u'a') + u'\u2026' + QString(half - 1, u'z')));
    // A sticker of one line of a megabyte is listed under that title, and is
    // still found by what is deep inside it.
    const StickerListRow row = rowOf(textSnapshot(longLine, QStringLiteral("Note")));
    EXPECT_EQ(row.title, RowExcerpt::titleLine(longLine));
    EXPECT_TRUE(row.haystack.text().contains(QStringLiteral("mneedlem")));
}

TEST(RowExcerptTest, ARowReadsNoFurtherIntoATextThanItsBound)
{
    // A note of hundreds of megabytes in one line: its end is never looked
    // for, and its title is its start alone.
    const qsizetype bound = RowExcerpt::readUnits;
    const qsizetype half = RowExcerpt::maximumTitleLength / 2;
    const QString face = QStringLiteral("\U0001F600");
    const struct {
        const char* name;
        QString text;
        std::optional<QString> title;
        QStringList lines;
    } cases[] = {
        {"a line ending just within the bound keeps its start and its end",
         QString(bound - 2, u'x') + QStringLiteral("y\nnext"),
         QString(half, u'x') + u'\u2026' + QString(half - 1, u'x') + u'y',
         {QString(bound - 2, u'x') + u'y'}},
        {"a line running past it is titled by its start",
         QStringLiteral(" \t") + QString(bound, QChar(0)) + QStringLiteral("end"),
         QString(half, QChar(0)) + u'\u2026',
         {QString(bound - 2, QChar(0))}},
        {"a character across the title's cut is left out",
         QString(half - 1, u'a') + face + QString(bound, u'b'),
         QString(half - 1, u'a') + u'\u2026',
         {QString(half - 1, u'a') + face + QString(bound - half - 1, u'b')}},
        {"a line beginning past the bound is not read",
         QString(bound, u' ') + QStringLiteral("\nlate"),
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared whole, printed by size: the lines run to megabytes.
        EXPECT_EQ(RowExcerpt::firstLineTitle(c.text), c.title);
        const QStringList lines = RowExcerpt::nonBlankLines(c.text);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), c.lines[i].size()) << i;
            EXPECT_TRUE(lines[i] == c.lines[i]) << i;
        }
    }
    // The excerpt of a note whose first line runs past the bound: its start.
    EXPECT_EQ(RowExcerpt::forText(QString(bound + 10, u'q'), false), QString(160, u'q'));
}

TEST(RowExcerptTest, WebExcerptsKeepHostPathAndQueryOnly)
{
    const struct {
        QString url;
        std::optional<QString> excerpt;
    } cases[] = {
        {"https://user:pw@example.com:8443/docs/a?x=1&y=2#frag", "example.com/docs/a?x=1&y=2"},
        {"https://example.com", "example.com"},
        {"https://example.com/?", "example.com/?"},
        {"mailto:someone@example.com", "someone@example.com"},
        {"http://", std::nullopt},
        {"", std::nullopt},
        {"http://exa mple.com/ bad", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowExcerpt::forURL(c.url), c.excerpt) << qPrintable(c.url);
}

TEST(RowExcerptTest, ATitleHasAnExtensionOnlyAsAFileNameHasOne)
{
    const struct {
        QString title;
        QString extension;
    } cases[] = {
        {.title = "notes.txt", .extension = "txt"},   {.title = "/a/b/archive.tar.gz", .extension = "gz"},
        {.title = "Hello", .extension = ""},          {.title = ".profile", .extension = ""},
        {.title = "ends with dot.", .extension = ""}, {.title = "Hello. World", .extension = ""},
        {.title = "dir.d/file", .extension = ""},     {.title = "", .extension = ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowExcerpt::pathExtension(c.title), c.extension) << qPrintable(c.title);
}

}  // namespace
