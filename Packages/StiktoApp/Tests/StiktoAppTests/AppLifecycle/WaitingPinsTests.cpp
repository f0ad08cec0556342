// Pins accepted before the program ended for files that are gone since: each
// start lists them with the board's waiting stickers, one start tells of them
// (as pins, whatever the board's own restore finds), Close drops one from the
// journal for good, and another file found at a pin's path is not pinned in
// its place: listed as such, pinned when the person picks it. A pin whose
// content cannot be read now is told at each start and never let go unread.
#include "AppLifecycle/AcceptedPinsFixture.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/StandardFolders.h"
#include "StiktoApp/MainWindow/StickerListRow.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;
using Reason = WaitingSticker::Reason;

TEST_F(AcceptedPinsTest, AJournalFilePinAwayIsToldOnceListedClosedAndBackAsAnotherFileIsNotPinnedInItsPlace)
{
    const QString share = home.path() + QStringLiteral("/share");
    const QString gone = share + QStringLiteral("/gone.png");
    const QString replaced = share + QStringLiteral("/replaced.png");
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(TestSupport::writeFile(gone, TestSupport::filledPng({5, 5}, Qt::blue)));
    ASSERT_TRUE(TestSupport::writeFile(replaced, TestSupport::filledPng({31, 17}, Qt::green)));
    // Answered, then the run killed before its save, then the files deleted.
    leftInJournal({{{}, Item::Kind::file, gone}, {{}, Item::Kind::file, replaced}});
    const QList<Item> accepted = journal();
    ASSERT_EQ(accepted.size(), 2);
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(QFile::remove(replaced));

    // What the main window lists: the pins that wait, as "reason file".
    const auto listed = [&] {
        QStringList rows;
        if (mainWindowActions && mainWindowActions->waitingPins)
            for (const WaitingSticker& sticker : mainWindowActions->waitingPins())
                rows.append(QStringLiteral("%1 %2").arg(int(sticker.reason)).arg(sticker.file));
        return rows;
    };
    const auto row = [](Reason reason, const QString& file) {
        return QStringLiteral("%1 %2").arg(int(reason)).arg(file);
    };
    const auto start = [&](int rows) {
        restart();
        told.clear();
        launch();
        delegate().showMainWindow();
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(0);
                return listed().size() == rows && !delegate().isGatheringStartNotice();
            },
            20000));
        for (int i = 0; i < 5; ++i)
            scheduler.advance(0);
    };
    const QString away = NebrikShared::LPlural(QStringLiteral("stikto.pending.filesAway"), 2,
                                               {Platform::StandardFolders::shownPath(gone)});
    start(2);
    EXPECT_EQ(listed(), (QStringList{row(Reason::fileMissing, gone), row(Reason::fileMissing, replaced)}));
    EXPECT_EQ(told.filter(away).size(), 1) << qPrintable(told.join(u"\n---\n"));

    // Told at one start, not at every start: the board's restore clears nothing of it.
    start(2);
    EXPECT_TRUE(told.filter(Platform::StandardFolders::shownPath(gone)).isEmpty()) << qPrintable(told.join(u"\n---\n"));
    // Close: out of the journal for good.
    mainWindowActions->dropWaitingPin(accepted[0].id);
    letSavesRun();
    EXPECT_EQ(journal(), QList<Item>{accepted[1]});

    // Another file at the path: not pinned, told, listed as such.
    ASSERT_TRUE(TestSupport::writeFile(replaced, TestSupport::filledPng({40, 10}, Qt::red)));
    start(1);
    EXPECT_EQ(listed(), QStringList{row(Reason::fileChanged, replaced)});
    EXPECT_TRUE(signs().isEmpty()) << qPrintable(signs().join(u", "));
    EXPECT_EQ(told.filter(NebrikShared::LPlural(QStringLiteral("stikto.pending.filesChanged"), 1,
                                                {Platform::StandardFolders::shownPath(replaced)}))
                  .size(),
              1)
        << qPrintable(told.join(u"\n---\n"));
    // The person picks the file as it is now.
    mainWindowActions->pinInPlaceOfWaiting(accepted[1].id);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return !signs().isEmpty();
        },
        20000));
    EXPECT_EQ(signs(), QStringList{"picture 40x10"});
    EXPECT_TRUE(listed().isEmpty());
    letSavesRun();
    EXPECT_TRUE(journal().isEmpty());
}

// A long note whose value file cannot be read now (a sync tool linked the
// values folder elsewhere): each start says what stands in the way, lists it
// with nothing to close it by, offers no Discard, deletes nothing; the folder
// put back, it is pinned whole.
TEST_F(AcceptedPinsTest, AJournalNoteWhoseValueCannotBeReadNowIsToldListedKeptAndPinnedOnceItCanBe)
{
    const QString note = QStringLiteral("kept behind the link ") + QString(9600, u'k');
    leftInJournal({{{}, Item::Kind::text, note}});
    const QList<Item> accepted = journal();
    ASSERT_EQ(accepted.size(), 1);
    const QString values = boardFolder() + u'/' + PendingPins::valuesFolderName;
    const QString synced = home.path() + QStringLiteral("/synced");
    ASSERT_TRUE(QDir().rename(values, synced));
    ASSERT_TRUE(QFile::link(synced, values));
    const QStringList there = QDir(synced).entryList(QDir::Files);
    ASSERT_EQ(there.size(), 1);

    const QString blockedBy = ValueBlocked{ValueBlocked::Cause::link, values}.text();
    const auto listed = [&] {
        QList<WaitingSticker> rows;
        if (mainWindowActions && mainWindowActions->waitingPins)
            rows = mainWindowActions->waitingPins();
        return rows;
    };
    const auto start = [&](qsizetype rows) {
        restart();
        told.clear();
        offers.clear();
        launch();
        delegate().showMainWindow();
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(0);
                return listed().size() == rows && !delegate().isGatheringStartNotice();
            },
            20000));
        for (int i = 0; i < 5; ++i)
            scheduler.advance(0);
    };
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        start(1);
        const WaitingSticker sticker = listed().first();
        EXPECT_EQ(sticker.reason, Reason::valueBlocked);
        EXPECT_EQ(sticker.blockedBy, blockedBy);
        EXPECT_FALSE(StickerListRow::waiting(sticker).closes);
        EXPECT_EQ(
            told.filter(NebrikShared::LPlural(QStringLiteral("stikto.pending.valuesBlocked"), 1, {blockedBy})).size(),
            1)
            << qPrintable(told.join(u"\n---\n"));
        EXPECT_TRUE(offers.isEmpty()) << "offered as set aside";
        EXPECT_TRUE(signs().isEmpty());
        // Nothing closes it: nothing of it was read.
        mainWindowActions->dropWaitingPin(accepted[0].id);
        letSavesRun();
        EXPECT_EQ(listed().size(), 1);
    }
    EXPECT_EQ(QDir(synced).entryList(QDir::Files), there);

    ASSERT_TRUE(QFile::remove(values));
    ASSERT_TRUE(QDir().rename(synced, values));
    start(0);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return !signs().isEmpty();
        },
        20000));
    EXPECT_EQ(signs(), QStringList{note});
    EXPECT_TRUE(offers.isEmpty());
}

}  // namespace
}  // namespace StiktoApp
