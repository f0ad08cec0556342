// The board and the history through one session (a long note pinned, a
// picture pinned, the note edited, the picture closed, the note edited again
// and the program ended), with the file layer failing at one of its writes,
// renames or removals, each in turn, once or from then on (a disk that stays
// full): whatever a save had written before the failure is read back whole by
// the next start, and no file that the board, the history or a copy set aside
// names is ever missing. Folders that cannot be synced at all lose nothing.
#include "Board/BoardControllerFixture.h"
#include "StiktoApp/Board/BoardCopiesAside.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/History/PinHistoryStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using NebrikShared::PinnedTextPayload;

namespace {

// A picture that only a copy set aside still names.
const QString keptAside = QStringLiteral("cccccccccccccccccccccccccccccccc.png");

// The note's versions, told apart by their first word.
QString version(int number, int lines)
{
    return QStringLiteral("v%1 a line of a long note, one of many\n").arg(number).repeated(lines);
}
const QString first = version(1, 80);
const QString second = version(2, 5000);
const QString third = version(3, 7000);

int versionOf(const QString& text)
{
    return text.startsWith(u"v1 ") ? 1 : text.startsWith(u"v2 ") ? 2 : text.startsWith(u"v3 ") ? 3 : 0;
}

// What the files in the folder hold now, read as bytes: the texts and
// pictures of board.json and history.json, and what they or a copy set
// aside name that is not there.
struct OnDisk {
    int boardNote = 0;
    QSet<QString> historyTexts;
    QSet<QString> pictures;
    QStringList missing;
};

OnDisk onDisk(const BoardFolderFixture::Folder& folder)
{
    OnDisk seen;
    const auto look = [&](const StickerBoardRecord& record, bool onBoard) {
        std::optional<QString> text = record.text;
        if (record.textAsset) {
            if (QFile::exists(folder.path("assets/" + *record.textAsset)))
                text = QString::fromUtf8(TestSupport::readFile(folder.path("assets/" + *record.textAsset)));
            else
                seen.missing << *record.textAsset;
        }
        if (record.asset) {
            if (QFile::exists(folder.path("assets/" + *record.asset)))
                seen.pictures.insert(*record.asset);
            else
                seen.missing << *record.asset;
        }
        if (text && onBoard)
            seen.boardNote = std::max(seen.boardNote, versionOf(*text));
        else if (text)
            seen.historyTexts.insert(*text);
    };
    if (QFile::exists(folder.path("board.json")))
        for (const StickerBoardRecord& record :
             StickerBoardDocument::decode(TestSupport::readFile(folder.path("board.json"))).stickers)
            look(record, true);
    if (QFile::exists(folder.path("history.json")))
        for (const PinHistoryEntry& entry :
             PinHistory::decode(TestSupport::readFile(folder.path("history.json"))).entries)
            look(entry.record, false);
    for (const QString& copy : folder.entries().filter(QStringLiteral(".json."))) {
        const QSet<QString> names = BoardCopiesAside::namesIn(TestSupport::readFile(folder.path(copy))).value();
        for (const QString& name : names)
            if (!QFile::exists(folder.path("assets/" + name)))
                seen.missing << name;
    }
    return seen;
}

struct Fault {
    const char* name;
    int error;
    bool staysFailing;
    // Only the syncs of folders fail; when they say the folder cannot be
    // synced there (EINVAL, ENOTSUP, ENOSYS), nothing is lost either.
    bool folderSyncsOnly = false;
    bool losesNothing = false;
};

struct Session {
    // The steps of the file layer it took, and how many of them failed.
    int steps = 0;
    int failed = 0;
};

// One session failing at the step numbered failAt (from 1; 0: none).
Session runSession(int failAt, const Fault& fault)
{
    Desk desk;
    StiktoPreferences preferences;
    EXPECT_TRUE(desk.folder.write("assets/" + keptAside, "a picture of a board set aside"));
    EXPECT_TRUE(desk.folder.write("board.json.corrupt-20260101-000000", R"({"asset": ")" + keptAside.toUtf8() + "\""));

    auto steps = std::make_shared<std::atomic<int>>(0);
    auto failed = std::make_shared<std::atomic<int>>(0);
    // A QString: the hook runs on the text writer's thread long after this line.
    const QString under = desk.folder.board + u'/';
    BoardFolderFixture::FileFaults faults(
        [steps, failed, failAt, fault, under](Platform::FileFaults::Step kind, const QString& path) {
            if (fault.folderSyncsOnly) {
                // The board folder's own sync among them.
                if (kind != Platform::FileFaults::Step::sync || !QString(path + u'/').startsWith(under) ||
                    !QFileInfo(path).isDir())
                    return 0;
            } else if (!path.startsWith(under)) {
                return 0;
            }
            const int step = ++*steps;
            if (failAt == 0 || (step != failAt && !(fault.staysFailing && step > failAt)))
                return 0;
            ++*failed;
            return fault.error;
        });
    auto services = std::make_unique<BoardServices>(
        BoardServices::Environment{desk.manager, desk.scheduler, desk.test.screens,
                                   [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); },
                                   [&preferences] { return preferences; }, desk.folder.board, [](const QString&) {}});
    int toldNotSaved = 0;
    services->onNotSaved = [&toldNotSaved](const QString&) { ++toldNotSaved; };
    EXPECT_TRUE(services->launch());

    // What was on disk after each step: what a save acknowledged.
    QSet<QString> historyTexts;
    QSet<QString> pictures;
    int boardNote = 0;
    const auto acknowledged = [&](const char* after) {
        const OnDisk seen = onDisk(desk.folder);
        EXPECT_TRUE(seen.missing.isEmpty()) << "after " << after << ": " << qPrintable(seen.missing.join(u' '));
        historyTexts.unite(seen.historyTexts);
        pictures.unite(seen.pictures);
        boardNote = std::max(boardNote, seen.boardNote);
    };
    const auto settle = [&](const char* after) {
        desk.scheduler.advance(StickerBoardController::pollInterval);
        for (int turn = 0; turn < 3; ++turn) {
            services->store().waitForTexts();
            QCoreApplication::processEvents();
            desk.scheduler.advance(StickerBoardController::longestSaveWait);
        }
        acknowledged(after);
    };
    desk.scheduler.advance(0);

    const QUuid note = desk.manager.pin(PinnedTextPayload{first, QString(), false});
    settle("the note's pin");
    const QUuid picture = desk.manager.pin(pastedImage(Qt::red, {37, 23}));
    settle("the picture's pin");
    desk.manager.controller(note)->sessionController().setTextContent(second);
    settle("the edit");
    desk.manager.closeSticker(picture);
    settle("the close");
    desk.manager.controller(note)->sessionController().setTextContent(third);
    services->terminate();
    acknowledged("the end");
    if (fault.losesNothing) {
        EXPECT_EQ(toldNotSaved, 0) << "a save failed";
    }
    services.reset();
    Platform::FileFaults::setHook({});

    // The next start.
    BoardFolderFixture::Folder& folder = desk.folder;
    StickerBoardStore store(folder.board, folder.makeGuard());
    const StickerBoardDocument board = store.load();
    PinHistory history = PinHistoryStore(folder.path("history.json"), folder.makeGuard()).load();
    QList<StickerBoardRecord> records;
    for (const PinHistoryEntry& entry : std::as_const(history.entries))
        records.append(entry.record);
    store.readTexts(records, QStringLiteral("history.json"));
    QSet<QString> texts;
    QSet<QString> named;
    int note3 = 0;
    for (const auto& [record, onBoard] : [&] {
             QList<std::pair<StickerBoardRecord, bool>> all;
             for (const StickerBoardRecord& record : board.stickers)
                 all.append({record, true});
             for (const StickerBoardRecord& record : std::as_const(records))
                 all.append({record, false});
             return all;
         }()) {
        EXPECT_FALSE(record.textAsset.has_value()) << "every text is read back: " << qPrintable(*record.textAsset);
        if (record.text) {
            texts.insert(*record.text);
            if (onBoard)
                note3 = std::max(note3, versionOf(*record.text));
        }
        if (record.asset) {
            named.insert(*record.asset);
            EXPECT_TRUE(store.assetData(*record.asset).has_value()) << qPrintable(*record.asset);
        }
    }
    for (const QString& text : std::as_const(historyTexts))
        EXPECT_TRUE(texts.contains(text)) << "a text once saved is lost: " << qPrintable(text.left(40));
    for (const QString& name : std::as_const(pictures))
        EXPECT_TRUE(named.contains(name)) << "a picture once saved is lost: " << qPrintable(name);
    EXPECT_GE(note3, boardNote) << "the board's note went back to an older version, or went";
    EXPECT_TRUE(QFile::exists(folder.path("assets/" + keptAside))) << "a copy set aside names it";
    if (failAt == 0 || fault.losesNothing) {
        // Nothing failed: everything is there, the last edit too.
        EXPECT_EQ(note3, 3);
        EXPECT_EQ(board.stickers.size(), 1);
        EXPECT_TRUE(!board.stickers.isEmpty() && board.stickers[0].text == third);
        EXPECT_EQ(history.entries.size(), 2);
        EXPECT_EQ(named.size(), 1);
    }
    return {steps->load(), failed->load()};
}

TEST(BoardFaultInjection, WhatASaveWroteBeforeAWriteRenameOrRemovalFailedIsReadBackWhole)
{
    const Session clean = runSession(0, {"none", 0, false});
    ASSERT_FALSE(testing::Test::HasFailure());
    const int steps = clean.steps;
    // Pins, an edit and a close write texts, a picture, the board and the
    // history, and collect the first note's text.
    ASSERT_GE(steps, 10);
    const Fault faults[] = {
        {"no space once", ENOSPC, false},
        {"no space from then on", ENOSPC, true},
        {"an input/output error once", EIO, false},
        {"input/output errors from then on", EIO, true},
    };
    for (const Fault& fault : faults) {
        for (int failAt = 1; failAt <= steps; ++failAt) {
            SCOPED_TRACE(testing::Message() << fault.name << " at step " << failAt << " of " << steps);
            // The step asked for is reached and fails. On a loaded machine saves
            // coalesce and a session may take fewer steps: it is run again.
            Session session = runSession(failAt, fault);
            for (int again = 0; session.failed == 0 && session.steps < failAt && again < 5; ++again)
                session = runSession(failAt, fault);
            EXPECT_GE(session.failed, 1) << "no fault was injected, in " << session.steps << " steps";
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(BoardFaultInjection, FoldersThatCannotBeSyncedLoseNothingAndFolderSyncsThatFailLoseNothingSaved)
{
    const Fault faults[] = {
        {"folders that cannot be synced (EINVAL)", EINVAL, true, true, true},
        {"folders that cannot be synced (ENOTSUP)", ENOTSUP, true, true, true},
        {"folders that cannot be synced (ENOSYS)", ENOSYS, true, true, true},
        {"folder syncs failing with input/output errors", EIO, true, true, false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Every folder's sync answers so, from the first on.
        const Session session = runSession(1, fault);
        EXPECT_GE(session.failed, 1) << "no fault was injected, in " << session.steps << " steps";
        if (testing::Test::HasFatalFailure())
            return;
    }
}

}  // namespace
