// The pin history controller over the sticker manager with fake windows, a
// manual clock and a real board folder: recording pins and closes, linking
// restored stickers, pinning entries again at their place, pruning and saving.
#include "Board/BoardControllerFixture.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "StiktoApp/History/PinHistoryKey.h"
#include "TestSupport/PngBytes.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using NebrikShared::PinnedTextPayload;

namespace {

class PinHistoryControllerTest : public ::testing::Test {
protected:
    void SetUp() override { history = make(); }

    std::unique_ptr<PinHistoryController> make()
    {
        auto made = std::make_unique<PinHistoryController>(PinHistoryController::Collaborators{
            PinHistoryStore(historyPath(), desk.folder.guard), desk.store, desk.manager, board, desk.paths,
            [this] { return preferences; }, desk.scheduler, desk.test.screens,
            [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }});
        made->onSaved = [this] { ++saves; };
        made->onSaveFailed = [this] { ++failures; };
        made->onChange = [this] { ++changes; };
        made->start();
        return made;
    }
    QString historyPath() const { return desk.folder.path(QStringLiteral("history.json")); }
    PinHistory written() const
    {
        QFile file(historyPath());
        return file.open(QIODevice::ReadOnly) ? PinHistory::decode(file.readAll()) : PinHistory();
    }
    QUuid pinText(const QString& text, QPointF topLeft = QPointF(100, 700))
    {
        return desk.manager.pin(PinnedTextPayload{text, QString(), false}, at(topLeft));
    }
    const PinHistoryEntry& only() const { return history->history().entries.at(0); }

    Desk desk;
    StickerBoardController board{{desk.manager, desk.store, desk.paths, desk.scheduler, desk.test.screens, {}}};
    StiktoPreferences preferences;
    int saves = 0;
    int failures = 0;
    int changes = 0;
    std::unique_ptr<PinHistoryController> history;
};

TEST_F(PinHistoryControllerTest, APinIsRecordedUnderItsKeyAndItsCloseKeepsTheLastStateAndGroup)
{
    const QUuid group = QUuid::createUuid();
    history->groupOf = [&](const QUuid&) { return std::optional<QUuid>(group); };
    const QUuid id = pinText(QStringLiteral("Buy milk"));
    ASSERT_EQ(history->history().entries.size(), 1);
    EXPECT_EQ(only().key, PinHistoryKey::key(only().record));
    EXPECT_TRUE(only().key.startsWith(QStringLiteral("text:")));
    EXPECT_EQ(only().firstPinnedAt, desk.scheduler.now());
    EXPECT_EQ(history->liveEntryIDs(), QSet<QUuid>{only().id});
    EXPECT_EQ((std::pair{saves, changes}), (std::pair{0, 1})) << "the listeners hear at once, the file waits";
    desk.scheduler.advance(PinHistoryController::saveDelay);
    EXPECT_EQ(written(), history->history());
    EXPECT_EQ((std::pair{saves, changes}), (std::pair{1, 1}));

    desk.scheduler.advance(60 - PinHistoryController::saveDelay);
    desk.move(id, QPointF(222, 111));
    desk.manager.closeSticker(id);
    ASSERT_TRUE(only().closedAt.has_value());
    EXPECT_EQ(*only().closedAt, desk.scheduler.now());
    EXPECT_EQ(QPointF(only().record.frame.x, only().record.frame.y), QPointF(222, 111));
    EXPECT_EQ(only().record.group, group);
    EXPECT_TRUE(history->liveEntryIDs().isEmpty());
    desk.scheduler.advance(PinHistoryController::longestSaveWait);
    EXPECT_EQ(written(), history->history());
}

TEST_F(PinHistoryControllerTest, WithRecordingOffNewStickersAreLeftOutButLinkedOnesStillClose)
{
    const QUuid linked = pinText(QStringLiteral("linked"));
    preferences.recordsHistory = false;
    const QUuid unlinked = pinText(QStringLiteral("unlinked"));
    EXPECT_EQ(history->history().entries.size(), 1);
    desk.manager.closeSticker(unlinked);
    desk.manager.closeSticker(linked);
    ASSERT_EQ(history->history().entries.size(), 1);
    EXPECT_TRUE(only().closedAt.has_value());
}

TEST_F(PinHistoryControllerTest, ARestoredStickerIsLinkedToItsEntryWithoutANewPin)
{
    const QUuid id = pinText(QStringLiteral("kept"));
    desk.manager.closeSticker(id);
    board.saveNow();
    const PinHistoryEntry closed = only();
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [
        {"kind": "text", "text": "kept", "frame": {"x": 10, "y": 10, "width": 90, "height": 90}, "opacity": 1},
        {"kind": "text", "text": "new one", "frame": {"x": 10, "y": 10, "width": 90, "height": 90}, "opacity": 1}]})"));
    QList<bool> restoringFlags;
    history->onPinned = [&](const QUuid&, bool restoring) { restoringFlags.append(restoring); };
    desk.scheduler.advance(3600);
    const int before = saves;

    EXPECT_EQ(board.restore(), 2);
    EXPECT_EQ(restoringFlags, (QList<bool>{true, true}));
    ASSERT_EQ(history->history().entries.size(), 2);
    EXPECT_EQ(only(), closed) << "linked, not touched";
    EXPECT_EQ(history->history().entries[1].firstPinnedAt, desk.scheduler.now()) << "without an entry: a new pin";
    desk.scheduler.advance(PinHistoryController::saveDelay);
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(history->liveEntryIDs().size(), 2);

    pinText(QStringLiteral("after"));
    EXPECT_EQ(restoringFlags.last(), false);
}

TEST_F(PinHistoryControllerTest, ReopeningBringsTheLatestClosedStickerBackAtItsPlaceInItsGroup)
{
    const QUuid group = QUuid::createUuid();
    history->groupOf = [&](const QUuid&) { return std::optional<QUuid>(group); };
    QList<std::pair<QUuid, std::optional<QUuid>>> repinned;
    history->onRepinned = [&](const QUuid& sticker, const std::optional<QUuid>& previous) {
        repinned.append({sticker, previous});
    };
    const QUuid older = pinText(QStringLiteral("older"), QPointF(50, 500));
    const QUuid latest = pinText(QStringLiteral("latest"), QPointF(300, 600));
    const QRectF frame = desk.frame(latest);
    desk.manager.closeSticker(older);
    desk.scheduler.advance(1);
    desk.manager.closeSticker(latest);

    ASSERT_TRUE(history->reopenMostRecentlyClosed());
    const auto snapshots = desk.manager.snapshots();
    ASSERT_EQ(snapshots.size(), 1);
    EXPECT_EQ(snapshots[0].text, QStringLiteral("latest"));
    EXPECT_EQ(desk.frame(snapshots[0].id), frame);
    ASSERT_EQ(repinned.size(), 1);
    EXPECT_EQ(repinned[0], (std::pair{snapshots[0].id, std::optional<QUuid>(group)}));
    EXPECT_EQ(history->history().entries.size(), 2) << "the same entry again";
    EXPECT_FALSE(history->history().entries[1].closedAt.has_value());

    ASSERT_TRUE(history->reopenMostRecentlyClosed());
    EXPECT_FALSE(history->reopenMostRecentlyClosed()) << "nothing closed is left";
    EXPECT_EQ(desk.manager.stickerCount(), 2);
}

TEST_F(PinHistoryControllerTest, PinningAgainRevealsALiveStickerAndPlacesAnOffScreenOneAnew)
{
    const QUuid live = pinText(QStringLiteral("live"));
    desk.manager.hideSticker(live);
    EXPECT_TRUE(history->pinAgain(only().id));
    EXPECT_EQ(desk.manager.stickerCount(), 1);
    EXPECT_TRUE(desk.manager.snapshots()[0].isVisible);

    const QUuid away = pinText(QStringLiteral("away"));
    desk.move(away, QPointF(4000, 4000));
    desk.manager.closeSticker(away);
    ASSERT_TRUE(history->reopenMostRecentlyClosed());
    const QRectF placed = desk.frame(desk.manager.snapshots().last().id);
    EXPECT_TRUE(StickerBoardController::isOnSomeScreen(placed, desk.test.screens));

    EXPECT_FALSE(history->pinAgain(QUuid::createUuid()));
}

TEST_F(PinHistoryControllerTest, ReopeningAllBringsBackTheTwentyLatestClosedLatestFirst)
{
    for (int i = 0; i < 25; ++i) {
        const QUuid id = pinText(QString::number(i));
        desk.scheduler.advance(1);
        desk.manager.closeSticker(id);
    }
    history->reopenAllClosed();
    QStringList texts;
    for (const auto& snapshot : desk.manager.snapshots())
        texts.append(snapshot.text.value_or(QString()));
    QStringList expected;
    for (int i = 24; i >= 5; --i)
        expected.append(QString::number(i));
    EXPECT_EQ(texts, expected);
}

TEST_F(PinHistoryControllerTest, PruningAtStartAndEverySixHoursKeepsFavouritesAndWritesOnlyWhenSomethingWent)
{
    preferences.historyRetention = PinHistoryRetention::week;
    const QUuid kept = pinText(QStringLiteral("favourite"));
    pinText(QStringLiteral("ordinary"));
    desk.manager.closeAll();
    history->setFavorite(history->history().entries[0].id, true);
    const int before = saves;

    history->prune();
    EXPECT_EQ(saves, before) << "nothing went, nothing written";

    desk.scheduler.advance(8 * 86400 - 1);
    ASSERT_EQ(history->history().entries.size(), 1) << "pruned by the six-hour timer";
    EXPECT_TRUE(only().favorite);
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(written(), history->history());

    Q_UNUSED(kept);
}

TEST_F(PinHistoryControllerTest, StartingPrunesWhatTheRetentionNoLongerKeeps)
{
    PinHistory old;
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::text;
    record.text = QStringLiteral("long ago");
    old.recordPin(record, desk.scheduler.now().addDays(-40));
    record.text = QStringLiteral("yesterday");
    old.recordPin(record, desk.scheduler.now().addDays(-1));
    ASSERT_TRUE(desk.folder.write(QStringLiteral("history.json"), old.encode()));

    history = make();
    ASSERT_EQ(history->history().entries.size(), 1);
    EXPECT_EQ(only().record.text, QStringLiteral("yesterday"));
    EXPECT_EQ(written(), history->history());
}

TEST_F(PinHistoryControllerTest, ClearingAndRemovingDropTheirLinksAndAlwaysWrite)
{
    const QUuid favourite = pinText(QStringLiteral("favourite"));
    const QUuid other = pinText(QStringLiteral("other"));
    history->setFavorite(history->history().entries[0].id, true);
    const int before = saves;

    history->clear(true);
    EXPECT_EQ(history->history().entries.size(), 1);
    EXPECT_EQ(history->stickerID(only().id), favourite) << "a favourite keeps its live link";
    history->clear(true);
    EXPECT_EQ(saves, before + 2) << "written even when nothing went";

    history->remove(only().id);
    EXPECT_TRUE(history->history().entries.isEmpty());
    EXPECT_EQ(desk.manager.stickerCount(), 2) << "the stickers stay open";
    desk.manager.closeSticker(favourite);
    desk.manager.closeSticker(other);
    EXPECT_TRUE(history->history().entries.isEmpty()) << "closing an unlinked sticker records nothing";
}

TEST_F(PinHistoryControllerTest, AFailedWriteIsLoggedEachTimeAndTheHistoryGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(historyPath()));
    desk.folder.lines->clear();
    pinText(QStringLiteral("one"));
    desk.scheduler.advance(PinHistoryController::saveDelay);
    pinText(QStringLiteral("two"));
    desk.scheduler.advance(PinHistoryController::saveDelay);
    EXPECT_EQ(desk.folder.lines->size(), 2);
    EXPECT_TRUE(desk.folder.lines->first().startsWith(QStringLiteral("stikto: saving the pin history failed: ")))
        << qPrintable(desk.folder.lines->first());
    EXPECT_EQ(history->history().entries.size(), 2);
    EXPECT_EQ((std::tuple{saves, failures, changes}), (std::tuple{0, 2, 2}));
    EXPECT_TRUE(history->lastWriteFailed());

    // Tried again a while later, and when the program ends.
    ASSERT_TRUE(QDir().rmdir(historyPath()));
    desk.scheduler.advance(PinHistoryController::retryDelay);
    EXPECT_EQ(written().entries.size(), 2);
    EXPECT_FALSE(history->lastWriteFailed());
    EXPECT_EQ(saves, 1);
}

TEST_F(PinHistoryControllerTest, ABurstOfPinsAndClosesIsWrittenOnceSoonAfterAndALaterChangeAgain)
{
    QList<QUuid> ids;
    for (int i = 0; i < 200; ++i)
        ids.append(pinText(QStringLiteral("burst %1").arg(i)));
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(QFile::exists(historyPath()));
    EXPECT_TRUE(history->hasUnsavedChanges());

    desk.scheduler.advance(PinHistoryController::saveDelay);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(written(), history->history());
    EXPECT_EQ(written().entries.size(), 200);
    EXPECT_FALSE(history->hasUnsavedChanges());

    // Whole seconds from here: the file keeps dates to the second.
    desk.scheduler.advance(60 - PinHistoryController::saveDelay);
    desk.manager.closeAll();
    EXPECT_EQ(saves, 1);
    desk.scheduler.advance(PinHistoryController::longestSaveWait);
    EXPECT_EQ(saves, 2);
    const PinHistory closed = written();
    EXPECT_EQ(closed, history->history());
    EXPECT_TRUE(std::all_of(closed.entries.cbegin(), closed.entries.cend(),
                            [](const PinHistoryEntry& entry) { return entry.closedAt.has_value(); }));

    desk.scheduler.advance(60);
    EXPECT_EQ(saves, 2) << "nothing changed, nothing written";
}

TEST_F(PinHistoryControllerTest, AStreamOfPinsIsWrittenNoLaterThanTheLongestWaitAfterItsFirst)
{
    // One pin every 0.3 s: each comes before the last one's delay is over.
    for (int i = 0; i < 4; ++i) {
        pinText(QStringLiteral("stream %1").arg(i));
        desk.scheduler.advance(0.3);
    }
    EXPECT_EQ(saves, 1) << "at 1 s after the first pin";
    EXPECT_EQ(written().entries.size(), 4);
    desk.scheduler.advance(PinHistoryController::saveDelay);
    EXPECT_EQ(saves, 1);
}

TEST_F(PinHistoryControllerTest, WhileTheBoardRestoresNothingIsWrittenUntilItsEndButQuittingStillWrites)
{
    // Windows that are slow to be drawn keep the restore going for seconds; each
    // restored note is a new pin.
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(300)));
    desk.test.windowsStartDrawn = false;
    std::optional<int> finished;
    board.beginRestore([&](int pinned) { finished = pinned; });
    ASSERT_TRUE(board.isRestoring());
    double waited = 0;
    while (!finished && waited < 600) {
        desk.scheduler.advance(StickerBoardController::paintPollInterval);
        waited += StickerBoardController::paintPollInterval;
        if (!finished) {
            ASSERT_EQ(saves, 0) << "written " << waited << " s into the restore";
        }
    }
    ASSERT_EQ(finished, 300);
    ASSERT_GT(waited, PinHistoryController::longestSaveWait) << "the restore was too short to show anything";
    EXPECT_FALSE(QFile::exists(historyPath()));
    EXPECT_TRUE(history->hasUnsavedChanges());
    desk.scheduler.advance(PinHistoryController::saveDelay);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(written().entries.size(), 300);

    // Quitting in the middle of a restore writes what is waiting: here a pin
    // of the person's own while the notes, linked to their entries, come back.
    desk.manager.closeAll();
    desk.scheduler.advance(PinHistoryController::longestSaveWait);
    finished.reset();
    board.beginRestore([&](int pinned) { finished = pinned; });
    desk.scheduler.advance(StickerBoardController::paintPollInterval);
    pinText(QStringLiteral("pinned while the board comes back"));
    desk.scheduler.advance(PinHistoryController::longestSaveWait);
    ASSERT_FALSE(finished);
    ASSERT_TRUE(history->hasUnsavedChanges());
    const int before = saves;
    history->saveNow();
    EXPECT_EQ(saves, before + 1);
    // (Dates compared to the second: the restore's turns left fractions.)
    const PinHistory saved = written();
    ASSERT_EQ(saved.entries.size(), 301);
    EXPECT_TRUE(std::any_of(saved.entries.cbegin(), saved.entries.cend(), [](const PinHistoryEntry& entry) {
        return entry.record.text == QStringLiteral("pinned while the board comes back");
    }));
    EXPECT_FALSE(history->hasUnsavedChanges());
}

TEST_F(PinHistoryControllerTest, SavingNowWritesTheWaitingSaveOnceAndAnEditWritesItToo)
{
    struct Case {
        const char* name;
        std::function<void(PinHistoryController&)> act;
    };
    const QList<Case> cases{
        {"saving now, as at quit", [](PinHistoryController& controller) { controller.saveNow(); }},
        {"a favourite",
         [](PinHistoryController& controller) { controller.setFavorite(controller.history().entries.at(0).id, true); }},
        {"removing an entry",
         [](PinHistoryController& controller) { controller.remove(controller.history().entries.at(0).id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desk.manager.closeAll();
        history->clear(false);
        pinText(QStringLiteral("first"));
        pinText(QStringLiteral("second"));
        pinText(QStringLiteral("third"));
        ASSERT_TRUE(history->hasUnsavedChanges());
        const int before = saves;

        c.act(*history);
        EXPECT_EQ(saves, before + 1);
        EXPECT_EQ(written(), history->history());
        EXPECT_FALSE(history->hasUnsavedChanges());
        history->saveNow();
        desk.scheduler.advance(PinHistoryController::longestSaveWait);
        EXPECT_EQ(saves, before + 1) << "no second write of the same burst";
    }
}

TEST_F(PinHistoryControllerTest, ALongNotesTextIsWrittenApartAndComesBackAfterARestartOffTheMainThread)
{
    const QString longNote = QStringLiteral("a long note in the history\n").repeated(40000);
    const QUuid id = pinText(longNote);
    pinText(QStringLiteral("short"));
    desk.manager.closeSticker(id);
    // The text is stored on a worker thread first, then the history is written.
    history->saveNow();
    const QString asset = desk.store.textAssetName(longNote);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return TestSupport::readFile(historyPath()).contains(asset.toUtf8()); }, 20000));
    EXPECT_LT(TestSupport::readFile(historyPath()).size(), 4096);
    EXPECT_EQ(TestSupport::readFile(desk.folder.path("assets/" + asset)), longNote.toUtf8());

    // The next start: history.json first, the text soon after.
    history.reset();
    desk.manager.closeAll();
    history = make();
    ASSERT_EQ(history->history().entries.size(), 2);
    const int changesBefore = changes;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return only().record.text.has_value(); }, 20000));
    EXPECT_TRUE(*only().record.text == longNote);
    EXPECT_EQ(only().record.textAsset, std::nullopt);
    EXPECT_GT(changes, changesBefore) << "the lists hear of it";
    EXPECT_TRUE(history->pinAgain(only().id));
    EXPECT_TRUE(desk.manager.snapshots().last().text == longNote);

    // A text that cannot be read keeps its entry, named as before, without
    // it; the person hears of it once.
    history.reset();
    desk.manager.closeAll();
    ASSERT_TRUE(QFile::remove(desk.folder.path("assets/" + asset)));
    QList<std::pair<QString, QStringList>> told;
    desk.folder.guard->setTextsNotice([&](const QString& file, const QStringList& texts) {
        told.append({file, texts});
    });
    {
        // A new start: a store of its own, which has read nothing yet.
        StickerBoardStore store(desk.folder.board, desk.folder.guard);
        PinHistoryController restarted(PinHistoryController::Collaborators{
            PinHistoryStore(historyPath(), desk.folder.guard), store, desk.manager, board, desk.paths,
            [this] { return preferences; }, desk.scheduler, desk.test.screens,
            [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }});
        // Its end joins the worker that read the texts.
    }
    EXPECT_TRUE(TestSupport::readFile(historyPath()).contains(asset.toUtf8()));
    EXPECT_TRUE(desk.folder.lines->join(u'\n').contains(QStringLiteral("could not be read from its file \"") + asset +
                                                        QStringLiteral("\" (it is not there): the entry is kept in "
                                                                       "history.json as it was")))
        << qPrintable(desk.folder.lines->join(u'\n'));
    EXPECT_EQ(told, (QList<std::pair<QString, QStringList>>{{"history.json", {asset}}}));

    // Its file back, the next start reads it.
    ASSERT_TRUE(TestSupport::writeFile(desk.folder.path("assets/" + asset), longNote.toUtf8()));
    history = make();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return only().record.text.has_value(); }, 20000));
    EXPECT_TRUE(*only().record.text == longNote);
}

TEST_F(PinHistoryControllerTest, APictureBackAsACardIsInTheHistoryClosedAsItselfOrHandedToItsSticker)
{
    // A board whose run was killed before its history was written: after
    // such a run its pictures come back as cards.
    QStringList assets;
    QByteArray entries;
    for (const QColor colour : {QColor(Qt::blue), QColor(Qt::green)}) {
        assets.append(*desk.store.storeAsset(TestSupport::filledPng({7, 5}, colour), QStringLiteral("png")));
        entries += QStringLiteral(R"(%1{"kind": "image", "asset": "%2", "title": "picture", "frame": {"x": %3, )"
                                  R"("y": 300, "width": 70, "height": 50}, "opacity": 1})")
                       .arg(entries.isEmpty() ? "" : ",", assets.last())
                       .arg(100 * assets.size())
                       .toUtf8();
    }
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [)" + entries + "]}"));
    board.setPictures(StickerBoardController::Pictures::cardsUntilClicked);
    ASSERT_EQ(board.restore(), 2);
    const QList<QUuid> cards{desk.manager.snapshots()[0].id, desk.manager.snapshots()[1].id};
    ASSERT_EQ(history->history().entries.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const PinHistoryEntry& entry = history->history().entries[i];
        EXPECT_EQ(entry.key, QStringLiteral("asset:") + assets[i]);
        EXPECT_EQ(entry.record.asset, assets[i]);
        EXPECT_EQ(history->stickerID(entry.id), cards[i]);
    }
    desk.scheduler.advance(PinHistoryController::longestSaveWait);
    EXPECT_EQ(written(), history->history());

    // Closed by the person: its entry closes with the picture's record.
    desk.manager.closeSticker(cards[0]);
    const PinHistoryEntry closed = history->history().entries[0];
    ASSERT_TRUE(closed.closedAt.has_value());
    EXPECT_EQ(closed.record.kind, StickerBoardRecord::Kind::image);
    EXPECT_EQ(closed.record.asset, assets[0]);
    // Clicked: its picture takes the entry over, which stays open.
    board.restorePicture(cards[1]);
    const QUuid picture = desk.manager.snapshots().last().id;
    ASSERT_NE(picture, cards[1]);
    ASSERT_EQ(history->history().entries.size(), 2);
    EXPECT_FALSE(history->history().entries[1].closedAt.has_value());
    EXPECT_EQ(history->stickerID(history->history().entries[1].id), picture);
    desk.scheduler.advance(StickerBoardController::pictureSettleDelay);
}

}  // namespace

TEST_F(PinHistoryControllerTest, TheSameContentPinnedTwiceIsOneEntryLiveUntilItsLastStickerCloses)
{
    const QUuid first = pinText(QStringLiteral("twice"));
    const QUuid other = pinText(QStringLiteral("other"));
    const QUuid second = pinText(QStringLiteral("twice"));
    ASSERT_EQ(history->history().entries.size(), 2);
    const QUuid entry = only().id;
    EXPECT_EQ(history->stickerID(entry), first) << "the earliest linked";
    desk.manager.closeSticker(first);
    EXPECT_EQ(history->stickerID(entry), second);
    EXPECT_EQ(history->liveEntryIDs(), (QSet<QUuid>{entry, history->history().entries[1].id}));
    EXPECT_TRUE(only().closedAt.has_value());

    history->remove(history->history().entries[1].id);
    EXPECT_EQ(history->liveEntryIDs(), QSet<QUuid>{entry});
    desk.manager.closeSticker(other);
    EXPECT_EQ(history->history().entries.size(), 1) << "an unlinked sticker records nothing";
    pinText(QStringLiteral("other"));
    EXPECT_EQ(history->history().entries.size(), 2) << "pinned anew after its entry went";
    desk.manager.closeSticker(second);
    EXPECT_EQ(history->stickerID(entry), std::nullopt);
    EXPECT_EQ(history->liveEntryIDs(), QSet<QUuid>{history->history().entries[1].id});
}

TEST_F(PinHistoryControllerTest, APictureEditedBeforeItsCloseIsOneEntryWhenReopenedAndClosedAgain)
{
    // An annotation (or a translation) replaces a sticker's picture in place,
    // so the entry's key names the first picture while its record, from the
    // close, holds the edited one: the history such a close leaves.
    const QString first = *desk.store.storeAsset(TestSupport::filledPng({7, 5}, Qt::blue), QStringLiteral("png"));
    const QString annotated = *desk.store.storeAsset(TestSupport::filledPng({7, 5}, Qt::green), QStringLiteral("png"));
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::image;
    record.asset = annotated;
    record.title = QStringLiteral("picture");
    record.frame = {100, 300, 70, 50};
    const QDateTime pinned = desk.scheduler.now();
    PinHistory before;
    before.entries.append({QUuid::createUuid(), QStringLiteral("asset:") + first, record, pinned, pinned, pinned});
    history.reset();
    ASSERT_TRUE(desk.folder.write(QStringLiteral("history.json"), before.encode()));
    history = make();
    ASSERT_EQ(history->history(), before);
    desk.scheduler.advance(60);

    ASSERT_TRUE(history->reopenMostRecentlyClosed());
    ASSERT_EQ(desk.manager.stickerCount(), 1);
    const QUuid sticker = desk.manager.snapshots()[0].id;
    ASSERT_EQ(history->history().entries.size(), 1) << "pinning the entry again is that entry's pin";
    EXPECT_EQ(history->stickerID(only().id), sticker);
    EXPECT_FALSE(only().closedAt.has_value());
    EXPECT_EQ(only().lastPinnedAt, desk.scheduler.now());

    desk.scheduler.advance(60);
    desk.manager.closeSticker(sticker);
    ASSERT_EQ(history->history().entries.size(), 1);
    EXPECT_EQ(only().id, before.entries[0].id);
    EXPECT_EQ(only().key, QStringLiteral("asset:") + first);
    EXPECT_EQ(only().record.asset, annotated);
    EXPECT_EQ(only().closedAt, desk.scheduler.now());
    EXPECT_TRUE(history->liveEntryIDs().isEmpty());
    ASSERT_TRUE(history->reopenMostRecentlyClosed()) << "and it comes back again";
    EXPECT_EQ(history->history().entries.size(), 1);
}
