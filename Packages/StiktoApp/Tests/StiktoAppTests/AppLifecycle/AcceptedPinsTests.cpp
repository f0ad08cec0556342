// What the delegate tells other programs it accepted, it keeps: an Open's
// pins and the pin service's content are in the board folder's pending pins
// when the request returns and leave once the board and history hold their
// stickers; the next start pins again what the board did not hold yet, once,
// in order; a later call's commands wait for an earlier call's pins; a quit or
// a pin from outside is carried out while the open panel is open; and what
// cannot be kept on disk is answered so, and not pinned.
#include "AppLifecycle/DelegateFixture.h"
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Pinning/PendingPins.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;

QUrl pinURL(const QString& text)
{
    return QUrl(QStringLiteral("stikto://pin?text=") + text);
}

class AcceptedPinsTest : public ::testing::Test, protected DelegateFixture {
protected:
    QString boardFolder() const { return delegate().board().store().directory(); }
    StiktoAppDelegate& delegate() const { return services->delegate(); }
    // What the next run would read.
    QList<Item> journal() const
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        return PendingPins(boardFolder(), guard).load();
    }
    QStringList texts()
    {
        QStringList out;
        for (const auto& snapshot : snapshots())
            out.append(snapshot.text.value_or(QString()));
        return out;
    }
    QStringList boardTexts() const
    {
        QStringList out;
        const QJsonObject board =
            QJsonDocument::fromJson(TestSupport::readFile(boardFolder() + QStringLiteral("/board.json"))).object();
        for (const QJsonValue& record : board.value("stickers").toArray())
            out.append(record.toObject().value("text").toString());
        return out;
    }
    // Past the board's and the history's save delays.
    void letSavesRun()
    {
        for (int i = 0; i < 4; ++i)
            scheduler.advance(1.1);
    }
};

TEST_F(AcceptedPinsTest, AnOpensPinsAreOnDiskWhenItReturnsAndLeaveOnceTheBoardAndHistoryHoldThem)
{
    launch();
    const QString file = home.path() + QStringLiteral("/a note.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "from a file"));
    delegate().open({pinURL("one"), QUrl(QStringLiteral("stikto://toggle")), QUrl::fromLocalFile(file), pinURL("two")});
    // Nothing pinned yet, all of it kept.
    EXPECT_TRUE(snapshots().isEmpty());
    const QList<Item> kept = journal();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0].value, pinURL("one").toString());
    EXPECT_EQ(kept[1], (Item{kept[1].id, Item::Kind::file, file}));
    EXPECT_EQ(kept[2].value, pinURL("two").toString());

    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"one", "two", "from a file"}));
    letSavesRun();
    EXPECT_EQ(boardTexts(), (QStringList{"one", "two", "from a file"}));
    EXPECT_TRUE(journal().isEmpty());

    // The pin service's text too.
    EXPECT_EQ(delegate().pin(PinServiceRequest{QStringLiteral("serviced")}), std::nullopt);
    ASSERT_EQ(journal().size(), 1);
    EXPECT_EQ(journal()[0].kind, Item::Kind::text);
    scheduler.advance(0);
    letSavesRun();
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(boardTexts().last(), QStringLiteral("serviced"));
}

TEST_F(AcceptedPinsTest, TheNextStartPinsAgainWhatTheBoardDidNotHoldOnceEachInOrder)
{
    // The run before: four pins accepted; the board it wrote holds the second.
    const QString folder = delegate().board().store().directory();
    QList<Item> accepted;
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        PendingPins before(folder, guard);
        accepted = *before.accept({{{}, Item::Kind::url, pinURL("first").toString()},
                                   {{}, Item::Kind::url, pinURL("second").toString()},
                                   {{}, Item::Kind::text, QStringLiteral("third")},
                                   {{}, Item::Kind::url, pinURL("fourth").toString()}});
    }
    StickerBoardDocument board;
    StickerBoardRecord second;
    second.kind = StickerBoardRecord::Kind::text;
    second.text = QStringLiteral("second");
    second.frame = {100, 100, 200, 100};
    board.stickers = {second};
    board.acceptedPins = {accepted[1].id};
    ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/board.json"), board.encode()));

    launch();
    for (int i = 0; i < 10; ++i)
        scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"second", "first", "third", "fourth"}));
    letSavesRun();
    EXPECT_EQ(boardTexts(), (QStringList{"second", "first", "third", "fourth"}));
    EXPECT_TRUE(journal().isEmpty());
    // The board's poll writes it without the ids the journal no longer holds.
    scheduler.advance(StickerBoardController::pollInterval + 1);
    const QJsonObject written =
        QJsonDocument::fromJson(TestSupport::readFile(folder + QStringLiteral("/board.json"))).object();
    EXPECT_FALSE(written.contains("acceptedPins")) << "named once the journal no longer holds them";
}

TEST_F(AcceptedPinsTest, WhatTheJournalHoldsComesBackWhileTheBoardIsStillComingBack)
{
    // The run before left two pins in the journal and a board of many notes.
    const QString folder = delegate().board().store().directory();
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        PendingPins before(folder, guard);
        ASSERT_TRUE(before.accept({{{}, Item::Kind::url, pinURL("waiting").toString()},
                                   {{}, Item::Kind::text, QStringLiteral("also waiting")}}));
    }
    StickerBoardDocument board;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        StickerBoardRecord note;
        note.kind = StickerBoardRecord::Kind::text;
        note.text = QStringLiteral("board %1").arg(i);
        note.frame = {double(40 + i % 30 * 10), 400, 200, 100};
        board.stickers.append(note);
        expected.append(*note.text);
    }
    ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/board.json"), board.encode()));

    launch();
    for (int i = 0; i < 10000 && delegate().board().board().isRestoring(); ++i)
        scheduler.advance(0);
    ASSERT_FALSE(delegate().board().board().isRestoring());
    letSavesRun();
    expected << QStringLiteral("waiting") << QStringLiteral("also waiting");
    QStringList pinned = texts();
    std::sort(expected.begin(), expected.end());
    std::sort(pinned.begin(), pinned.end());
    EXPECT_EQ(pinned, expected) << "each once";
    EXPECT_TRUE(journal().isEmpty());
    // Beside the board's own stickers, not after its last.
    const qsizetype last = texts().indexOf(QStringLiteral("board 299"));
    EXPECT_LT(texts().indexOf(QStringLiteral("waiting")), last);
    EXPECT_LT(texts().indexOf(QStringLiteral("also waiting")), last);
}

TEST_F(AcceptedPinsTest, ALaterCallsCommandsWaitForTheEarlierCallsPinsButAQuitDoesNot)
{
    launch();
    delegate().open({pinURL("one"), pinURL("two")});
    delegate().open({QUrl(QStringLiteral("stikto://toggle"))});
    delegate().open({pinURL("three")});
    delegate().perform(ApplicationCommand::toggleAll);
    EXPECT_TRUE(snapshots().isEmpty());
    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"one", "two", "three"}));
    // The action came after the third pin: it hid every sticker.
    EXPECT_EQ(stickers().visibilityState(), NebrikShared::PinnedStickerVisibilityState::allHidden);

    letSavesRun();
    delegate().open({pinURL("four")});
    delegate().perform(ApplicationCommand::quit);
    EXPECT_EQ(quits, 1) << "a quit waits for no pin: they are on disk";
    EXPECT_EQ(journal().size(), 1);
}

TEST_F(AcceptedPinsTest, AQuitAndAPinFromOutsideAreCarriedOutWhileTheOpenPanelIsOpen)
{
    launch();
    delegate().open({pinURL("before")});
    scheduler.advance(0);
    holdsChooser = true;
    delegate().perform(ApplicationCommand::pinFile, StiktoAppDelegate::Origin::user);
    ASSERT_TRUE(openChooser);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->level(), NebrikShared::PinnedStickerWindow::normalLevel) << "lowered under the panel";

    services->requests().submit(ApplicationRequest::open({pinURL("meanwhile")}));
    services->requests().submit(ApplicationRequest::perform(ApplicationCommand::quit));
    deliver();
    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"before", "meanwhile"}));
    EXPECT_EQ(quits, 1);
    // The program's end closes the panel, as cancelled: nothing more is pinned.
    delegate().applicationWillTerminate();
    EXPECT_FALSE(openChooser);
    EXPECT_EQ(texts(), (QStringList{"before", "meanwhile"}));
    EXPECT_EQ(windows[0]->level(), NebrikShared::PinnedStickerWindow::stickerLevel);
}

// A full disk under the journal: each call that asks to pin is answered that
// its request could not be kept, and nothing of it is pinned or left on disk;
// once there is room again, the same call is accepted and kept.
TEST_F(AcceptedPinsTest, WhatTheJournalCannotKeepIsAnsweredNotKeptAndNothingOfItIsPinned)
{
    launch();
    const QString file = home.path() + QStringLiteral("/a note.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "from a file"));
    const QString longNote(PendingPins::inlineValueChars + 1, u'l');
    const QString journalFile = boardFolder() + u'/' + PendingPins::fileName;
    const QString valuesFolder = boardFolder() + u'/' + PendingPins::valuesFolderName;
    using Answer = std::optional<RequestFailure>;
    const struct Row {
        const char* name;
        std::function<Answer()> call;
        // The file that cannot be written: the journal, or every value file too.
        QString failing;
        QStringList pinned;
    } rows[] = {
        {"Open of notes",
         [&] {
             return delegate().open({pinURL("one"), pinURL("two")});
         },
         journalFile,
         {"one", "two"}},
        {"Open of a file", [&] { return delegate().open({QUrl::fromLocalFile(file)}); }, valuesFolder, {"from a file"}},
        // Its text is written to a file of its own first, and removed again.
        {"Open of a long note", [&] { return delegate().open({pinURL(longNote)}); }, journalFile, {longNote}},
        {"Open of a long note, no room for its text",
         [&] { return delegate().open({pinURL(longNote)}); },
         valuesFolder,
         {longNote}},
        {"pin action",
         [&] { return delegate().pin(PinServiceRequest{QStringLiteral("serviced")}); },
         journalFile,
         {"serviced"}},
        {"pin action of files",
         [&] { return delegate().pin(PinServiceRequest{QList<QUrl>{QUrl::fromLocalFile(file)}}); },
         journalFile,
         {"from a file"}},
    };
    for (const Row& row : rows) {
        const qsizetype before = snapshots().size();
        {
            BoardFolderFixture::FileFaults full([&](Platform::FileFaults::Step step, const QString& path) {
                return step == Platform::FileFaults::Step::write && path.startsWith(row.failing) ? ENOSPC : 0;
            });
            const Answer answer = row.call();
            ASSERT_TRUE(answer.has_value()) << row.name << ": answered success for what was not kept";
            EXPECT_EQ(answer->kind, RequestFailure::Kind::notKept) << row.name;
            EXPECT_TRUE(answer->text.startsWith(QStringLiteral("Stikto could not keep the request")))
                << row.name << ": " << answer->text.toStdString();
            EXPECT_TRUE(answer->text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                << row.name << ": " << answer->text.toStdString();
            for (int i = 0; i < 4; ++i)
                scheduler.advance(0);
            EXPECT_EQ(snapshots().size(), before) << row.name << ": pinned what was not accepted";
            // Before the journal is read: a read removes value files it does not name.
            EXPECT_TRUE(QDir(valuesFolder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << row.name;
            EXPECT_TRUE(journal().isEmpty()) << row.name;
        }
        // Room again: the same call is accepted, kept, and pinned.
        EXPECT_EQ(row.call(), std::nullopt) << row.name;
        EXPECT_EQ(journal().size(), row.pinned.size()) << row.name;
        for (int i = 0; i < 4; ++i)
            scheduler.advance(0);
        EXPECT_EQ(texts().mid(before), row.pinned) << row.name;
        // A long note's text is stored on a worker before the board is saved.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            letSavesRun();
            return journal().isEmpty();
        })) << row.name;
    }

    // Calls that pin nothing are answered as before.
    BoardFolderFixture::FileFaults full([](Platform::FileFaults::Step, const QString&) { return ENOSPC; });
    EXPECT_EQ(delegate().open({QUrl(QStringLiteral("stikto://toggle"))}), std::nullopt);
    const Answer nothing =
        delegate().pin(PinServiceRequest{QList<QUrl>{QUrl::fromLocalFile(home.path() + "/gone.txt")}});
    ASSERT_TRUE(nothing.has_value());
    EXPECT_EQ(nothing->kind, RequestFailure::Kind::nothingToPin);
}

// A copy locked out of the data folder (another copy holds it) pins in memory
// only, as it does everything else: its calls are answered and pinned.
TEST_F(AcceptedPinsTest, ACopyLockedOutOfTheDataFolderStillPinsWhatItIsAsked)
{
    launch();
    delegate().board().store().guard()->lockOut(QStringLiteral("another copy"));
    EXPECT_EQ(delegate().open({pinURL("kept in memory")}), std::nullopt);
    scheduler.advance(0);
    EXPECT_EQ(texts(), QStringList{"kept in memory"});
    EXPECT_TRUE(journal().isEmpty());
}

}  // namespace
}  // namespace StiktoApp
