// The history and favourites list models over a real pin history controller
// (the sticker manager with fake windows, a manual clock, a board folder):
// rows and their live marks, search in day sections, selection, the row
// actions, thumbnails, and refreshes that keep what did not change.
#include "Board/BoardControllerFixture.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "TestSupport/TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;

namespace {

class PinHistoryModelTest : public ::testing::Test {
protected:
    // Pins one text per entry, a minute apart, then closes them all.
    QList<QUuid> pinAndClose(const QStringList& texts)
    {
        QList<QUuid> stickers;
        for (const QString& text : texts) {
            stickers.append(desk.manager.pin(NebrikShared::PinnedTextPayload{text, QString(), false}));
            desk.scheduler.advance(60);
        }
        for (const QUuid& sticker : stickers)
            desk.manager.closeSticker(sticker);
        NebrikShared::StickerTestEnvironment::releaseClosed();
        QList<QUuid> entries;
        for (const PinHistoryEntry& entry : history.history().entries)
            entries.append(entry.id);
        return entries;
    }
    std::unique_ptr<PinHistoryModel> makeModel(bool favoritesOnly)
    {
        PinHistoryModel::Environment environment;
        environment.formatter = std::make_shared<HistoryDateFormatter>(QStringLiteral("en_US"), QTimeZone::utc());
        environment.reveal = [this](const QString& path) { revealed.append(path); };
        environment.thumbnails = [this](const QString& path, QObject* context,
                                        std::function<void(const RowThumbnail&)> done) {
            requests.append({path, context, std::move(done)});
        };
        auto model = std::make_unique<PinHistoryModel>(history, desk.store, favoritesOnly, desk.scheduler, localization,
                                                       std::move(environment));
        model->onBeep = [this] { ++beeps; };
        return model;
    }
    static QList<QUuid> ids(const QList<PinHistoryRow>& rows)
    {
        QList<QUuid> out;
        for (const PinHistoryRow& row : rows)
            out.append(row.id);
        return out;
    }

    struct Request {
        QString path;
        QPointer<QObject> context;
        std::function<void(const RowThumbnail&)> done;
    };

    Desk desk;
    // The one L() reads, as the application hands it to the lists.
    NebrikShared::LocalizationManager& localization = NebrikShared::LocalizationManager::shared();
    StickerBoardController board{{desk.manager, desk.store, desk.paths, desk.scheduler, desk.test.screens, {}}};
    StiktoPreferences preferences;
    PinHistoryController history{{PinHistoryStore(desk.folder.path(QStringLiteral("history.json")), desk.folder.guard),
                                  desk.store, desk.manager, board, desk.paths, [this] { return preferences; },
                                  desk.scheduler, desk.test.screens,
                                  [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }}};
    QStringList revealed;
    QList<Request> requests;
    int beeps = 0;
    std::unique_ptr<PinHistoryModel> model = (history.start(), makeModel(false));
};

TEST_F(PinHistoryModelTest, RowsAreNewestFirstWithLiveMarksAndPublishedOnlyWhenTheyDiffer)
{
    int publications = 0;
    QObject::connect(model.get(), &PinHistoryModel::rowsChanged, [&] { ++publications; });
    model->refresh();
    EXPECT_TRUE(model->rows().isEmpty());
    EXPECT_TRUE(model->days().isEmpty());
    model->moveSelection(1);
    EXPECT_EQ(model->selection(), std::nullopt);

    const QList<QUuid> entries = pinAndClose({"first", "second", "third"});
    model->refresh();
    EXPECT_EQ(ids(model->rows()), (QList<QUuid>{entries[2], entries[1], entries[0]}));
    EXPECT_EQ(publications, 1);
    model->refresh();
    EXPECT_EQ(publications, 1);

    // The live mark follows the stickers, though only the links changed.
    model->open(entries[0]);
    EXPECT_EQ(model->selection(), entries[0]);
    EXPECT_EQ(ids(model->rows()), (QList<QUuid>{entries[0], entries[2], entries[1]})) << "pinned again: newest";
    EXPECT_TRUE(model->rows().first().isLive);
    EXPECT_FALSE(model->rows().last().isLive);
    EXPECT_EQ(publications, 2);
    desk.manager.closeAll();
    NebrikShared::StickerTestEnvironment::releaseClosed();
    model->refresh();
    EXPECT_FALSE(model->rows().first().isLive) << "closing changed only which entries are live";
}

TEST_F(PinHistoryModelTest, TheSearchNarrowsTheDaysAndTheTodayHeaderFollowsTheClock)
{
    const QList<QUuid> entries = pinAndClose({"Shopping list\nmilk", "Meeting notes", "milk shake recipe"});
    model->refresh();
    const struct {
        QString query;
        QList<QUuid> visible;
    } cases[] = {
        {"", {entries[2], entries[1], entries[0]}},
        {"   ", {entries[2], entries[1], entries[0]}},
        {"  MILK  list ", {entries[0]}},
        {"ilk", {entries[2], entries[0]}},
        {"milk tea", {}},
    };
    for (const auto& c : cases) {
        model->setQuery(c.query);
        EXPECT_EQ(ids(model->visibleRows()), c.visible) << qPrintable(c.query);
    }
    model->setQuery(QString());
    ASSERT_EQ(model->days().size(), 1);
    EXPECT_EQ(model->days()[0].title, "Today");

    desk.scheduler.advance(24 * 3600);
    EXPECT_EQ(model->days()[0].title, "Yesterday") << "a new day retitles the sections without a refresh";
    desk.scheduler.advance(24 * 3600);
    EXPECT_EQ(model->days()[0].title, "Jan 1, 2026");
}

TEST_F(PinHistoryModelTest, LongNotesAreSearchedOffTheMainThreadAndTheDaysFollowTheAnswer)
{
    const QString padding = QStringLiteral("nothing to see here\n").repeated(5000);
    const QList<QUuid> entries =
        pinAndClose({padding + QStringLiteral("a Needle at the end"), QStringLiteral("short needle"), padding});
    model->refresh();
    int answers = 0;
    QObject::connect(model.get(), &PinHistoryModel::searchAnswerChanged, [&] { ++answers; });
    model->setQuery(QStringLiteral("needle"));
    EXPECT_EQ(ids(model->visibleRows()), (QList<QUuid>{entries[2], entries[1], entries[0]}))
        << "the last whole answer shows until the long notes are searched";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answers == 1; }, 60000));
    EXPECT_EQ(ids(model->visibleRows()), (QList<QUuid>{entries[1], entries[0]}));
    ASSERT_EQ(model->days().size(), 1);
    EXPECT_EQ(model->days()[0].rows.size(), 2);
}

TEST_F(PinHistoryModelTest, DayTitlesAndDatesFollowTheInterfaceLanguage)
{
    pinAndClose({"a"});
    PinHistoryModel::Environment environment;
    environment.thumbnails = {};
    PinHistoryModel list(history, desk.store, false, desk.scheduler, localization, environment);
    list.refresh();
    localization.apply(NebrikShared::AppLanguage::de);
    EXPECT_EQ(list.days()[0].title, "Heute");
    desk.scheduler.advance(2 * 24 * 3600);
    const QString date = list.formatter().date(list.rows()[0].lastPinnedAt);
    EXPECT_EQ(list.days()[0].title, date);
    EXPECT_TRUE(date.contains(QStringLiteral(".2026"))) << qPrintable(date);
    localization.apply(NebrikShared::AppLanguage::ja);
    EXPECT_TRUE(list.days()[0].title.startsWith(QStringLiteral("2026/"))) << qPrintable(list.days()[0].title);
    localization.apply(NebrikShared::AppLanguage::system);
}

TEST_F(PinHistoryModelTest, RemovingMovesTheSelectionToANeighbour)
{
    const QList<QUuid> entries = pinAndClose({"a", "b", "c", "d"});
    model->refresh();  // d, c, b, a
    model->setSelection(entries[2]);
    model->remove(entries[2]);
    EXPECT_EQ(model->selection(), entries[1]);
    model->remove(entries[0]);
    EXPECT_EQ(model->selection(), entries[1]) << "an unselected row leaves the selection";
    model->remove(entries[1]);
    EXPECT_EQ(model->selection(), entries[3]) << "the last row: the one before";
    model->remove(entries[3]);
    EXPECT_EQ(model->selection(), std::nullopt);
    EXPECT_TRUE(history.history().entries.isEmpty());
}

TEST_F(PinHistoryModelTest, MovingTheSelectionClampsWithinTheVisibleRows)
{
    const QList<QUuid> e = pinAndClose({"a", "b", "c", "d"});
    model->refresh();  // d, c, b, a
    const struct {
        std::optional<QUuid> from;
        int delta;
        QUuid to;
    } cases[] = {
        {std::nullopt, 1, e[3]}, {std::nullopt, -1, e[0]}, {std::nullopt, 0, e[0]},
        {e[0], 1, e[0]},         {e[1], -5, e[3]},         {e[2], 1, e[1]},
    };
    for (const auto& c : cases) {
        model->setSelection(c.from);
        model->moveSelection(c.delta);
        EXPECT_EQ(model->selection(), c.to) << c.delta;
    }
    model->setQuery(QStringLiteral("b"));
    model->setSelection(e[3]);
    model->moveSelection(1);
    EXPECT_EQ(model->selection(), e[1]) << "a selection the search hides counts as none";
}

TEST_F(PinHistoryModelTest, FavouritesListOnlyFavouritesAndUnstarringDropsTheRow)
{
    const QList<QUuid> entries = pinAndClose({"a", "b"});
    auto favorites = makeModel(true);
    model->refresh();
    favorites->refresh();
    EXPECT_TRUE(favorites->rows().isEmpty());
    EXPECT_TRUE(favorites->favoritesOnly());

    model->toggleFavorite(model->rows()[1]);
    EXPECT_TRUE(model->rows()[1].favorite);
    EXPECT_TRUE(history.history().entries[0].favorite) << "through the controller, saved";
    favorites->refresh();
    ASSERT_EQ(ids(favorites->rows()), QList<QUuid>{entries[0]});

    favorites->setSelection(entries[0]);
    favorites->toggleFavorite(favorites->rows()[0]);
    EXPECT_TRUE(favorites->rows().isEmpty());
    EXPECT_EQ(favorites->selection(), std::nullopt);
}

TEST_F(PinHistoryModelTest, PinningAgainAnUnknownEntryBeepsAndRevealNeedsARecordedPath)
{
    const QList<QUuid> entries = pinAndClose({"a"});
    model->refresh();
    model->open(QUuid::createUuid());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(model->selection(), std::nullopt) << "the refresh clears a selection without a row";
    model->open(entries[0]);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(desk.manager.stickerCount(), 1);

    EXPECT_FALSE(model->canRevealInFinder(model->rows()[0]));
    model->revealInFinder(model->rows()[0]);
    EXPECT_TRUE(revealed.isEmpty());
}

TEST_F(PinHistoryModelTest, ThumbnailsAreAskedOnceAndDroppedWhenTheirRowWentAway)
{
    const QUuid sticker = desk.manager.pin(NebrikShared::PinnedFilePayload{QStringLiteral("/tmp/report.bin")});
    desk.scheduler.advance(60);
    const QUuid note = desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("n"), QString(), false});
    model->refresh();
    ASSERT_EQ(requests.size(), 1) << "text rows have no thumbnail";
    EXPECT_EQ(requests[0].path, "/tmp/report.bin");
    desk.manager.hideSticker(note);
    desk.manager.closeSticker(note);
    model->refresh();
    EXPECT_EQ(requests.size(), 1) << "in flight: not asked again";

    const PinHistoryRow row = model->rows().last();
    EXPECT_TRUE(model->canRevealInFinder(row));
    model->revealInFinder(row);
    EXPECT_EQ(revealed, QStringList{"/tmp/report.bin"});

    desk.manager.closeSticker(sticker);
    model->remove(row.id);
    RowThumbnail picture;
    picture.image = QImage(4, 4, QImage::Format_RGB32);
    requests[0].done(picture);
    EXPECT_FALSE(model->thumbnails().contains(row.id)) << "its row is gone";

    desk.manager.pin(NebrikShared::PinnedFilePayload{QStringLiteral("/tmp/other.bin")});
    model->refresh();
    ASSERT_EQ(requests.size(), 2);
    requests[1].done(picture);
    EXPECT_EQ(model->thumbnails().size(), 1);
    model->refresh();
    EXPECT_EQ(requests.size(), 2) << "a stored thumbnail is not asked for again";
}

}  // namespace
