// What happens to board.json while the board comes back: a sticker pinned,
// closed or regrouped meanwhile is on disk within a second, as at any other
// time, and the board written then still holds every sticker not restored yet,
// so a program killed at that moment loses nothing and duplicates nothing. A
// program that ends mid-restore writes its last change at once, even right
// after a save, and pins nothing more.
#include "BoardControllerFixture.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using NebrikShared::PinnedImageManager;
using NebrikShared::PinnedStickerSnapshot;

namespace {

constexpr int notes = 20;

QStringList textsOf(const QList<StickerBoardRecord>& records)
{
    QStringList texts;
    for (const StickerBoardRecord& record : records)
        texts.append(record.text.value_or(QString()));
    return texts;
}

QStringList textsOf(const QList<PinnedStickerSnapshot>& snapshots)
{
    QStringList texts;
    for (const PinnedStickerSnapshot& snapshot : snapshots)
        texts.append(snapshot.text.value_or(QString()));
    return texts;
}

// The notes of the board that should be there ("note 0", … in board order)
// and, in any place, each of the pins once.
void expectBoard(const QStringList& texts, const QList<int>& closed, const QStringList& pins)
{
    QStringList notesSeen;
    QStringList pinsSeen;
    for (const QString& text : texts)
        (text.startsWith(QStringLiteral("note ")) ? notesSeen : pinsSeen).append(text);
    QStringList expected;
    for (int i = 0; i < notes; ++i)
        if (!closed.contains(i))
            expected.append(QStringLiteral("note %1").arg(i));
    EXPECT_EQ(notesSeen, expected);
    QStringList sortedPins = pinsSeen;
    sortedPins.sort();
    QStringList sortedExpected = pins;
    sortedExpected.sort();
    EXPECT_EQ(sortedPins, sortedExpected);
}

class BoardSavesWhileRestoringTest : public ::testing::Test {
protected:
    std::unique_ptr<StickerBoardController> make(PinnedImageManager& manager)
    {
        return desk.boardController(manager, *groups);
    }
    // A restore whose windows are never drawn: each holds the next sticker up
    // for half a second, so the board comes back a couple of stickers at a time.
    void beginRestore(bool gated = false)
    {
        desk.test.windowsStartDrawn = false;
        if (!gated) {
            board->beginRestore([this](int pinned) { finished = pinned; });
            return;
        }
        board->beginRestore([this](int pinned) { finished = pinned; },
                            [this](std::function<void()> start) { openGate = std::move(start); });
    }
    QUuid pin(const QString& text)
    {
        return desk.manager.pin(NebrikShared::PinnedTextPayload{text, QString(), false}, at(QPointF(600, 600)));
    }
    // Runs the event loop until board.json holds the text, at most the given
    // time; the time it took.
    std::optional<double> untilOnDisk(const QString& text, double atMost)
    {
        for (double waited = 0; waited <= atMost + 1e-9; waited += 0.05) {
            if (textsOf(desk.board().stickers).contains(text))
                return waited;
            desk.scheduler.advance(0.05);
        }
        return std::nullopt;
    }
    void untilRestored(int count)
    {
        for (int turn = 0; turn < 100000 && desk.manager.stickerCount() < count; ++turn)
            desk.scheduler.advance(0.01);
        ASSERT_GE(desk.manager.stickerCount(), count);
    }
    void finish()
    {
        for (int turn = 0; !finished && turn < 100000; ++turn)
            desk.scheduler.advance(0.05);
        ASSERT_TRUE(finished);
    }
    // What a new start makes of board.json as it is now.
    QStringList restoredByANewStart()
    {
        PinnedImageManager again{desk.test.environment()};
        StickerGroupController otherGroups{again};
        auto other = desk.boardController(again, otherGroups);
        other->restore();
        const QStringList texts = textsOf(again.snapshots());
        again.closeAll();
        return texts;
    }

    Desk desk;
    std::unique_ptr<StickerGroupController> groups = std::make_unique<StickerGroupController>(desk.manager);
    std::unique_ptr<StickerBoardController> board = make(desk.manager);
    std::optional<int> finished;
    std::function<void()> openGate;
};

TEST_F(BoardSavesWhileRestoringTest, WhatChangesMidRestoreIsOnDiskWithinASecondAndEveryStickerComesBackOnce)
{
    // The restore's steps: "pin X" pins a note of the user's, "close N" closes
    // the restored "note N", a number lets that many stickers of the board come
    // back first (about two each half second).
    struct Case {
        const char* name;
        QStringList steps;
        QStringList pins;
        QList<int> closed;
    };
    const Case cases[] = {
        {"pinned before the first sticker comes back", {"pin early"}, {"early"}, {}},
        {"pinned once some stickers are back", {"4", "pin middle"}, {"middle"}, {}},
        {"pinned twice, apart", {"2", "pin first", "6", "pin second"}, {"first", "second"}, {}},
        {"pinned just before the last stickers", {"18", "pin late"}, {"late"}, {}},
        {"a restored sticker closed, then a pin", {"4", "close 1", "pin after"}, {"after"}, {1}},
        // The board as read holds it all: the restore's own pins write nothing.
        {"nothing from outside", {"4", "12"}, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        board.reset();
        desk.manager.closeAll();
        groups = std::make_unique<StickerGroupController>(desk.manager);
        board = make(desk.manager);
        finished.reset();
        openGate = nullptr;
        ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(notes)));
        const quint64 asWritten = inode(desk.folder.path(QStringLiteral("board.json")));
        const bool gated = test.steps.first().startsWith(QStringLiteral("pin"));
        beginRestore(gated);
        for (const QString& step : test.steps) {
            if (step.startsWith(QStringLiteral("pin "))) {
                const QString text = step.mid(4);
                pin(text);
                if (openGate) {
                    // Before the first sticker the board file may still be on
                    // its way from the disk: on disk soon after it is read.
                    const bool read =
                        TestSupport::waitUntil([&] { return untilOnDisk(text, 0.05).has_value(); }, 20000);
                    ASSERT_TRUE(read);
                    std::exchange(openGate, nullptr)();
                } else {
                    const std::optional<double> after = untilOnDisk(text, 1.0);
                    ASSERT_TRUE(after) << "not on disk a second after it was pinned";
                }
                // Killed now, the next start brings all of it back, once.
                expectBoard(textsOf(desk.board().stickers), test.closed, test.pins.mid(0, test.pins.indexOf(text) + 1));
                expectBoard(restoredByANewStart(), test.closed, test.pins.mid(0, test.pins.indexOf(text) + 1));
            } else if (step.startsWith(QStringLiteral("close "))) {
                const QString text = QStringLiteral("note ") + step.mid(6);
                for (const PinnedStickerSnapshot& snapshot : desk.manager.snapshots())
                    if (snapshot.text == text)
                        desk.manager.closeSticker(snapshot.id);
            } else {
                untilRestored(step.toInt());
                ASSERT_FALSE(finished) << "the board came back before the step";
            }
        }
        ASSERT_TRUE(board->isRestoring()) << "every step happened while the board came back";
        board->saveNow();
        if (test.pins.isEmpty() && test.closed.isEmpty()) {
            EXPECT_EQ(inode(desk.folder.path(QStringLiteral("board.json"))), asWritten);
        }
        finish();
        EXPECT_EQ(*finished, notes);
        // The restore went on from the board it read: nothing twice, nothing lost.
        expectBoard(textsOf(desk.manager.snapshots()), test.closed, test.pins);
        board->saveNow();
        expectBoard(textsOf(desk.board().stickers), test.closed, test.pins);
    }
}

TEST_F(BoardSavesWhileRestoringTest, ASaveMidRestoreKeepsEveryStickersGroupTheSceneAndThePicturesStillToCome)
{
    // Six pictures, every other one in the group, and the scene of ungrouped stickers.
    QString stickers;
    QStringList assets;
    for (int i = 0; i < 6; ++i) {
        const QByteArray png = TestSupport::filledPng({30, 20}, QColor::fromHsv(i * 50, 200, 200));
        assets.append(StickerBoardStore::assetName(png, QStringLiteral("png")));
        ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + assets.last(), png));
        stickers +=
            QStringLiteral(R"(%1{"kind": "image", "asset": "%2", "title": "picture %3",
            "frame": {"x": %4, "y": 300, "width": 30, "height": 20}, "opacity": 1%5})")
                .arg(i == 0 ? "" : ",", assets.last())
                .arg(i)
                .arg(10 + 40 * i)
                .arg(i % 2 == 0 ? QStringLiteral(R"(, "group": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B")") : QString());
    }
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), QStringLiteral(R"({"version": 1,
      "groups": [{"id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name": "Work", "colorIndex": 3}],
      "scene": {"ungrouped": {}}, "stickers": [%1]})")
                                                                    .arg(stickers)
                                                                    .toUtf8()));
    // As the program does after every save: assets no board record names go.
    board->onSaved = [this] { desk.store.collectGarbage(board->referencedAssets()); };
    beginRestore();
    untilRestored(2);
    ASSERT_LT(desk.manager.stickerCount(), 6);
    pin(QStringLiteral("mine"));
    ASSERT_TRUE(untilOnDisk(QStringLiteral("mine"), 1.0));
    ASSERT_TRUE(board->isRestoring());

    const StickerBoardDocument written = desk.board();
    ASSERT_EQ(written.stickers.size(), 7);
    const QUuid work("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}");
    ASSERT_TRUE(written.groups);
    ASSERT_EQ(written.groups->size(), 1);
    EXPECT_EQ(written.groups->first().name, QStringLiteral("Work"));
    EXPECT_EQ(written.scene, StickerScene::ungrouped());
    QList<int> pictures;
    for (const StickerBoardRecord& record : written.stickers) {
        if (!record.asset)
            continue;
        const int i = int(assets.indexOf(*record.asset));
        pictures.append(i);
        EXPECT_EQ(record.group, i % 2 == 0 ? std::optional<QUuid>(work) : std::nullopt) << i;
    }
    EXPECT_EQ(pictures, (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(desk.folder.entries(QStringLiteral("assets")).size(), 6) << "the pictures still to come keep their files";

    finish();
    EXPECT_EQ(*finished, 6);
    EXPECT_EQ(desk.manager.stickerCount(), 7);
}

TEST_F(BoardSavesWhileRestoringTest, AnEndingRightAfterASaveMidRestoreWritesTheLastChangeAndPinsNothingMore)
{
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(notes)));
    beginRestore();
    untilRestored(4);
    pin(QStringLiteral("mine"));
    ASSERT_TRUE(untilOnDisk(QStringLiteral("mine"), 1.0));
    // The next save would wait a few times as long as that one took: the
    // program ends before then.
    for (const PinnedStickerSnapshot& snapshot : desk.manager.snapshots())
        if (snapshot.text == QStringLiteral("note 1"))
            desk.manager.closeSticker(snapshot.id);
    ASSERT_TRUE(board->isRestoring());
    board->programEnds();
    board->saveNow();
    expectBoard(textsOf(desk.board().stickers), {1}, {QStringLiteral("mine")});
    expectBoard(restoredByANewStart(), {1}, {QStringLiteral("mine")});

    // The event loop turning on (work still reaching the disk) pins no more.
    const int shown = desk.manager.stickerCount();
    for (int turn = 0; turn < 100; ++turn)
        desk.scheduler.advance(0.05);
    EXPECT_EQ(desk.manager.stickerCount(), shown);
    EXPECT_FALSE(finished);
}

}  // namespace
