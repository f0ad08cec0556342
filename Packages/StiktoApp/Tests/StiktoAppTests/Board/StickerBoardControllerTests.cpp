// The board controller over the sticker manager with fake windows, a manual
// clock and a real board folder: restoring a written board, the debounced save,
// the poll, and what a failed save leaves behind.
#include "BoardControllerFixture.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardRestore.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using NebrikShared::PinnedImageManager;
using NebrikShared::PinnedStickerSnapshot;

namespace {

// A 30 × 20 dark green picture as PNG.
QByteArray greenPNG()
{
    return TestSupport::filledPng({30, 20}, Qt::darkGreen);
}

// That picture kept as an asset, and a board of that one picture;
// the asset's name, empty when a file could not be written.
QString writeOnePictureBoard(Desk& desk)
{
    const QByteArray png = greenPNG();
    const QString asset = StickerBoardStore::assetName(png, QStringLiteral("png"));
    const bool written = desk.folder.write(QStringLiteral("assets/") + asset, png) &&
                         desk.folder.write(QStringLiteral("board.json"), QStringLiteral(R"({"version": 1, "stickers": [
        {"kind": "image", "asset": "%1", "frame": {"x": 100, "y": 300, "width": 60, "height": 40}, "opacity": 1}
      ]})")
                                                                             .arg(asset)
                                                                             .toUtf8());
    return written ? asset : QString();
}

}  // namespace

namespace {

const QUuid work("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}");

class StickerBoardControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<StickerBoardController> make(PinnedImageManager& manager)
    {
        auto made = desk.boardController(manager, *groups);
        made->onSaved = [this] { ++saves; };
        return made;
    }
    QString boardPath() const { return desk.folder.path(QStringLiteral("board.json")); }
    // Begins a restore whose windows are drawn only when a test says so; the
    // function answered runs one turn of the event loop and answers how many
    // stickers are pinned then.
    std::function<int()> beginRestoreHeldByPaint(std::optional<int>& finished)
    {
        desk.test.windowsStartDrawn = false;
        board->beginRestore([&finished](int pinned) { finished = pinned; });
        return [this] {
            desk.scheduler.advance(StickerBoardController::paintPollInterval);
            return desk.manager.stickerCount();
        };
    }

    Desk desk;
    std::unique_ptr<StickerGroupController> groups = std::make_unique<StickerGroupController>(desk.manager);
    int saves = 0;
    std::unique_ptr<StickerBoardController> board = make(desk.manager);
};

TEST_F(StickerBoardControllerTest, RestoresAWrittenBoardAtItsFramesWithVisibilityGroupsAndScene)
{
    const QByteArray png = greenPNG();
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/0123456789abcdef0123456789abcdef.png"), png));
    // The grouped sticker is the hidden one, so that the ungrouped scene holds.
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), R"({"version": 1,
      "groups": [{"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "Work", "colorIndex": 3}],
      "scene": {"ungrouped": {}},
      "stickers": [
        {"kind": "image", "asset": "0123456789abcdef0123456789abcdef.png", "title": "shot",
         "baseSize": {"width": 60, "height": 40},
         "frame": {"x": 100, "y": 300, "width": 60, "height": 40}, "opacity": 1},
        {"kind": "pdf", "path": "/nowhere/gone.pdf", "frame": {"x": 0, "y": 0, "width": 50, "height": 50}, "opacity": 1},
        {"kind": "text", "text": "Buy milk", "frame": {"x": 400, "y": 500, "width": 200, "height": 100},
         "opacity": 0.75, "fontSize": 18},
        {"kind": "image", "asset": "ffffffffffffffffffffffffffffffff.png",
         "frame": {"x": 10, "y": 10, "width": 60, "height": 40}, "opacity": 1},
        {"kind": "link", "url": "https://example.org/a", "text": "Example",
         "frame": {"x": 5000, "y": 5000, "width": 240, "height": 60}, "opacity": 1,
         "group": "00000000-0000-4000-8000-000000000001"},
        {"kind": "color", "text": "#FF0000", "frame": {"x": 700, "y": 100, "width": 120, "height": 80},
         "opacity": 1, "hidden": true, "group": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"}
      ]})"));

    EXPECT_EQ(board->restore(), 4) << "the PDF that is gone and the missing asset wait";
    const QList<PinnedStickerSnapshot> restored = desk.manager.snapshots();
    ASSERT_EQ(restored.size(), 4);
    EXPECT_TRUE(std::holds_alternative<NebrikShared::PinnedImagePayload>(restored[0].payload.value));
    EXPECT_EQ(desk.frame(restored[0].id), QRectF(100, 300, 60, 40));
    EXPECT_EQ(restored[1].text, QStringLiteral("Buy milk"));
    EXPECT_EQ(desk.frame(restored[1].id), QRectF(400, 500, 200, 100));
    EXPECT_DOUBLE_EQ(restored[1].opacity, 0.75);
    EXPECT_EQ(restored[1].state.textFontSize, 18.0);
    // Off every screen: placed as a new sticker is, with its size.
    const QRectF placed = desk.frame(restored[2].id);
    EXPECT_EQ(placed.size(), QSizeF(240, 60));
    EXPECT_TRUE(StickerBoardController::isOnSomeScreen(placed, desk.test.screens));
    EXPECT_EQ(desk.frame(restored[3].id), QRectF(700, 100, 120, 80));
    EXPECT_EQ((QList<bool>{restored[0].isVisible, restored[1].isVisible, restored[2].isVisible, restored[3].isVisible}),
              (QList<bool>{true, true, true, false}));

    ASSERT_EQ(groups->groups().groups.size(), 1);
    EXPECT_EQ(groups->groups().groups[0].name, QStringLiteral("Work"));
    EXPECT_EQ(groups->groupID(restored[3].id), work);
    EXPECT_EQ(groups->groupID(restored[2].id), std::nullopt) << "a group the file does not have";
    EXPECT_EQ(groups->groups().scene, StickerScene::ungrouped());
    EXPECT_EQ(desk.paths.current(), QSet<QString>{QStringLiteral("/nowhere/gone.pdf")})
        << "a waiting record's file stays referenced";
    EXPECT_FALSE(board->isRestoring());

    // Saves after it keep it referenced too: its bookmark is what brings it back.
    desk.manager.pin(link(QStringLiteral("https://example.org/b")));
    board->saveNow();
    ASSERT_EQ(board->lastSaved()->stickers.size(), 5) << "written";
    EXPECT_EQ(desk.paths.current(), QSet<QString>{QStringLiteral("/nowhere/gone.pdf")})
        << "a save keeps the file of a waiting record referenced";
}

TEST_F(StickerBoardControllerTest, ASavedBoardComesBackWholeAndIsNotWrittenAgainUnchanged)
{
    const QUuid image = desk.manager.pin(pastedImage(Qt::red), at(QPointF(50, 700)));
    const QUuid jpeg = desk.manager.pin(pastedImage(Qt::blue, {40, 40}, "JPEG"), at(QPointF(300, 700)));
    const QUuid text = desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("let x = 1"),
                                                                        QStringLiteral("main.swift"), true},
                                        at(QPointF(500, 400), 0.5));
    const QUuid url = desk.manager.pin(link(QStringLiteral("https://example.org/")), at(QPointF(20, 200)));
    const StickerGroup group = groups->create(QStringLiteral("Work"), {text, url});
    groups->switchTo(StickerScene::group(group.id));
    board->saveNow();
    ASSERT_EQ(saves, 1);
    const QList<PinnedStickerSnapshot> before = desk.manager.snapshots();
    const QStringList assets = desk.folder.entries(QStringLiteral("assets"));
    ASSERT_EQ(assets.size(), 2);
    EXPECT_TRUE(assets[0].endsWith(QStringLiteral(".jpg")) || assets[1].endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(board->referencedAssets(), QSet<QString>(assets.begin(), assets.end()));
    Q_UNUSED(image);
    Q_UNUSED(jpeg);

    // A new run: another manager and controller over the same folder.
    NebrikShared::StickerTestEnvironment second;
    PinnedImageManager manager(second.environment());
    groups = std::make_unique<StickerGroupController>(manager);
    auto restoring = make(manager);
    const quint64 written = inode(boardPath());
    EXPECT_EQ(restoring->restore(), 4);
    const QList<PinnedStickerSnapshot> after = manager.snapshots();
    ASSERT_EQ(after.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].payload.kind(), before[i].payload.kind());
        EXPECT_EQ(after[i].frame, before[i].frame);
        EXPECT_EQ(after[i].opacity, before[i].opacity);
        EXPECT_EQ(after[i].isVisible, before[i].isVisible);
        EXPECT_EQ(after[i].text, before[i].text);
    }
    EXPECT_EQ(std::get<NebrikShared::PinnedImagePayload>(after[1].payload.value).pasteboardType,
              QStringLiteral("public.jpeg"));
    EXPECT_EQ(groups->groupID(after[2].id), group.id);
    EXPECT_EQ(groups->groupID(after[3].id), group.id);
    EXPECT_EQ(groups->groupID(after[0].id), std::nullopt);
    EXPECT_EQ(groups->groups().scene, StickerScene::group(group.id));
    EXPECT_FALSE(after[0].isVisible) << "outside the scene, as it was saved";

    restoring->start();
    desk.scheduler.advance(StickerBoardController::pollInterval);
    EXPECT_EQ(inode(boardPath()), written) << "the restored board is the saved one";
    EXPECT_EQ(desk.folder.entries(QStringLiteral("assets")), assets);
    NebrikShared::StickerTestEnvironment::releaseClosed();
}

TEST_F(StickerBoardControllerTest, ABurstOfChangesIsSavedOnceFourTenthsOfASecondAfterTheLast)
{
    board->start();
    for (int i = 0; i < 10; ++i) {
        desk.manager.pin(NebrikShared::PinnedTextPayload{QString::number(i), QString(), false});
        desk.scheduler.advance(0.03);
    }
    desk.scheduler.advance(StickerBoardController::saveDelay - 0.03 - 0.01);
    EXPECT_EQ(saves, 0);
    desk.scheduler.advance(0.02);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(desk.board().stickers.size(), 10);
    desk.scheduler.advance(StickerBoardController::pollInterval * 2);
    EXPECT_EQ(saves, 1) << "an unchanged board is not written again";
}

TEST_F(StickerBoardControllerTest, AStreamOfChangesIsSavedAtMostOneSecondAfterEachChange)
{
    // A change every 0.25 s never leaves the debounce 0.4 s of quiet: without a
    // longest wait nothing would be saved before the poll.
    board->start();
    const double step = 0.25;
    QList<double> pinnedAt;
    double now = 0;
    while (now < 5) {
        desk.manager.pin(NebrikShared::PinnedTextPayload{QString::number(pinnedAt.size()), QString(), false});
        pinnedAt.append(now);
        desk.scheduler.advance(step);
        now += step;
        const qsizetype due = std::count_if(pinnedAt.cbegin(), pinnedAt.cend(), [&](double at) {
            return now - at >= StickerBoardController::longestSaveWait;
        });
        const qsizetype saved = QFileInfo::exists(boardPath()) ? desk.board().stickers.size() : 0;
        EXPECT_GE(saved, due) << "at " << now << " s";
    }
    EXPECT_GE(saves, 4) << "a save at least every second";
}

TEST_F(StickerBoardControllerTest, TheMoveThatNobodyAnnouncesIsSavedByThePoll)
{
    const QUuid id = desk.manager.pin(pastedImage(Qt::red), at(QPointF(50, 700)));
    board->start();
    board->saveNow();
    ASSERT_EQ(saves, 1);
    desk.scheduler.advance(1);
    desk.move(id, QPointF(333, 222));
    desk.scheduler.advance(StickerBoardController::pollInterval - 1.01);
    EXPECT_EQ(saves, 1);
    desk.scheduler.advance(0.02);
    ASSERT_EQ(saves, 2);
    const StickerBoardRecord::Frame saved = desk.board().stickers.at(0).frame;
    EXPECT_EQ(QPointF(saved.x, saved.y), QPointF(333, 222));
}

TEST_F(StickerBoardControllerTest, WithoutARestoreTheFirstPollReplacesThePreviousBoard)
{
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [
        {"kind": "text", "text": "from last time", "frame": {"x": 0, "y": 0, "width": 90, "height": 90}, "opacity": 1}]})"));
    board->start();
    desk.scheduler.advance(StickerBoardController::pollInterval);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(desk.board().stickers.isEmpty());
}

TEST_F(StickerBoardControllerTest, WithoutABoardFileNothingIsRestoredAndTheEmptyBoardIsNotWritten)
{
    EXPECT_EQ(board->restore(), 0);
    ASSERT_TRUE(board->lastSaved().has_value());
    EXPECT_EQ(*board->lastSaved(), StickerBoardDocument());
    board->start();
    desk.scheduler.advance(StickerBoardController::pollInterval * 2);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(QFile::exists(boardPath()));
}

TEST_F(StickerBoardControllerTest, AFailedWriteKeepsTheLastGoodBoardAndIsRetriedByThePoll)
{
    desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("first"), QString(), false});
    board->start();
    board->saveNow();
    ASSERT_EQ(saves, 1);
    const QByteArray good = desk.boardBytes();

    // A folder where board.json should be: the rename of every write fails.
    ASSERT_TRUE(QFile::remove(boardPath()));
    ASSERT_TRUE(QDir().mkdir(boardPath()));
    desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("second"), QString(), false});
    desk.scheduler.advance(StickerBoardController::saveDelay);
    EXPECT_EQ(saves, 1);
    ASSERT_FALSE(desk.folder.lines->isEmpty());
    EXPECT_TRUE(desk.folder.lines->last().startsWith(QStringLiteral("stikto: saving the sticker board failed: ")))
        << qPrintable(desk.folder.lines->last());
    ASSERT_TRUE(board->lastSaved().has_value());
    EXPECT_EQ(board->lastSaved()->stickers.size(), 1) << "the last good board stays";

    ASSERT_TRUE(QDir(boardPath()).removeRecursively());
    desk.scheduler.advance(StickerBoardController::pollInterval);
    EXPECT_EQ(saves, 2) << "the same board is tried again";
    EXPECT_EQ(desk.board().stickers.size(), 2);
    EXPECT_NE(desk.boardBytes(), good);
}

TEST_F(StickerBoardControllerTest, AStickerWhoseImageCannotBeStoredFailsTheWholeSave)
{
    desk.manager.pin(pastedImage(Qt::red));
    board->saveNow();
    ASSERT_EQ(saves, 1);
    const QByteArray good = desk.boardBytes();

    const auto blue = pastedImage(Qt::blue);
    const QString blocked = StickerBoardStore::assetName(std::get<NebrikShared::PinnedImagePayload>(blue.value).data,
                                                         QStringLiteral("png"));
    ASSERT_TRUE(QDir().mkpath(desk.folder.path(QStringLiteral("assets/") + blocked)));
    desk.manager.pin(blue);
    desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("note"), QString(), false});
    board->saveNow();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(desk.boardBytes(), good) << "not written without the blue sticker";
    EXPECT_TRUE(desk.folder.lines->last().startsWith(QStringLiteral("stikto: saving the sticker board failed: ")));

    ASSERT_TRUE(QDir(desk.folder.path(QStringLiteral("assets/") + blocked)).removeRecursively());
    board->saveNow();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(desk.board().stickers.size(), 3);
}

TEST_F(StickerBoardControllerTest, WithoutTheGroupControllerRecordsAndBoardCarryNoGroups)
{
    const QUuid id = desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("a"), QString(), false});
    const StickerGroup group = groups->create(QStringLiteral("Work"), {id});
    groups->switchTo(StickerScene::group(group.id));
    board->saveNow();
    EXPECT_EQ(desk.board().stickers.at(0).group, group.id);
    EXPECT_TRUE(desk.board().groups.has_value());

    groups.reset();
    board->saveNow();
    const StickerBoardDocument written = desk.board();
    EXPECT_EQ(written.stickers.at(0).group, std::nullopt);
    EXPECT_FALSE(written.groups.has_value());
    EXPECT_FALSE(written.scene.has_value());
}

TEST_F(StickerBoardControllerTest, ACopyLockedOutOfTheFolderWritesNothing)
{
    desk.folder.guard->lockOut(QStringLiteral("pid 1 on elsewhere"));
    desk.manager.pin(pastedImage(Qt::red));
    board->start();
    desk.scheduler.advance(StickerBoardController::pollInterval * 3);
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(QFile::exists(desk.folder.board));
    EXPECT_EQ(desk.folder.lines->size(), 1)
        << "the lock-out, logged once: " << qPrintable(desk.folder.lines->join('\n'));
}

TEST_F(StickerBoardControllerTest, AnnouncedChangesReachTheApplicationOncePerTurn)
{
    QList<QUuid> ids;
    for (int i = 0; i < 6; ++i)
        ids.append(desk.manager.pin(NebrikShared::PinnedTextPayload{QString::number(i), QString(), false}));
    int announced = 0;
    board->onStickersChanged = [&] { ++announced; };
    board->start();
    for (const QUuid& id : ids)
        desk.manager.hideSticker(id);
    EXPECT_EQ(announced, 0);
    desk.scheduler.advance(0);
    EXPECT_EQ(announced, 1);
    desk.manager.showSticker(ids[0]);
    desk.scheduler.advance(0);
    EXPECT_EQ(announced, 2);
}

TEST_F(StickerBoardControllerTest, PicturesComeBackAsCardsThatKeepTheirRecordsUntilClickedOneAtATime)
{
    const QByteArray png = greenPNG();
    const QString asset = StickerBoardStore::assetName(png, QStringLiteral("png"));
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + asset, png));
    const QByteArray written = QStringLiteral(R"({"version": 1,
      "groups": [{"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "Work", "colorIndex": 3}],
      "stickers": [
        {"kind": "image", "asset": "%1", "title": "shot", "baseSize": {"width": 60, "height": 40},
         "frame": {"x": 100, "y": 300, "width": 200, "height": 120}, "opacity": 0.5,
         "group": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"}
      ]})")
                                   .arg(asset)
                                   .toUtf8();
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), written));
    QStringList progress;
    QStringList cardProgress;
    int ended = 0;
    int cardEnded = 0;
    auto cautious = std::make_unique<StickerBoardController>(StickerBoardController::Collaborators{
        desk.manager, desk.store, desk.paths, desk.scheduler, desk.test.screens,
        [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); },
        [&](const QString& detail) { progress << detail; }, [&] { ++ended; },
        [&](const QString& detail) { cardProgress << detail; }, [&] { ++cardEnded; }});
    cautious->setGroups(groups.get());
    cautious->setPictures(StickerBoardController::Pictures::cardsUntilClicked);

    EXPECT_EQ(cautious->restore(), 1);
    EXPECT_TRUE(progress.isEmpty()) << "nothing is decoded";
    ASSERT_EQ(cautious->cards().size(), 1);
    const QUuid card = cautious->cards()[0];
    // Kept: a pointer into a list of snapshots lives as long as the list.
    const QList<NebrikShared::PinnedStickerSnapshot> snapshots = desk.manager.snapshots();
    const auto* shown = std::get_if<NebrikShared::PinnedImagePayload>(&snapshots[0].payload.value);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->data.isEmpty()) << "a card, drawn from the title alone";
    EXPECT_EQ(desk.frame(card), QRectF(100, 300, 200, 120));
    EXPECT_EQ(groups->groupID(card), work);

    // Saving keeps the picture's record: board.json and the assets stay as written.
    cautious->saveNow();
    desk.scheduler.advance(StickerBoardController::pollInterval);
    EXPECT_EQ(desk.boardBytes(), written);
    EXPECT_EQ(desk.folder.entries(QStringLiteral("assets")), QStringList{asset});

    // Asked for, the picture takes the card's place, in its group; the card's
    // own progress names it until it has had time to show.
    cautious->restorePicture(card);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(cardProgress, QStringList{QStringLiteral("restoring picture: \"shot\" (asset %1)").arg(asset)});
    EXPECT_TRUE(cautious->cards().isEmpty());
    const QList<PinnedStickerSnapshot> after = desk.manager.snapshots();
    ASSERT_EQ(after.size(), 1);
    const auto* picturePayload = std::get_if<NebrikShared::PinnedImagePayload>(&after[0].payload.value);
    ASSERT_TRUE(picturePayload);
    EXPECT_EQ(picturePayload->data, png);
    EXPECT_EQ(groups->groupID(after[0].id), work);
    EXPECT_DOUBLE_EQ(after[0].opacity, 0.5);
    EXPECT_EQ(ended, 1) << "the restore's own end";
    EXPECT_EQ(cardEnded, 0);
    desk.scheduler.advance(StickerBoardController::pictureSettleDelay);
    EXPECT_EQ(cardEnded, 1);
    EXPECT_EQ(ended, 1) << "the card's end is its own";
    cautious->saveNow();
    const StickerBoardDocument saved = desk.board();
    ASSERT_EQ(saved.stickers.size(), 1);
    EXPECT_EQ(saved.stickers[0].asset, asset);
    EXPECT_EQ(saved.stickers[0].group, work);
    EXPECT_EQ(desk.folder.entries(QStringLiteral("assets")), QStringList{asset});
}

// What asks a card for its picture (here: copying it, as the chrome's button,
// Ctrl+C and the menu do) gets the real picture, decoded then, or nothing in
// safe mode; never the card.
TEST_F(StickerBoardControllerTest, CopyingACardCopiesItsPictureOrNothingNeverTheCard)
{
    const QString asset = writeOnePictureBoard(desk);
    ASSERT_FALSE(asset.isEmpty());
    Platform::Pasteboard& pasteboard = Platform::Pasteboard::general();
    const auto copiedPicture = [&] {
        QImage copied;
        for (const auto& representation : pasteboard.representations())
            if (representation.mimeType == QLatin1String("image/png"))
                copied.loadFromData(representation.data, "PNG");
        return copied;
    };
    for (const auto pictures :
         {StickerBoardController::Pictures::cards, StickerBoardController::Pictures::cardsUntilClicked}) {
        const bool safeMode = pictures == StickerBoardController::Pictures::cards;
        SCOPED_TRACE(safeMode ? "safe mode" : "after a crash");
        auto board = std::make_unique<StickerBoardController>(
            StickerBoardController::Collaborators{desk.manager, desk.store, desk.paths, desk.scheduler,
                                                  desk.test.screens, [](const QString&) {
                                                      return std::optional<NebrikShared::PinnedContentPayload>();
                                                  }});
        board->setPictures(pictures);
        ASSERT_EQ(board->restore(), 1);
        ASSERT_EQ(board->cards().size(), 1);
        NebrikShared::PinnedImageWindowController* card = desk.manager.controller(board->cards()[0]);
        ASSERT_TRUE(card && card->standsInForPicture());
        pasteboard.clearContents();
        pasteboard.write({{QStringLiteral("text/plain"), QByteArrayLiteral("before")}});
        const qint64 before = pasteboard.changeCount();

        card->copyPinnedContent();
        EXPECT_EQ(pasteboard.changeCount(), before) << "nothing within the key or click that asked";
        desk.scheduler.advance(0);
        desk.scheduler.advance(0);
        if (safeMode) {
            EXPECT_EQ(pasteboard.changeCount(), before);
            EXPECT_EQ(board->cards().size(), 1);
        } else {
            EXPECT_TRUE(board->cards().isEmpty());
            const QImage copied = copiedPicture();
            EXPECT_EQ(copied.size(), QSize(30, 20));
            EXPECT_EQ(copied.pixelColor(5, 5), QColor(Qt::darkGreen));
        }
        desk.scheduler.advance(StickerBoardController::pictureSettleDelay);
        desk.manager.closeAll();
        NebrikShared::StickerTestEnvironment::releaseClosed();
    }
}

TEST_F(StickerBoardControllerTest, InSafeModeCardsStayCardsAndARestoreNamesThePicturesItDecodes)
{
    const QString asset = writeOnePictureBoard(desk);
    ASSERT_FALSE(asset.isEmpty());
    const auto controller = [&](QStringList& progress) {
        return std::make_unique<StickerBoardController>(StickerBoardController::Collaborators{
            desk.manager, desk.store, desk.paths, desk.scheduler, desk.test.screens,
            [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); },
            [&progress](const QString& detail) { progress << detail; }, [] {}});
    };
    QStringList quiet;
    auto safe = controller(quiet);
    safe->setPictures(StickerBoardController::Pictures::cards);
    EXPECT_EQ(safe->restore(), 1);
    ASSERT_EQ(safe->cards().size(), 1);
    safe->restorePicture(safe->cards()[0]);
    desk.scheduler.advance(StickerBoardController::pictureSettleDelay);
    EXPECT_EQ(safe->cards().size(), 1) << "a card in safe mode stays a card";
    EXPECT_TRUE(quiet.isEmpty());
    desk.manager.closeAll();

    QStringList told;
    auto decoding = controller(told);
    EXPECT_EQ(decoding->restore(), 1);
    EXPECT_TRUE(decoding->cards().isEmpty());
    EXPECT_EQ(told, QStringList{QStringLiteral("restoring picture: asset ") + asset});
}

// After a crash, only the pictures its last detail names come back as cards;
// every other picture is decoded as at any start.
TEST_F(StickerBoardControllerTest, OnlyThePicturesADetailNamesComeBackAsCards)
{
    const QByteArray green = greenPNG();
    const QByteArray red = TestSupport::filledPng({17, 1}, Qt::red);
    const QString greenAsset = StickerBoardStore::assetName(green, QStringLiteral("png"));
    const QString redAsset = StickerBoardStore::assetName(red, QStringLiteral("png"));
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + greenAsset, green));
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + redAsset, red));
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), QStringLiteral(R"({"version": 1, "stickers": [
        {"kind": "image", "asset": "%1", "title": "sound", "frame": {"x": 100, "y": 300, "width": 30, "height": 20}, "opacity": 1},
        {"kind": "image", "asset": "%2", "title": "sick; sound", "frame": {"x": 300, "y": 300, "width": 17, "height": 1}, "opacity": 1}
      ]})")
                                                                    .arg(greenAsset, redAsset)
                                                                    .toUtf8()));
    const QList<StickerBoardRecord> records = desk.board().stickers;
    ASSERT_EQ(records.size(), 2);
    const QString detail = StickerBoardRestore::picturesDetail({records[1]});
    board->setPictures(StickerBoardController::Pictures::cardsUntilClicked, [detail](const StickerBoardRecord& record) {
        return StickerBoardRestore::namesPicture(detail, record);
    });
    EXPECT_EQ(board->restore(), 2);
    ASSERT_EQ(board->cards().size(), 1);
    const QList<PinnedStickerSnapshot> shown = desk.manager.snapshots();
    ASSERT_EQ(shown.size(), 2);
    for (const PinnedStickerSnapshot& snapshot : shown) {
        const auto* picture = std::get_if<NebrikShared::PinnedImagePayload>(&snapshot.payload.value);
        ASSERT_TRUE(picture);
        const bool card = snapshot.id == board->cards()[0];
        EXPECT_EQ(picture->data, card ? QByteArray() : green) << (card ? "the card" : "the picture");
    }
}

// A detail names the pictures in hand by their descriptions, whatever those
// hold: a name is found whole, never as part of another.
TEST(StickerBoardRestoreDetail, NamesEachPictureInHandAndNoOther)
{
    const auto titled = [](const QString& title, const QString& asset) {
        StickerBoardRecord record;
        record.kind = StickerBoardRecord::Kind::image;
        record.title = title;
        record.asset = asset;
        return record;
    };
    const StickerBoardRecord a = titled(QStringLiteral("a"), QStringLiteral("1.png"));
    const StickerBoardRecord b = titled(QStringLiteral("b; a"), QStringLiteral("2.png"));
    const StickerBoardRecord c = titled(QStringLiteral("line\nbreak"), QStringLiteral("3.png"));
    const StickerBoardRecord prefix = titled(QStringLiteral("a"), QStringLiteral("1.pn"));
    const struct {
        const char* name;
        QString detail;
        QList<bool> named;  // a, b, c, prefix
    } rows[] = {
        {"one", StickerBoardRestore::picturesDetail({a}), {true, false, false, false}},
        {"two", StickerBoardRestore::picturesDetail({b, a}), {true, true, false, false}},
        {"three, the one with a break in the middle",
         StickerBoardRestore::picturesDetail({a, c, b}),
         {true, true, true, false}},
        {"a name holding the separator", StickerBoardRestore::picturesDetail({b}), {false, true, false, false}},
        {"the journal's detail",
         QStringLiteral("stikto: pinning again what was accepted"),
         {false, false, false, false}},
        {"no detail", QString(), {false, false, false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(row.detail.contains(u'\n'));
        const StickerBoardRecord* records[] = {&a, &b, &c, &prefix};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(StickerBoardRestore::namesPicture(row.detail, *records[i]), row.named[i]) << i;
    }
}

TEST(StickerBoardControllerScreens, AFrameIsOnAScreenWhenThePointInsideItsTopLeftCornerIs)
{
    // Two screens side by side, 1000 × 800 and 800 × 600 (bottoms aligned).
    const Platform::FixedScreenList screens({{QStringLiteral("left"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1.0},
                                             {QStringLiteral("right"), {1000, 0, 800, 600}, {1000, 0, 800, 600}, 1.0}});
    const struct {
        QRectF frame;
        bool onScreen;
    } cases[] = {
        {.frame = {100, 100, 200, 100}, .onScreen = true},
        // Top-left corner on the left screen but within 20 points of its bottom edge.
        {.frame = {100, -90, 200, 100}, .onScreen = false},
        // ... of its top edge: the inset point is below it, inside.
        {.frame = {100, 700, 200, 100}, .onScreen = true},
        // Top-left within 20 points of the left screen's right edge: the inset
        // point lies on the right screen.
        {.frame = {990, 100, 200, 100}, .onScreen = true},
        // ... but above the right screen's top.
        {.frame = {990, 650, 200, 100}, .onScreen = false},
        {.frame = {5000, 5000, 10, 10}, .onScreen = false},
        {.frame = {-300, 100, 310, 100}, .onScreen = false},
        // The inset point exactly on an edge: the bottom and left edges belong
        // to a screen, the top and right ones do not.
        {.frame = {100, -80, 200, 100}, .onScreen = true},
        {.frame = {100, 720, 200, 100}, .onScreen = false},
        {.frame = {-20, 100, 200, 100}, .onScreen = true},
        {.frame = {1780, 100, 200, 100}, .onScreen = false},
        // On the left screen's right edge above the right screen: on neither.
        {.frame = {980, 620, 200, 100}, .onScreen = false},
        // Top-left 15 points inside an edge: the inset of 20 points takes the
        // point past it (an inset of 10 would not).
        {.frame = {100, -85, 200, 100}, .onScreen = false},
        {.frame = {1785, 100, 200, 100}, .onScreen = false},
        // ... and 15 points outside the left or top edge: the inset brings it in.
        {.frame = {-15, 100, 200, 100}, .onScreen = true},
        {.frame = {100, 715, 200, 100}, .onScreen = true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StickerBoardController::isOnSomeScreen(c.frame, screens), c.onScreen)
            << c.frame.x() << ", " << c.frame.y();
}

}  // namespace

namespace {

TEST_F(StickerBoardControllerTest, ARestoreInSlicesLeavesTheEventLoopATurnBetweenSlicesAndKeepsTheBoardOrder)
{
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(3000)));
    const QByteArray before = desk.boardBytes();
    std::optional<int> finished;
    board->beginRestore([&](int pinned) { finished = pinned; });
    EXPECT_TRUE(board->isRestoring());
    // Three thousand windows do not fit in one slice: the first one returned
    // to the event loop long before the last sticker.
    EXPECT_FALSE(finished);
    EXPECT_LT(desk.manager.stickerCount(), 3000);
    // A save asked for meanwhile writes nothing: the board is not half there.
    board->saveNow();
    EXPECT_EQ(desk.boardBytes(), before);

    int turns = 0;
    while (!finished && turns < 100000) {
        desk.scheduler.advance(0);
        ++turns;
    }
    ASSERT_EQ(finished, 3000);
    EXPECT_FALSE(board->isRestoring());
    const QList<PinnedStickerSnapshot> restored = desk.manager.snapshots();
    ASSERT_EQ(restored.size(), 3000);
    for (int i : {0, 1, 1499, 2999})
        EXPECT_EQ(restored[i].text, QStringLiteral("note %1").arg(i));
}

TEST_F(StickerBoardControllerTest, ARestorePinsNoFurtherWhileSomeOfItsWindowsAreStillToBeDrawn)
{
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(40)));
    std::optional<int> finished;
    const std::function<int()> turn = beginRestoreHeldByPaint(finished);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return turn() >= StickerBoardController::windowsAwaitingPaint; }));
    for (int i = 0; i < 20; ++i)
        turn();
    EXPECT_EQ(desk.manager.stickerCount(), StickerBoardController::windowsAwaitingPaint);

    // Each window drawn lets one more sticker in.
    desk.test.windows[0]->drawn = true;
    desk.test.windows[StickerBoardController::windowsAwaitingPaint - 1]->drawn = true;
    for (int i = 0; i < 20; ++i)
        turn();
    EXPECT_EQ(desk.manager.stickerCount(), StickerBoardController::windowsAwaitingPaint + 2);

    // Windows never drawn (covered, with nothing to draw them) hold it up for
    // a while only: the board comes back whole, in order.
    int turns = 0;
    while (!finished && turns < 100000) {
        turn();
        ++turns;
    }
    ASSERT_EQ(finished, 40);
    const QList<PinnedStickerSnapshot> restored = desk.manager.snapshots();
    ASSERT_EQ(restored.size(), 40);
    EXPECT_EQ(restored[39].text, QStringLiteral("note 39"));
    EXPECT_FALSE(board->isRestoring());
}

TEST_F(StickerBoardControllerTest, WhatIsDoneWithTheGroupsWhileTheBoardComesBackStays)
{
    const QUuid home("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), R"({"version": 1,
      "groups": [{"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "Work", "colorIndex": 3},
                 {"id": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "name": "Home", "colorIndex": 1}],
      "stickers": [
        {"kind": "text", "text": "a", "frame": {"x": 10, "y": 300, "width": 120, "height": 80}, "opacity": 1,
         "group": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"},
        {"kind": "text", "text": "b", "frame": {"x": 20, "y": 300, "width": 120, "height": 80}, "opacity": 1},
        {"kind": "text", "text": "c", "frame": {"x": 30, "y": 300, "width": 120, "height": 80}, "opacity": 1,
         "group": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"},
        {"kind": "text", "text": "d", "frame": {"x": 40, "y": 300, "width": 120, "height": 80}, "opacity": 1,
         "group": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"}
      ]})"));
    std::optional<int> finished;
    const std::function<int()> turn = beginRestoreHeldByPaint(finished);
    // Held by its first two windows, still to be drawn.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return turn() >= StickerBoardController::windowsAwaitingPaint; }));
    ASSERT_LT(desk.manager.stickerCount(), 4);
    ASSERT_TRUE(board->isRestoring());

    // Meanwhile the user renames a group, deletes another, makes a new one for
    // a note of their own and moves a restored sticker into it.
    groups->rename(work, QStringLiteral("Office"));
    groups->remove(home);
    const QUuid mine = desk.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("mine"), QString(), false},
                                        at(QPointF(600, 600)));
    const QList<PinnedStickerSnapshot> early = desk.manager.snapshots();
    const StickerGroup made = groups->create(QStringLiteral("Errands"), {mine, early[1].id});

    while (!finished && turn() < 100) {}
    ASSERT_EQ(finished, 4);
    const QList<PinnedStickerSnapshot> restored = desk.manager.snapshots();
    ASSERT_EQ(restored.size(), 5);
    const QList<StickerGroup> now = groups->groups().groups;
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now[0].name, QStringLiteral("Office"));
    EXPECT_EQ(now[1].name, QStringLiteral("Errands"));
    EXPECT_EQ(groups->groupID(mine), made.id);
    const auto byText = [&](const QString& text) {
        for (const PinnedStickerSnapshot& snapshot : restored)
            if (snapshot.text == text)
                return snapshot.id;
        return QUuid();
    };
    EXPECT_EQ(groups->groupID(byText(QStringLiteral("a"))), work);
    EXPECT_EQ(groups->groupID(byText(QStringLiteral("b"))), made.id) << "moved by the user meanwhile";
    EXPECT_EQ(groups->groupID(byText(QStringLiteral("c"))), work);
    EXPECT_EQ(groups->groupID(byText(QStringLiteral("d"))), std::nullopt) << "its group was deleted meanwhile";
}

TEST_F(StickerBoardControllerTest, ALongNoteComesBackWholeAndATextBeyondTheRestoresLimitIsCut)
{
    // As long as any note the program takes: back whole, inline or in a file of its own.
    const QString longNote = QStringLiteral("a line of a long note\n").repeated(150000);
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(2, longNote)));
    EXPECT_EQ(board->restore(), 2);
    ASSERT_EQ(desk.manager.snapshots().size(), 2);
    EXPECT_TRUE(desk.manager.snapshots()[0].text == longNote);
    EXPECT_TRUE(QDir(desk.folder.board).entryList({QStringLiteral("board.json.cut-*")}, QDir::Files).isEmpty());

    // Past a restore's limit the text is cut, and the board as read kept.
    // Two-byte characters: the limit counts bytes of UTF-8, not characters.
    const qint64 limit = StickerBoardRestore::Limits().maxTextBytes;
    const QString longText(int(limit), QChar(0x00E9));
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(2, longText)));
    const QByteArray before = desk.boardBytes();
    QList<StickerBoardRecord> restored;
    {
        StickerBoardRestore run(desk.store, {}, {});
        // Measured and cut by the worker that read the board, before any
        // slice: a note of hundreds of megabytes is one pass over all of it.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return run.takeDocumentIfRead(); }, 30000));
        ASSERT_EQ(run.remaining().size(), 2);
        EXPECT_TRUE(run.remaining()[0].text == longText.left(int(limit / 2)));
        while (!run.runSlice(
            [&](const StickerBoardRecord& record, const PinnedContentPayload&) { restored.append(record); })) {}
    }
    ASSERT_EQ(restored.size(), 2);
    EXPECT_EQ(restored[0].text, longText.left(int(limit / 2)));
    EXPECT_EQ(restored[1].text, QStringLiteral("note 1"));
    const QStringList kept = QDir(desk.folder.board).entryList({QStringLiteral("board.json.cut-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(TestSupport::readFile(desk.folder.path(kept[0])), before);
    EXPECT_TRUE(desk.folder.lines->join(u'\n').contains(QStringLiteral("the text of sticker 1 is longer than")))
        << qPrintable(desk.folder.lines->join(u'\n'));
}

}  // namespace
