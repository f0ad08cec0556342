// What the delegate tells other programs it accepted, it keeps: an Open's
// pins and the pin service's content are in the board folder's pending pins
// when the request returns and leave once the board and history hold their
// stickers; the next start pins again what the board did not hold yet, once,
// in order; a later call's commands wait for an earlier call's pins; a quit or
// a pin from outside is carried out while the open panel is open; what
// cannot be kept on disk is answered so, and not pinned. The other roads
// that pin are in AcceptedPinsRoadsTests.cpp.
#include "AppLifecycle/AcceptedPinsFixture.h"

#include <atomic>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

// The items a resume answers, its batches one after another.
QList<PendingPins::Item> allOf(const PendingPins::Batches& batches)
{
    QList<PendingPins::Item> all;
    for (const QList<PendingPins::Item>& batch : batches)
        all += batch;
    return all;
}

using Item = PendingPins::Item;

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
    // With its file as it was, to know it again by.
    EXPECT_EQ(kept[1], (Item{kept[1].id, Item::Kind::file, file, {}, {}, Item::stampOf(file)}));
    ASSERT_TRUE(kept[1].stamp);
    EXPECT_EQ(kept[1].stamp->size, QFileInfo(file).size());
    EXPECT_EQ(kept[2].value, pinURL("two").toString());

    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"one", "from a file", "two"}));
    letSavesRun();
    EXPECT_EQ(boardTexts(), (QStringList{"one", "from a file", "two"}));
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
    // The run before: five pins accepted, the last a file; the board it wrote
    // holds the second.
    const QString folder = delegate().board().store().directory();
    const QString file = home.path() + QStringLiteral("/last.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "the file at the end"));
    QList<Item> accepted;
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        PendingPins before(folder, guard);
        accepted = *before.accept({{{}, Item::Kind::url, pinURL("first").toString()},
                                   {{}, Item::Kind::url, pinURL("second").toString()},
                                   {{}, Item::Kind::text, QStringLiteral("third")},
                                   {{}, Item::Kind::url, pinURL("fourth").toString()},
                                   {{}, Item::Kind::file, file}});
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
    EXPECT_EQ(texts(), (QStringList{"second", "first", "third", "fourth", "the file at the end"}));
    letSavesRun();
    EXPECT_EQ(boardTexts(), (QStringList{"second", "first", "third", "fourth", "the file at the end"}));
    EXPECT_TRUE(journal().isEmpty());
    // The board's poll writes it without the ids the journal no longer holds.
    scheduler.advance(StickerBoardController::pollInterval + 1);
    const QJsonObject written =
        QJsonDocument::fromJson(TestSupport::readFile(folder + QStringLiteral("/board.json"))).object();
    EXPECT_FALSE(written.contains("acceptedPins")) << "named once the journal no longer holds them";
}

// Notes of one size pinned again from the journal, each on its own, would
// all land on one place: each lies beside the one before.
TEST_F(AcceptedPinsTest, NotesPinnedAgainFromTheJournalNeverLieOnOneAnother)
{
    leftInJournal({{{}, Item::Kind::text, QStringLiteral("one")},
                   {{}, Item::Kind::text, QStringLiteral("two")},
                   {{}, Item::Kind::text, QStringLiteral("six")},
                   {{}, Item::Kind::text, QStringLiteral("ten")}});
    launch();
    for (int i = 0; i < 10; ++i)
        scheduler.advance(0);
    ASSERT_EQ(texts(), (QStringList{"one", "two", "six", "ten"}));
    QList<QPointF> corners;
    for (const auto& snapshot : snapshots())
        corners << snapshot.frame.topLeft();
    for (qsizetype i = 1; i < corners.size(); ++i)
        EXPECT_EQ(corners[i] - corners[i - 1], QPointF(28, -28)) << "note " << i;
}

TEST_F(AcceptedPinsTest, WhatTheJournalHoldsComesBackOnceBesideABoardOfManyNotes)
{
    // The run before left two pins in the journal and a board of many notes.
    const QString folder = delegate().board().store().directory();
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        PendingPins before(folder, guard);
        ASSERT_TRUE(before.accept({{{}, Item::Kind::url, pinURL("waiting").toString()},
                                   {{}, Item::Kind::text, QStringLiteral("also waiting")}}));
    }
    const StickerBoardDocument board = boardOfNotes(300);
    QStringList expected;
    for (const StickerBoardRecord& note : board.stickers)
        expected.append(*note.text);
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
}

// The journal's pins come back while a large board is still coming back (its
// windows are slow to be drawn), not after it. Whether the run goes on or is
// killed then, before or after the board's save that holds them, each of them
// and each note of the board is on the desk once (at the next start), and the
// journal ends empty, although the history held every one of them already.
TEST_F(AcceptedPinsTest, TheJournalsPinsComeBackBesideALargeBoardAndAKillMidRestoreKeepsEachOnce)
{
    const int boardSize = 600;
    const QStringList journalTexts{QStringLiteral("waiting"), QStringLiteral("also waiting")};
    QStringList expected = journalTexts;
    const StickerBoardDocument board = boardOfNotes(boardSize);
    for (const StickerBoardRecord& note : board.stickers)
        expected.append(*note.text);
    // An earlier run pinned them all once: the history holds each.
    launch();
    QList<QUrl> all;
    for (const QString& text : std::as_const(expected))
        all.append(pinURL(text));
    delegate().open(all);
    for (int i = 0; i < 1000 && snapshots().size() < expected.size(); ++i)
        scheduler.advance(0);
    ASSERT_EQ(snapshots().size(), expected.size());
    letSavesRun();
    ASSERT_TRUE(journal().isEmpty());
    std::sort(expected.begin(), expected.end());
    const auto sorted = [](QStringList texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    const auto restoring = [&] { return delegate().board().board().isRestoring(); };
    enum class End { goesOn, killedBeforeTheSave, killedAfterIt };
    for (const End end : {End::goesOn, End::killedBeforeTheSave, End::killedAfterIt}) {
        SCOPED_TRACE(int(end));
        restart();
        leftInJournal({{{}, Item::Kind::url, pinURL("waiting").toString()},
                       {{}, Item::Kind::text, QStringLiteral("also waiting")}});
        ASSERT_TRUE(TestSupport::writeFile(boardFolder() + QStringLiteral("/board.json"), board.encode()));
        windowsStartDrawn = false;
        launch();
        const auto onDesk = [&](const QString& text) { return texts().count(text); };
        for (int i = 0; i < 5000 && (!onDesk("waiting") || !onDesk("also waiting")); ++i)
            scheduler.advance(StickerBoardController::paintPollInterval);
        EXPECT_EQ(onDesk("waiting"), 1);
        EXPECT_EQ(onDesk("also waiting"), 1);
        ASSERT_TRUE(restoring()) << "the journal's pins come back beside the board's";
        EXPECT_LT(snapshots().size(), boardSize / 2);
        if (end == End::killedAfterIt) {
            // The board written now holds them, and every note still to come as read.
            scheduler.advance(StickerBoardController::longestSaveWait + 0.1);
            ASSERT_TRUE(restoring());
            EXPECT_EQ(sorted(boardTexts()), expected);
            EXPECT_EQ(boardTexts().mid(boardSize), journalTexts) << "after the board's own";
        }
        if (end == End::goesOn) {
            for (int i = 0; i < 100000 && restoring(); ++i)
                scheduler.advance(StickerBoardController::paintPollInterval);
        } else {
            restart();
            windowsStartDrawn = true;
            launch();
            for (int i = 0; i < 10000 && restoring(); ++i)
                scheduler.advance(0);
        }
        ASSERT_FALSE(restoring());
        for (int i = 0; i < 10; ++i)
            scheduler.advance(0);
        letSavesRun();
        EXPECT_EQ(sorted(texts()), expected) << "each once";
        EXPECT_EQ(sorted(boardTexts()), expected);
        EXPECT_EQ(boardTexts().mid(boardSize), journalTexts) << "after the board's own: the newer stack on top";
        EXPECT_TRUE(journal().isEmpty());
    }
}

TEST_F(AcceptedPinsTest, ANoteWhoseTextFindsNoRoomKeepsOnlyItsOwnPinOffTheBoard)
{
    launch();
    // Each pin knows its own sticker, pinned through the queue as an Open's are.
    delegate().open({pinURL("one"), pinURL("two")});
    const QList<Item> opened = journal();
    scheduler.advance(0);
    ASSERT_EQ(texts(), (QStringList{"one", "two"}));
    EXPECT_EQ(delegate().pendingPins()->idsOnBoard({}, {snapshots()[0].id}), QList<QUuid>{opened[1].id});
    EXPECT_EQ(delegate().pendingPins()->idsOnBoard({}, {snapshots()[1].id}), QList<QUuid>{opened[0].id});
    letSavesRun();

    // Room for the journal's files, none for the board's texts.
    BoardFolderFixture::FileFaults faults([](Platform::FileFaults::Step, const QString& path) {
        return path.contains(QStringLiteral("/assets/")) ? ENOSPC : 0;
    });
    // Longer than what a board keeps inline when its file cannot be written.
    const QString huge = QStringLiteral("a long note that finds no room ").repeated(50000);
    ASSERT_EQ(delegate().pin(PinServiceRequest{huge}), std::nullopt);
    ASSERT_EQ(delegate().pin(PinServiceRequest{QStringLiteral("short")}), std::nullopt);
    const QList<Item> accepted = journal();
    ASSERT_EQ(accepted.size(), 2);
    scheduler.advance(0);
    for (int turn = 0; turn < 3; ++turn) {
        delegate().board().store().waitForTexts();
        QCoreApplication::processEvents();
        letSavesRun();
    }
    EXPECT_EQ(boardTexts(), (QStringList{"one", "two", "short"}));
    const StickerBoardDocument board =
        StickerBoardDocument::decode(TestSupport::readFile(boardFolder() + QStringLiteral("/board.json")));
    EXPECT_EQ(board.acceptedPins, QList<QUuid>{accepted[1].id});

    // A start with room pins again the note that was left out, and it alone.
    auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
    PendingPins next(boardFolder(), guard);
    next.load();
    EXPECT_EQ(allOf(next.resume(board.acceptedPins)), QList<Item>{accepted[0]});
}

// While the journal of an earlier run is pinned again, the run has not
// settled, however long it has run: a crash then counts as one of the first
// seconds, and the next start knows to set those pins aside.
TEST_F(AcceptedPinsTest, WhileTheJournalIsPinnedAgainACrashCountsAsOneOfTheFirstSeconds)
{
    namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;
    leftInJournal({{{}, Item::Kind::url, pinURL("again").toString()}});
    LaunchDiagnostics::begin();
    const auto stage = [] { return launchStage(); };
    const QString settled = QString::fromLatin1(LaunchDiagnostics::settledStage);
    QStringList stagesWhilePinned;
    windowMade = [&] {
        // The settle time passes while its window is made.
        LaunchDiagnostics::settled();
        stagesWhilePinned.append(stage());
    };
    launch();
    for (int i = 0; i < 10; ++i)
        scheduler.advance(0);
    EXPECT_EQ(texts(), QStringList{"again"});
    ASSERT_EQ(stagesWhilePinned.size(), 1);
    EXPECT_NE(stagesWhilePinned[0], settled) << "a crash now would not count";
    scheduler.advance(1.1);
    EXPECT_EQ(stage(), settled) << "once they are pinned";
    LaunchDiagnostics::Testing::reset();
}

// Beside a board still coming back, a crash still counts once the journal's
// pins are in: the board's end, which may be decoding a picture then, ends
// what the run is busy with, not the journal's.
TEST_F(AcceptedPinsTest, WhileTheJournalIsPinnedBesideTheBoardACrashCountsUntilBothAreBack)
{
    namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;
    leftInJournal({{{}, Item::Kind::url, pinURL("again").toString()}});
    ASSERT_TRUE(TestSupport::writeFile(boardFolder() + QStringLiteral("/board.json"), boardOfNotes(40).encode()));
    LaunchDiagnostics::begin();
    const QString settled = QString::fromLatin1(LaunchDiagnostics::settledStage);
    // The settle time passes as the first windows are made.
    windowMade = [] { LaunchDiagnostics::settled(); };
    windowsStartDrawn = false;
    launch();
    const auto restoring = [&] { return delegate().board().board().isRestoring(); };
    for (int i = 0; i < 5000 && !texts().contains(QStringLiteral("again")); ++i)
        scheduler.advance(StickerBoardController::paintPollInterval);
    ASSERT_TRUE(texts().contains(QStringLiteral("again")));
    ASSERT_TRUE(restoring());
    scheduler.advance(1.1);
    ASSERT_TRUE(restoring());
    EXPECT_NE(launchStage(), settled) << "the board is still coming back";
    for (int i = 0; i < 100000 && restoring(); ++i)
        scheduler.advance(StickerBoardController::paintPollInterval);
    ASSERT_FALSE(restoring());
    scheduler.advance(1.1);
    EXPECT_EQ(launchStage(), settled) << "once both are back";
    LaunchDiagnostics::Testing::reset();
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

// An Open that mixes notes and pictures of files keeps its order: on the desk
// and in board.json as it runs, and at the next start when the run ended
// before any of it was pinned. A command between them runs in its turn.
TEST_F(AcceptedPinsTest, AnOpenOfNotesAndPicturesKeepsItsOrderLiveAndAtTheNextStart)
{
    const QString first = home.path() + QStringLiteral("/first.png");
    const QString second = home.path() + QStringLiteral("/second.png");
    ASSERT_TRUE(TestSupport::writeFile(first, TestSupport::filledPng({30, 20}, Qt::red)));
    ASSERT_TRUE(TestSupport::writeFile(second, TestSupport::filledPng({40, 10}, Qt::blue)));
    const QList<QUrl> open{pinURL("note one"), QUrl::fromLocalFile(first), QUrl(QStringLiteral("stikto://toggle")),
                           pinURL("note two"), QUrl::fromLocalFile(second)};
    const QStringList expected{"note one", "picture 30x20", "note two", "picture 40x10"};
    // board.json's records: a note by its text, a picture by its file.
    const auto board = [&] {
        QStringList out;
        const QJsonObject written =
            QJsonDocument::fromJson(TestSupport::readFile(boardFolder() + QStringLiteral("/board.json"))).object();
        for (const QJsonValue& value : written.value("stickers").toArray()) {
            const QJsonObject record = value.toObject();
            out.append(record.contains("path") ? record.value("path").toString() : record.value("text").toString());
        }
        return out;
    };
    const QStringList onBoard{"note one", first, "note two", second};

    launch();
    delegate().open(open);
    for (int i = 0; i < 100 && snapshots().size() < 4; ++i)
        scheduler.advance(0);
    EXPECT_EQ(signs(), expected);
    // The toggle came after the first picture: the second note and picture
    // were pinned after it, and show.
    const QList<NebrikShared::PinnedStickerSnapshot> live = snapshots();
    ASSERT_EQ(live.size(), 4);
    EXPECT_FALSE(live[0].isVisible);
    EXPECT_FALSE(live[1].isVisible);
    EXPECT_TRUE(live[2].isVisible);
    letSavesRun();
    EXPECT_EQ(board(), onBoard);
    EXPECT_TRUE(journal().isEmpty());

    // Ended before any of it is pinned: the next start pins it in the same order.
    ASSERT_TRUE(QFile::remove(boardFolder() + QStringLiteral("/board.json")));
    restart();
    launch();
    delegate().open(open);
    restart();
    launch();
    for (int i = 0; i < 100 && snapshots().size() < 4; ++i)
        scheduler.advance(0);
    EXPECT_EQ(signs(), expected);
    letSavesRun();
    EXPECT_EQ(board(), onBoard);
    EXPECT_TRUE(journal().isEmpty());
}

// Removals from the journal are written together, half a second after the
// first: Opens of files gone by the time they are read, one after another,
// cost the journal a write each for what they add, and one for all that
// leaves, not one more for each removal.
TEST_F(AcceptedPinsTest, TheJournalsRemovalsAreWrittenTogetherHalfASecondAfterTheFirst)
{
    launch();
    letSavesRun();
    const QString journalPath = boardFolder() + u'/' + PendingPins::fileName;
    std::atomic_int syncs = 0;
    BoardFolderFixture::FileFaults counted([&](Platform::FileFaults::Step step, const QString& path) {
        if (step == Platform::FileFaults::Step::sync && path.startsWith(journalPath))
            ++syncs;
        return 0;
    });
    constexpr int opens = 5;
    for (int i = 0; i < opens; ++i) {
        delegate().open({QUrl::fromLocalFile(home.path() + QStringLiteral("/gone %1.png").arg(i))});
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(0);
                return beeps == i + 1;
            },
            20000));
        // The turn that hears it gave nothing, and a little while.
        scheduler.advance(0);
        scheduler.advance(0.05);
    }
    EXPECT_EQ(journal().size(), 1) << "the last removal is not written yet";
    scheduler.advance(0.5);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(syncs, opens + 1) << "a write for each Open, and one for the removals the last carried none of";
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

// The pin action's content is pinned in the queue's turn: saves that run
// before it (a sticker pinned meanwhile) leave it in the journal, and a run
// that ended then would pin it at the next start.
TEST_F(AcceptedPinsTest, ThePinActionsContentStaysInTheJournalUntilItIsPinnedInItsTurn)
{
    launch();
    delegate().open({pinURL("earlier")});
    EXPECT_EQ(delegate().pin(PinServiceRequest{QStringLiteral("serviced")}), std::nullopt);
    stickers().pin(NebrikShared::PinnedTextPayload{QStringLiteral("meanwhile"), QString(), false});
    delegate().board().board().saveNow();
    delegate().board().history().saveNow();
    ASSERT_EQ(boardTexts(), QStringList{"meanwhile"}) << "both saves ran before the queue's turn";
    QStringList kept;
    for (const Item& item : journal())
        kept.append(item.value);
    EXPECT_EQ(kept, (QStringList{pinURL("earlier").toString(), "serviced"}));

    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"meanwhile", "earlier", "serviced"}));
    letSavesRun();
    EXPECT_TRUE(journal().isEmpty());
}

// With History off no save of history.json follows a pin: a history that
// records nothing counts as saved, and what was pinned leaves the journal,
// long texts with their files, once the board holds it.
TEST_F(AcceptedPinsTest, WithHistoryOffWhatWasPinnedLeavesTheJournalOnceTheBoardHoldsIt)
{
    defaults.set(StiktoPreferencesStore::recordsHistoryKey, false);
    launch();
    const QString longNote = QStringLiteral("a-note-longer-than-a-journal-line.").repeated(200);
    EXPECT_EQ(delegate().open({pinURL("one"), pinURL(longNote)}), std::nullopt);
    EXPECT_EQ(delegate().pin(PinServiceRequest{QStringLiteral("serviced")}), std::nullopt);
    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"one", longNote, "serviced"}));
    // The long note's text is stored on a worker before the board is saved.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        letSavesRun();
        return journal().isEmpty();
    })) << journal().size()
        << " items left";
    EXPECT_EQ(boardTexts().size(), 3);
    EXPECT_TRUE(QDir(boardFolder() + u'/' + PendingPins::valuesFolderName).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(delegate().board().history().history().entries.isEmpty());
}

// A full disk under the journal: each call that asks to pin is answered that
// its request could not be kept because the disk is full, and nothing of it
// is pinned or left on disk; once there is room again, the same call is
// accepted and kept.
TEST_F(AcceptedPinsTest, WhatTheJournalCannotKeepIsAnsweredNotKeptAndNothingOfItIsPinned)
{
    launch();
    const QString file = home.path() + QStringLiteral("/a note.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "from a file"));
    const QString longNote(PendingPins::inlineValueChars + 1, u'l');
    const QString journalFile = boardFolder() + u'/' + PendingPins::fileName;
    const QString valuesFolder = boardFolder() + u'/' + PendingPins::valuesFolderName;
    // The files inside it, not the journal beside it that shares its start.
    const QString valueFiles = valuesFolder + u'/';
    const struct Row {
        const char* name;
        std::function<std::optional<Answer>()> call;
        // The file that cannot be written: the journal, or every value file too.
        QString failing;
        QStringList pinned;
    } rows[] = {
        {"Open of notes",
         [&] {
             return ask(ApplicationRequest::open({pinURL("one"), pinURL("two")}));
         },
         journalFile,
         {"one", "two"}},
        {"Open of a file",
         [&] { return ask(ApplicationRequest::open({QUrl::fromLocalFile(file)})); },
         journalFile,
         {"from a file"}},
        // Its text is written to a file of its own first, and removed again.
        {"Open of a long note",
         [&] { return ask(ApplicationRequest::open({pinURL(longNote)})); },
         journalFile,
         {longNote}},
        {"Open of a long note, no room for its text",
         [&] { return ask(ApplicationRequest::open({pinURL(longNote)})); },
         valueFiles,
         {longNote}},
        {"Open of a short note and a long one, no room for the long one's text",
         [&] {
             return ask(ApplicationRequest::open({pinURL("short"), pinURL(longNote)}));
         },
         valueFiles,
         {"short", longNote}},
        {"pin action of a long text, no room for its text alone",
         [&] { return ask(ApplicationRequest::pin(PinServiceRequest{longNote})); },
         valueFiles,
         {longNote}},
        {"pin action",
         [&] { return ask(ApplicationRequest::pin(PinServiceRequest{QStringLiteral("serviced")})); },
         journalFile,
         {"serviced"}},
        {"pin action of files",
         [&] { return ask(ApplicationRequest::pin(PinServiceRequest{QList<QUrl>{QUrl::fromLocalFile(file)}})); },
         journalFile,
         {"from a file"}},
    };
    for (const Row& row : rows) {
        const qsizetype before = snapshots().size();
        {
            BoardFolderFixture::FileFaults full([&](Platform::FileFaults::Step step, const QString& path) {
                return step == Platform::FileFaults::Step::write && path.startsWith(row.failing) ? ENOSPC : 0;
            });
            const std::optional<Answer> asked = row.call();
            ASSERT_TRUE(asked.has_value()) << row.name << ": not answered";
            const Answer answer = *asked;
            ASSERT_TRUE(answer.has_value()) << row.name << ": answered success for what was not kept";
            EXPECT_EQ(answer->kind, RequestFailure::Kind::notKept) << row.name;
            EXPECT_EQ(answer->text, QStringLiteral("Stikto could not keep the request because the disk that holds "
                                                   "its data folder is full. Nothing of it was pinned."))
                << row.name;
            for (int i = 0; i < 4; ++i)
                scheduler.advance(0);
            EXPECT_EQ(snapshots().size(), before) << row.name << ": pinned what was not accepted";
            // Before the journal is read: a read removes value files it does not name.
            EXPECT_TRUE(QDir(valuesFolder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << row.name;
            EXPECT_TRUE(journal().isEmpty()) << row.name;
        }
        // Room again: the same call is accepted, kept, and pinned.
        EXPECT_EQ(row.call(), std::optional<Answer>(std::in_place, std::nullopt)) << row.name;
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

// A copy locked out of the data folder (another copy holds it) can keep
// nothing: another program's Open and pin are answered so, in words that say
// why, and nothing of them is pinned; what the person asks for themselves
// (the program's own start arguments, a drop) is pinned in memory, as the
// person was told at the launch.
TEST_F(AcceptedPinsTest, ACopyLockedOutOfTheDataFolderAnswersOtherProgramsThatItKeepsNothing)
{
    launch();
    delegate().board().store().guard()->lockOut(QStringLiteral("another copy"));
    const QString file = home.path() + QStringLiteral("/a note.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "from a file"));
    copy({{QStringLiteral("text/plain;charset=utf-8"), "copied"}});
    const struct Row {
        const char* name;
        ApplicationRequest request;
    } rows[] = {
        {"Open of a note", ApplicationRequest::open({pinURL("asked")})},
        {"Open of a file", ApplicationRequest::open({QUrl::fromLocalFile(file)})},
        {"Open of the clipboard", ApplicationRequest::open({QUrl(QStringLiteral("stikto://clipboard"))})},
        {"pin action", ApplicationRequest::pin(PinServiceRequest{QStringLiteral("serviced")})},
        {"pinClipboard action", ApplicationRequest::perform(ApplicationCommand::pinClipboard)},
    };
    for (const Row& row : rows) {
        const std::optional<Answer> answer = ask(row.request);
        ASSERT_TRUE(answer.has_value()) << row.name << ": not answered";
        ASSERT_TRUE(answer->has_value()) << row.name << ": answered success for what it cannot keep";
        EXPECT_EQ((*answer)->kind, RequestFailure::Kind::notKept) << row.name;
        EXPECT_EQ((*answer)->text, QStringLiteral("Stikto could not keep the request because another copy of "
                                                  "Stikto uses its data folder. Nothing of it was pinned."))
            << row.name;
    }
    scheduler.advance(0);
    EXPECT_TRUE(snapshots().isEmpty());

    services->requests().submit(ApplicationRequest::open({pinURL("started with")}));
    deliver();
    QMimeData dropped;
    dropped.setText(QStringLiteral("dropped"));
    EXPECT_TRUE(delegate().drop(dropped));
    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"started with", "dropped"}));
    EXPECT_TRUE(journal().isEmpty());
}

}  // namespace
}  // namespace StiktoApp
