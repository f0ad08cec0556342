// The board's saves and collection as one launch connects them: what a save
// that fails or leaves something out tells the journal and the person, and
// which assets collection keeps while the files on disk still name them.
#include "Board/BoardControllerFixture.h"
#include "Board/BoardServicesFixture.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/DataFolderLock.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/System/DesktopNotification.h"
#include "StiktoApp/Board/BoardCopiesAside.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/History/PinHistoryStore.h"
#include "TestSupport/PngBytes.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using NebrikShared::PinnedTextPayload;

using namespace BoardServicesFixture;

namespace {

TEST_F(BoardServicesTest, AWriteThatFailsCollectsNoTextTheFilesOnDiskStillNameAndThePersonIsToldOnce)
{
    const QString before = QStringLiteral("a note of three thousand characters ").repeated(84);
    const QString edited = QStringLiteral("two hundred kilobytes pasted in ").repeated(6400);
    const struct {
        const char* name;
        // Whether a step on this path fails.
        std::function<bool(const QString& path)> fails;
    } cases[] = {
        {"the texts cannot be stored", [](const QString& path) { return path.endsWith(u".txt"); }},
        {"history.json cannot be written", [](const QString& path) { return path.endsWith(u"history.json"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(desk.folder.board).removeRecursively();
        toldNotSaved.clear();
        auto services = make();
        ASSERT_TRUE(services->launch());
        desk.scheduler.advance(0);
        const QUuid note = desk.manager.pin(PinnedTextPayload{before, QString(), false});
        settle(*services);
        const QString kept = desk.store.textAssetName(before);
        ASSERT_TRUE(historyOnDisk().referencedAssets().contains(kept));

        bool failing = true;
        {
            BoardFolderFixture::FileFaults faults(
                [&](Platform::FileFaults::Step, const QString& path) { return failing && c.fails(path) ? ENOSPC : 0; });
            desk.manager.controller(note)->sessionController().setTextContent(edited);
            settle(*services);
            desk.manager.closeSticker(note);
            settle(*services);
            // history.json still names the first text: it stays, and reads back whole.
            EXPECT_TRUE(assets().contains(kept)) << assets().join(u' ').toStdString();
            PinHistory read = PinHistoryStore(desk.folder.path("history.json"), desk.folder.makeGuard()).load();
            ASSERT_EQ(read.entries.size(), 1);
            QList<StickerBoardRecord> records{read.entries[0].record};
            StickerBoardStore(desk.folder.board, desk.folder.makeGuard()).readTexts(records, "history.json");
            EXPECT_TRUE(records[0].text == before);
            EXPECT_EQ(toldNotSaved,
                      QStringList{NebrikShared::L(QStringLiteral("stikto.board.notSaved"),
                                                  Platform::StandardFolders::shownPath(desk.folder.board))});

            // Told again at the end while it still fails, by the desktop.
            services->terminate();
            EXPECT_EQ(notification->shown,
                      QStringList{QCoreApplication::applicationName() + u'|' +
                                  NebrikShared::L(QStringLiteral("stikto.board.notSavedAtQuit"),
                                                  Platform::StandardFolders::shownPath(desk.folder.board))});

            // Once there is room, the next save writes it all and collects the first text.
            failing = false;
            settle(*services);
            EXPECT_TRUE(historyOnDisk().referencedAssets().contains(desk.store.textAssetName(edited)));
            EXPECT_FALSE(assets().contains(kept)) << assets().join(u' ').toStdString();
            EXPECT_EQ(toldNotSaved.size(), 1) << "told once while it failed";
        }
        services.reset();
        desk.manager.closeAll();
        QFile::remove(marker());
        notification->shown.clear();
    }
}

TEST_F(BoardServicesTest, ANoteWhoseTextCannotBeStoredKeepsTheRestOfTheBoardFromBeingSavedNoLonger)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    const QString saved = QStringLiteral("saved before the disk was full ").repeated(100);
    const QUuid earlier = desk.manager.pin(PinnedTextPayload{saved, QString(), false});
    settle(*services);

    BoardFolderFixture::FileFaults faults(
        [](Platform::FileFaults::Step, const QString& path) { return path.endsWith(u".txt") ? ENOSPC : 0; });
    // Five megabytes: too long to keep inline. A few kilobytes: kept inline.
    const QString huge = QStringLiteral("five megabytes of a long note ").repeated(170000);
    const QString small = QStringLiteral("a few kilobytes ").repeated(300);
    desk.manager.controller(earlier)->sessionController().setTextContent(huge);
    desk.manager.pin(PinnedTextPayload{huge + QStringLiteral(" again"), QString(), false});
    desk.manager.pin(PinnedTextPayload{small, QString(), false});
    desk.manager.pin(PinnedTextPayload{QStringLiteral("short"), QString(), false});
    settle(*services);

    StickerBoardStore next(desk.folder.board, desk.folder.makeGuard());
    const StickerBoardDocument board = next.load();
    ASSERT_EQ(board.stickers.size(), 3) << "all but the new one whose text could not be stored";
    EXPECT_TRUE(board.stickers[0].text == saved) << "its last saved state";
    EXPECT_TRUE(board.stickers[1].text == small) << "inline";
    EXPECT_EQ(board.stickers[2].text, QStringLiteral("short"));
    EXPECT_EQ(services->board().unsavedStickers(), 2);
    EXPECT_EQ(toldNotSaved.size(), 1);
    EXPECT_EQ(desk.folder.lines->filter(QStringLiteral("could not store sticker asset")).size(), 3)
        << "each text said once, not at every save: " << qPrintable(desk.folder.lines->join(u'\n'));
}

// The journal of accepted pins lets an item go once the board and the history
// hold its stickers: it hears only of saves that left nothing out.
TEST_F(BoardServicesTest, OnlySavesThatWroteEveryStickerAndEntryAreToldAsSaved)
{
    auto services = make();
    int boardSaves = 0;
    int historySaves = 0;
    services->onBoardSaved = [&] { ++boardSaves; };
    services->onHistorySaved = [&] { ++historySaves; };
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    desk.manager.pin(PinnedTextPayload{QStringLiteral("short"), QString(), false});
    settle(*services);
    EXPECT_GE(boardSaves, 1);
    EXPECT_GE(historySaves, 1);

    {
        BoardFolderFixture::FileFaults faults(
            [](Platform::FileFaults::Step, const QString& path) { return path.endsWith(u".txt") ? ENOSPC : 0; });
        boardSaves = historySaves = 0;
        // Too long to be kept inline when its text cannot be stored.
        desk.manager.pin(
            PinnedTextPayload{QStringLiteral("five megabytes of a long note ").repeated(170000), QString(), false});
        desk.manager.pin(PinnedTextPayload{QStringLiteral("saved"), QString(), false});
        settle(*services);
        ASSERT_EQ(desk.board().stickers.size(), 2) << "the board was written without the long note";
        ASSERT_EQ(historyOnDisk().entries.size(), 2) << "so was the history";
        EXPECT_EQ(boardSaves, 0);
        EXPECT_EQ(historySaves, 0);
    }
    // Room again.
    services->terminate();
    EXPECT_EQ(desk.board().stickers.size(), 3);
    EXPECT_GE(boardSaves, 1);
    EXPECT_GE(historySaves, 1);
}

// A note edited and then closed: the history in memory holds its last text
// from the close on, history.json its first until the history's own save. A
// save of the board meanwhile keeps the first text: the file still names it.
TEST_F(BoardServicesTest, ATextHistoryJsonStillNamesIsKeptWhenMemoryNoLongerHoldsIt)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    const QString first = QStringLiteral("the first text of a long note ").repeated(120);
    const QString second = QStringLiteral("its second text, after an edit ").repeated(120);
    const QUuid note = desk.manager.pin(PinnedTextPayload{first, QString(), false});
    settle(*services);
    const QString firstAsset = desk.store.textAssetName(first);
    ASSERT_TRUE(historyOnDisk().referencedAssets().contains(firstAsset));
    desk.manager.controller(note)->sessionController().setTextContent(second);
    settle(*services);
    ASSERT_TRUE(assets().contains(firstAsset));

    desk.manager.closeSticker(note);
    services->board().saveNow();
    ASSERT_TRUE(desk.board().stickers.isEmpty()) << "the board was saved";
    ASSERT_TRUE(historyOnDisk().referencedAssets().contains(firstAsset)) << "the history was not";
    EXPECT_TRUE(assets().contains(firstAsset)) << "deleted while history.json names it";

    // Once the history is written, it goes.
    settle(*services);
    EXPECT_FALSE(historyOnDisk().referencedAssets().contains(firstAsset));
    EXPECT_FALSE(assets().contains(firstAsset));
    EXPECT_TRUE(assets().contains(desk.store.textAssetName(second)));
}

// A write of history.json that failed after its file was replaced (the
// folder could not be synced) leaves on disk a file that names more than the
// history knows its file to name. While the history's writes fail, collection
// deletes nothing: here a text the file on disk still names, which neither
// the board nor the history in memory holds any more.
TEST_F(BoardServicesTest, WhileTheHistorysWritesFailCollectionDeletesNothingItsFileMayName)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    desk.manager.pin(PinnedTextPayload{QStringLiteral("a first long note ").repeated(120), QString(), false});
    settle(*services);

    enum class Fault { none, folderSyncAfterTheHistoryIsReplaced, historyWrites };
    std::atomic<Fault> fault = Fault::folderSyncAfterTheHistoryIsReplaced;
    std::atomic<bool> replaced = false;
    BoardFolderFixture::FileFaults faults([&](Platform::FileFaults::Step step, const QString& path) {
        using Step = Platform::FileFaults::Step;
        const bool history = path.endsWith(u"/history.json");
        if (fault == Fault::folderSyncAfterTheHistoryIsReplaced) {
            if (step == Step::rename && history)
                replaced = true;
            else if (step == Step::sync && replaced.exchange(false))
                return EIO;
        }
        return fault == Fault::historyWrites && step == Step::write && history ? ENOSPC : 0;
    });
    const QString second = QStringLiteral("a second long note ").repeated(120);
    const QUuid note = desk.manager.pin(PinnedTextPayload{second, QString(), false});
    settle(*services);
    const QString secondAsset = desk.store.textAssetName(second);
    ASSERT_TRUE(services->history().lastWriteFailed());
    ASSERT_TRUE(historyOnDisk().referencedAssets().contains(secondAsset)) << "the file was replaced all the same";

    // The note goes from the desk and from the history, neither written.
    fault = Fault::historyWrites;
    desk.manager.closeSticker(note);
    const std::optional<QUuid> entry = [&]() -> std::optional<QUuid> {
        for (const PinHistoryEntry& one : services->history().history().entries)
            if (one.record.text == second)
                return one.id;
        return std::nullopt;
    }();
    ASSERT_TRUE(entry.has_value());
    services->history().remove(*entry);
    services->board().saveNow();
    ASSERT_FALSE(services->board().lastSaveFailed());
    ASSERT_TRUE(services->history().lastWriteFailed());
    ASSERT_TRUE(historyOnDisk().referencedAssets().contains(secondAsset));
    EXPECT_TRUE(assets().contains(secondAsset)) << "deleted while history.json names it";

    // Once the history is written, it goes.
    fault = Fault::none;
    settle(*services);
    ASSERT_FALSE(services->history().lastWriteFailed());
    EXPECT_FALSE(assets().contains(secondAsset));
}

// A history.json that names more assets than can be kept in mind (here in a
// field this build does not read) stops collection until it is written again:
// what it names is not known, so nothing may go.
TEST_F(BoardServicesTest, AHistoryJsonNamingTooManyAssetsToKnowStopsCollectionUntilItIsWritten)
{
    const QString named = QStringLiteral("0123456789abcdef0123456789abcdef.png");
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + named, "named by the history only"));
    QByteArray names = named.toLatin1();
    for (qsizetype i = 0; i < BoardCopiesAside::maximumNames; ++i)
        names += ' ' + QByteArray::number(i, 16).rightJustified(32, '0') + ".png";
    ASSERT_TRUE(desk.folder.write(QStringLiteral("history.json"),
                                  R"({"version": 1, "entries": [], "fromANewerVersion": ")" + names + R"("})"));
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    ASSERT_FALSE(services->history().namesOnDisk().has_value());

    desk.manager.pin(PinnedTextPayload{QStringLiteral("new"), QString(), false});
    services->board().saveNow();
    ASSERT_EQ(desk.board().stickers.size(), 1) << "the board was saved";
    EXPECT_TRUE(assets().contains(named)) << "deleted while history.json may name it";

    // Written by this build, the history names what it holds.
    settle(*services);
    ASSERT_TRUE(services->history().namesOnDisk().has_value());
    EXPECT_FALSE(assets().contains(named));
}

}  // namespace
