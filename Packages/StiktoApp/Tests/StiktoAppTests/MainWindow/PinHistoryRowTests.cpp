// History rows made from entries (titles, excerpts, thumbnail paths and
// haystacks per record kind), their meta line, and the day sections.
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/MainWindow/HistoryDateFormatter.h"
#include "StiktoApp/MainWindow/PinHistoryRow.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace StiktoApp;
using Kind = StickerListRow::Kind;
using RecordKind = StickerBoardRecord::Kind;

namespace {

PinHistoryEntry entryOf(StickerBoardRecord record,
                        QDateTime lastPinned = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC))
{
    PinHistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.key = QStringLiteral("k");
    entry.record = std::move(record);
    entry.firstPinnedAt = lastPinned;
    entry.lastPinnedAt = lastPinned;
    return entry;
}

StickerBoardRecord record(RecordKind kind, std::optional<QString> title = {}, std::optional<QString> text = {},
                          std::optional<QString> path = {}, std::optional<QString> asset = {})
{
    StickerBoardRecord made;
    made.kind = kind;
    made.title = std::move(title);
    made.text = std::move(text);
    made.path = std::move(path);
    made.asset = std::move(asset);
    return made;
}

StickerBoardRecord link(const QString& url)
{
    StickerBoardRecord made = record(RecordKind::link, QStringLiteral("Ignored title"));
    made.url = url;
    return made;
}

std::optional<QUrl> assets(const QString& name)
{
    if (name.contains(u'/') || name.startsWith(u'.'))
        return std::nullopt;
    return QUrl::fromLocalFile(QStringLiteral("/board/assets/") + name);
}

TEST(PinHistoryRowTest, EachRecordKindGivesItsTitleExcerptAndThumbnailPath)
{
    StickerBoardRecord code = record(RecordKind::text, QString(), QStringLiteral("let x = 1"));
    code.code = true;
    const struct {
        const char* name;
        StickerBoardRecord record;
        Kind kind;
        QString title;
        std::optional<QString> excerpt;
        std::optional<QString> thumbnailPath;
    } cases[] = {
        {"blank note",
         record(RecordKind::text, QStringLiteral("Untitled"), QStringLiteral(" \t\n\r\n ")),
         Kind::text,
         "Note",
         {},
         {}},
        {"note titled by its first line",
         record(RecordKind::text, {}, QStringLiteral("\n  Hello \nTwo\nThree\nFour\nFive")),
         Kind::text,
         "Hello",
         "Two  Three  Four",
         {}},
        {"text from a file",
         record(RecordKind::text, QStringLiteral("notes.txt"), QStringLiteral("one\ntwo")),
         Kind::text,
         "notes.txt",
         "one  two",
         {}},
        {"code", code, Kind::code, "let x = 1", {}, {}},
        {"link with a host", link("https://Example.com/a?b=1"), Kind::web, "example.com", "example.com/a?b=1", {}},
        {"link without a host",
         link("mailto:me@example.com"),
         Kind::web,
         "mailto:me@example.com",
         "me@example.com",
         {}},
        {"link that does not parse", link("http://exa mple"), Kind::web, "http://exa mple", {}, {}},
        {"colours, one named",
         record(RecordKind::color, {}, QStringLiteral("#ff0000\nbrand: #00ff00\n#0000ff")),
         Kind::color,
         "#FF0000 #00FF00 #0000FF",
         "brand",
         {}},
        {"colour text without a colour",
         record(RecordKind::color, {}, QStringLiteral("not a colour")),
         Kind::color,
         "",
         {},
         {}},
        {"image with path and asset",
         record(RecordKind::image, QStringLiteral("Shot"), {}, QStringLiteral("/p/a.png"), QStringLiteral("abc.png")),
         Kind::image,
         "Shot",
         {},
         "/p/a.png"},
        {"image with an asset only",
         record(RecordKind::image, QStringLiteral("Shot"), {}, {}, QStringLiteral("abc.png")),
         Kind::image,
         "Shot",
         {},
         "/board/assets/abc.png"},
        {"asset name the store refuses",
         record(RecordKind::image, {}, {}, {}, QStringLiteral("../x.png")),
         Kind::image,
         "",
         {},
         {}},
        {"untitled file",
         record(RecordKind::file, {}, {}, QStringLiteral("/d/Report.key")),
         Kind::file,
         "Report.key",
         {},
         "/d/Report.key"},
        {"video",
         record(RecordKind::video, QStringLiteral("Clip"), {}, QStringLiteral("/v/c.mp4")),
         Kind::video,
         "Clip",
         {},
         "/v/c.mp4"},
        {"pdf", record(RecordKind::pdf, {}, {}, QStringLiteral("/d/a.pdf")), Kind::pdf, "a.pdf", {}, "/d/a.pdf"},
        {"audio", record(RecordKind::audio, {}, {}, QStringLiteral("/d/a.m4a")), Kind::audio, "a.m4a", {}, "/d/a.m4a"},
        {"document",
         record(RecordKind::document, {}, {}, QStringLiteral("/d/a.odt")),
         Kind::document,
         "a.odt",
         {},
         "/d/a.odt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PinHistoryRow row = PinHistoryRow::make(entryOf(c.record), false, assets);
        EXPECT_EQ(row.kind, c.kind);
        EXPECT_EQ(row.title, c.title);
        EXPECT_EQ(row.excerpt, c.excerpt);
        EXPECT_EQ(row.thumbnailPath, c.thumbnailPath);
    }
    EXPECT_EQ(PinHistoryRow::make(entryOf(record(RecordKind::image, {}, {}, {}, QStringLiteral("abc.png"))), false)
                  .thumbnailPath,
              std::nullopt)
        << "without a resolver only paths give thumbnails";
}

TEST(PinHistoryRowTest, TheRowCarriesTheEntrysStateAndALowerCasedHaystack)
{
    StickerBoardRecord colors = record(RecordKind::color, {}, QStringLiteral("#FF0000\nBrand: #00FF00\n#0000FF"));
    const QUuid group = QUuid::createUuid();
    colors.group = group;
    PinHistoryEntry entry = entryOf(colors);
    entry.favorite = true;
    const PinHistoryRow row = PinHistoryRow::make(entry, true);
    EXPECT_EQ(row.id, entry.id);
    EXPECT_TRUE(row.isLive);
    EXPECT_TRUE(row.favorite);
    EXPECT_EQ(row.group, group);
    EXPECT_EQ(row.lastPinnedAt, entry.lastPinnedAt);
    EXPECT_EQ(row.swatches.size(), 3);
    EXPECT_EQ(row.haystack.text(), "#ff0000 #00ff00 #0000ff\n\n#ff0000\nbrand: #00ff00\n#0000ff");

    const PinHistoryRow file = PinHistoryRow::make(entryOf(record(RecordKind::file, QStringLiteral("Plan"), {},
                                                                  QStringLiteral("/Users/Me/Plan.PDF"))),
                                                   false);
    EXPECT_EQ(file.haystack.text(), "plan\n/users/me/plan.pdf\n");
}

// A note whose text a start left in its file (past what one start reads) is
// a note still, and its words are found in that file.
TEST(PinHistoryRowTest, ANoteLeftInItsFileIsSearchedThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = QStringLiteral("shopping\n").repeated(100) + QStringLiteral("Zqxjk at the end");
    {
        QFile file(folder.filePath(QStringLiteral("0123.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    StickerBoardRecord note = record(RecordKind::text);
    note.textAsset = QStringLiteral("0123.txt");
    const auto inFolder = [&](const QString& name) {
        return std::optional(QUrl::fromLocalFile(folder.filePath(name)));
    };
    const PinHistoryRow row = PinHistoryRow::make(entryOf(note), false, inFolder);
    EXPECT_EQ(row.kind, Kind::text);
    EXPECT_EQ(row.title, "Note");
    ASSERT_TRUE(row.haystack.file());
    EXPECT_EQ(row.haystack.file()->bytes, text.toUtf8().size());
    EXPECT_TRUE(ListSearch::matches(row.haystack, ListSearch::terms(u"zqxjk shopping")));
    EXPECT_FALSE(ListSearch::matches(row.haystack, ListSearch::terms(u"groceries")));

    note.textAsset = QStringLiteral("gone.txt");
    EXPECT_FALSE(PinHistoryRow::make(entryOf(note), false, inFolder).haystack.file()) << "no file, nothing to read";
    note.textAsset = QStringLiteral("0123.txt");
    note.text = text;
    EXPECT_FALSE(PinHistoryRow::make(entryOf(note), false, inFolder).haystack.file()) << "read: searched in memory";
}

TEST(PinHistoryRowTest, TheMetaLineNamesKindTimeAndWhetherTheStickerIsOpen)
{
    const HistoryDateFormatter german(QStringLiteral("de_DE"), QTimeZone("Europe/Berlin"));
    PinHistoryRow row = PinHistoryRow::make(entryOf(record(RecordKind::image, QStringLiteral("x"))), true);
    EXPECT_EQ(row.metaLine(german), "Image \u00B7 10:00 \u00B7 On screen");
    row.isLive = false;
    row.kind = Kind::web;
    EXPECT_EQ(row.metaLine(german), "Web Page \u00B7 10:00 \u00B7 Closed");
}

TEST(PinHistoryRowTest, RowsFallIntoCalendarDaysOfTheFormattersZone)
{
    const HistoryDateFormatter berlin(QStringLiteral("en_US"), QTimeZone("Europe/Berlin"));
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    const auto at = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
    };
    const struct {
        QDateTime pinned;
        const char* title;
        const char* id;
    } pins[] = {
        {at(10, 0, 1), "Today", "2026-03-09T23:00:00Z"},    {at(9, 23, 59), "Yesterday", "2026-03-08T23:00:00Z"},
        {at(10, 11, 30), "Today", "2026-03-09T23:00:00Z"},  {at(8, 12, 0), "Mar 8, 2026", "2026-03-07T23:00:00Z"},
        {at(9, 0, 0), "Yesterday", "2026-03-08T23:00:00Z"},
    };
    QList<PinHistoryRow> rows;
    for (const auto& pin : pins)
        rows.append(
            PinHistoryRow::make(entryOf(record(RecordKind::file, {}, {}, QStringLiteral("/f")), pin.pinned), false));
    const QList<PinHistoryDay> days = PinHistoryDay::group(rows, now, berlin);
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ((QStringList{days[0].title, days[1].title, days[2].title}),
              (QStringList{"Today", "Yesterday", "Mar 8, 2026"}));
    EXPECT_EQ((QStringList{days[0].id, days[1].id, days[2].id}),
              (QStringList{"2026-03-09T23:00:00Z", "2026-03-08T23:00:00Z", "2026-03-07T23:00:00Z"}));
    EXPECT_EQ((QList<QUuid>{days[0].rows[0].id, days[0].rows[1].id}), (QList<QUuid>{rows[2].id, rows[0].id}))
        << "latest first within a day";
    EXPECT_EQ((QList<QUuid>{days[1].rows[0].id, days[1].rows[1].id}), (QList<QUuid>{rows[1].id, rows[4].id}));

    const HistoryDateFormatter german(QStringLiteral("de_DE"), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(PinHistoryDay::group({rows[3]}, now, german)[0].title, "08.03.2026");
    const HistoryDateFormatter japanese(QStringLiteral("ja_JP"), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(PinHistoryDay::group({rows[3]}, now, japanese)[0].title, "2026/03/08");
    EXPECT_TRUE(PinHistoryDay::group({}, now, german).isEmpty());
}

}  // namespace
