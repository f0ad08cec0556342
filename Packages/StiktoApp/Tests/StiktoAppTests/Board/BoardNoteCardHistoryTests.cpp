// A note left in its file at a start (past what one start reads of texts)
// comes back as a card: the history holds it as it holds every restored note,
// live while it is on the desk, brought forward rather than pinned twice, and
// closing it, alone or with the rest, keeps its text where the history can
// bring it back.
#include "Board/BoardServicesFixture.h"
#include "StiktoApp/Board/TextDigest.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using namespace BoardServicesFixture;

class BoardNoteCardHistoryTest : public BoardServicesTest {
protected:
    // A note read at the start, then the card's: together past the budget.
    void writeBoard()
    {
        for (const QString& text : {read, card}) {
            const std::optional<QString> name = desk.store.storeAsset(text.toUtf8(), QStringLiteral("txt"));
            ASSERT_TRUE(name);
            names.append(*name);
        }
        QByteArray entries;
        for (qsizetype i = 0; i < names.size(); ++i)
            entries += (i == 0 ? "" : ", ") +
                       QStringLiteral(R"({"kind": "text", "textAsset": "%1", "frame": {"x": %2, "y": 300, )"
                                      R"("width": 120, "height": 80}, "opacity": 1})")
                           .arg(names[i])
                           .arg(40 + 200 * i)
                           .toUtf8();
        ASSERT_TRUE(
            desk.folder.write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [)" + entries + "]}"));
    }
    std::unique_ptr<BoardServices> launch()
    {
        auto services = make();
        services->store().setRestoreTextBudget(2500);
        EXPECT_TRUE(services->launch());
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                desk.scheduler.advance(0);
                QCoreApplication::processEvents();
                return !services->board().isRestoring() && !services->history().isReadingTexts();
            },
            60000));
        return services;
    }
    // The history's entry of the card's note.
    std::optional<PinHistoryEntry> entry(BoardServices& services) const
    {
        for (const PinHistoryEntry& each : services.history().history().entries)
            if (each.key == QStringLiteral("text:") + TextDigest::of(card))
                return each;
        return std::nullopt;
    }
    std::optional<QString> textShown(const QUuid& sticker) const
    {
        for (const NebrikShared::PinnedStickerSnapshot& snapshot : desk.manager.snapshots())
            if (snapshot.id == sticker)
                return snapshot.text;
        return std::nullopt;
    }

    void checkLive(bool earlierEntry);
    void checkClosed(bool all);

    const QString read = QStringLiteral("read at the start ").repeated(100);
    const QString card = QStringLiteral("Harbour log\n") + QStringLiteral("left in its file ").repeated(100);
    QStringList names;
};

// With a first entry, or the entry of an earlier run (closed then, with the
// note in its file): the card is that entry's live sticker.
void BoardNoteCardHistoryTest::checkLive(bool earlierEntry)
{
    writeBoard();
    const QString key = QStringLiteral("text:") + TextDigest::of(card);
    const QString earlierID = QStringLiteral("11111111-1111-4111-8111-111111111111");
    if (earlierEntry) {
        ASSERT_TRUE(
            desk.folder.write(QStringLiteral("history.json"),
                              QStringLiteral(R"({"version": 1, "entries": [{"id": "%1", "key": "%2", "favorite": false,
               "firstPinnedAt": "2026-01-01T05:00:00Z", "lastPinnedAt": "2026-01-01T05:00:00Z",
               "closedAt": "2026-01-01T06:00:00Z", "record": {"kind": "text", "textAsset": "%3",
               "frame": {"x": 240, "y": 300, "width": 120, "height": 80}, "opacity": 1}}]})")
                                  .arg(earlierID, key, names[1])
                                  .toUtf8()));
    }
    auto services = launch();
    ASSERT_EQ(services->board().cards().size(), 1);
    const QUuid shown = services->board().cards().first();
    const std::optional<PinHistoryEntry> found = entry(*services);
    ASSERT_TRUE(found);
    if (earlierEntry) {
        EXPECT_EQ(found->id, QUuid(earlierID));
    }
    // The note in its file, or (an entry the history read back at its start) the note itself.
    EXPECT_TRUE(found->record.textAsset == names[1] || found->record.text == card);
    EXPECT_EQ(services->history().stickerID(found->id), shown) << "on the desk, not closed";

    ASSERT_TRUE(services->history().pinAgain(found->id));
    desk.scheduler.advance(0);
    EXPECT_EQ(desk.manager.stickerCount(), 2) << "no second copy";
    settle(*services);
    EXPECT_EQ(historyOnDisk().entries.size(), 2);
    services->terminate();
}

TEST_F(BoardNoteCardHistoryTest, ACardWithoutAnEntryIsRecordedLive)
{
    checkLive(false);
}

TEST_F(BoardNoteCardHistoryTest, ACardFindsTheEntryOfAnEarlierRunLive)
{
    checkLive(true);
}

// Closed alone or by Close All: its text stays, and the history brings the
// whole note back from its file.
void BoardNoteCardHistoryTest::checkClosed(bool all)
{
    writeBoard();
    auto services = launch();
    ASSERT_EQ(services->board().cards().size(), 1);
    if (all)
        desk.manager.closeAll();
    else
        desk.manager.closeSticker(services->board().cards().first());
    settle(*services);
    EXPECT_EQ(desk.board().stickers.size(), all ? 0 : 1);
    EXPECT_TRUE(assets().contains(names[1])) << "the text of the card is kept";
    const std::optional<PinHistoryEntry> closed = entry(*services);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->closedAt);
    EXPECT_FALSE(services->history().stickerID(closed->id));

    ASSERT_TRUE(services->history().pinAgain(closed->id));
    desk.scheduler.advance(0);
    const std::optional<QUuid> back = services->history().stickerID(closed->id);
    ASSERT_TRUE(back);
    EXPECT_EQ(textShown(*back), card);
    services->terminate();
}

TEST_F(BoardNoteCardHistoryTest, ClosingTheCardAloneKeepsItsTextForTheHistory)
{
    checkClosed(false);
}

TEST_F(BoardNoteCardHistoryTest, CloseAllKeepsTheCardsTextForTheHistory)
{
    checkClosed(true);
}

}  // namespace
