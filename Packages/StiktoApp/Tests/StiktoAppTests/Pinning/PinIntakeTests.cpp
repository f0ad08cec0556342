// The intake keeps what it takes in the journal before it returns, whatever
// the road, so that a program ended right after pins it at the next start,
// once and in order; it refuses what it cannot keep when someone else would
// be told otherwise, and pins the person's own content in memory; items
// leave the journal once the board and the history hold their stickers, or
// at once when they gave nothing.
#include "Board/BoardFolderFixture.h"
#include "NebrikCore/Models/UTI.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Pinning/PinIntake.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QImage>
#include <QJsonObject>
#include <QStringList>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;
using Asker = PinIntake::Asker;
using Placement = PinIntake::Placement;
using NotKept = PinIntake::NotKept;

// A desk that writes down what it is asked to pin: "note: text" or
// "picture: WxH", with "alone" or the place in its cascade.
struct FakeDesk {
    QStringList pinned;
    int nothing = 0;
    bool lockedOut = false;
    // What keptWaiting told, and a look taken as each sticker is pinned.
    QList<int> keptWaiting;
    std::function<void()> onPin;

    PinIntake::Desk desk()
    {
        PinIntake::Desk desk;
        desk.pin = [this](const PinIntake::Payload& payload, int index, bool isLast, Placement placement, quint32) {
            QString sign;
            if (const auto* text = payload.get<NebrikShared::PinnedTextPayload>())
                sign = QStringLiteral("note: ") + text->text;
            else if (const auto* image = payload.get<NebrikShared::PinnedImagePayload>())
                sign = QStringLiteral("picture: %1x%2").arg(image->image.width()).arg(image->image.height());
            else if (const auto* link = payload.get<NebrikShared::PinnedLinkPayload>())
                sign = QStringLiteral("link: ") + link->url.toString();
            sign += placement == Placement::eachAlone ? QStringLiteral(" (alone)")
                                                      : QStringLiteral(" (%1%2)").arg(index).arg(isLast ? "!" : "");
            pinned.append(sign);
            if (onPin)
                onPin();
            return QUuid::createUuid();
        };
        desk.gaveNothing = [this] { ++nothing; };
        desk.keptWaiting = [this](int count) { keptWaiting.append(count); };
        desk.isLockedOut = [this] { return lockedOut; };
        return desk;
    }
};

// One run of the program over the board folder: its journal, queue and intake.
struct Program {
    Platform::ManualScheduler scheduler;
    PinQueue queue{scheduler};
    FakeDesk desk;
    PinIntake intake;

    explicit Program(BoardFolderFixture::Folder& folder)
        : intake(std::make_unique<PendingPins>(folder.board, folder.guard), queue, scheduler, desk.desk())
    {}
    // Until the queue has pinned everything and the journal has heard of it.
    void settle()
    {
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(0);
                return queue.isIdle();
            },
            20000));
        scheduler.advance(0);
    }
};

// What the next start would read.
QList<Item> journalOf(BoardFolderFixture::Folder& folder)
{
    return PendingPins(folder.board, folder.makeGuard()).load();
}

QString pinURL(const QString& text)
{
    return QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

TEST(PinIntakeTest, WhatItTookIsInTheJournalWhenItReturnsAndTheNextStartPinsItOnceInOrder)
{
    BoardFolderFixture::Folder folder;
    ASSERT_TRUE(folder.write(QStringLiteral("notes/plan.txt"), "a file's note"));
    const QString file = folder.path(QStringLiteral("notes/plan.txt"));
    const QByteArray picture = TestSupport::filledPng({23, 7}, QColor(90, 10, 160));
    const QString longNote(PendingPins::inlineValueChars * 3, u'w');
    QList<Item::Kind> kinds;
    {
        Program first(folder);
        first.intake.load();
        first.intake.resume({});
        const auto take = [&](QList<Item> items, Asker asker, Placement placement) {
            ASSERT_EQ(first.intake.take(std::move(items), asker, placement), std::nullopt);
        };
        // Resolved already, and nothing waits: pinned at once.
        ASSERT_EQ(first.intake.takeResolved({{{}, Item::Kind::text, QStringLiteral("served")}},
                                            {NebrikShared::PinnedTextPayload{QStringLiteral("served"), {}, false}},
                                            Asker::otherProgram),
                  std::nullopt);
        EXPECT_EQ(first.desk.pinned, QStringList{"note: served (0!)"});
        take({{{}, Item::Kind::url, pinURL("one")}, {{}, Item::Kind::url, pinURL("two")}}, Asker::otherProgram,
             Placement::eachAlone);
        take(PinIntake::itemsOf({{NebrikCore::UTI::fileURL, QUrl::fromLocalFile(file).toEncoded()},
                                 {NebrikCore::UTI::fileURL, QUrl::fromLocalFile(folder.path("gone.png")).toEncoded()}}),
             Asker::dragSource, Placement::cascaded);
        take(PinIntake::itemsOf({{NebrikCore::UTI::png, picture}}), Asker::person, Placement::cascaded);
        take(PinIntake::itemsOf({{NebrikCore::UTI::plainText, longNote.toUtf8()}}), Asker::person, Placement::cascaded);
        // Ended before the queue turned once.
        EXPECT_EQ(first.desk.pinned, QStringList{"note: served (0!)"});
        for (const Item& item : journalOf(folder))
            kinds.append(item.kind);
    }
    EXPECT_EQ(kinds, (QList<Item::Kind>{Item::Kind::text, Item::Kind::url, Item::Kind::url, Item::Kind::file,
                                        Item::Kind::file, Item::Kind::offer, Item::Kind::offer}));

    // The next start: the board it read holds the sticker that was pinned.
    QList<QUuid> onBoard;
    for (const Item& item : journalOf(folder))
        if (item.kind == Item::Kind::text)
            onBoard.append(item.id);
    {
        Program next(folder);
        next.intake.load();
        next.intake.resume(onBoard);
        next.settle();
        EXPECT_EQ(next.desk.pinned, (QStringList{"note: one (alone)", "note: two (alone)", "note: a file's note (0)",
                                                 "picture: 23x7 (0!)", "note: " + longNote + " (0!)"}));
        next.intake.boardSaved();
        next.intake.historySaved();
    }
    EXPECT_TRUE(journalOf(folder).isEmpty());
    EXPECT_TRUE(folder.entries(PendingPins::valuesFolderName).isEmpty());
}

// Another program and a drag source keep content that cannot be kept (they are
// told so); the person's own content is pinned in memory. A copy locked out of
// the data folder keeps nothing: only another program is refused.
TEST(PinIntakeTest, WhatCannotBeKeptIsRefusedOrPinnedInMemoryByWhoAsked)
{
    const struct Row {
        const char* name;
        Asker asker;
        bool lockedOut;
        std::optional<NotKept::Why> refused;
    } rows[] = {
        {"another program, full disk", Asker::otherProgram, false, NotKept::Why::notWritten},
        {"a drag source, full disk", Asker::dragSource, false, NotKept::Why::notWritten},
        {"the person, full disk", Asker::person, false, std::nullopt},
        {"another program, locked out", Asker::otherProgram, true, NotKept::Why::lockedOut},
        {"a drag source, locked out", Asker::dragSource, true, std::nullopt},
        {"the person, locked out", Asker::person, true, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BoardFolderFixture::Folder folder;
        Program run(folder);
        run.desk.lockedOut = row.lockedOut;
        std::optional<NotKept> taken;
        std::optional<NotKept> resolved;
        {
            BoardFolderFixture::FileFaults full([&](Platform::FileFaults::Step step, const QString&) {
                return !row.lockedOut && step == Platform::FileFaults::Step::write ? ENOSPC : 0;
            });
            taken = run.intake.take({{{}, Item::Kind::url, pinURL("queued")}}, row.asker, Placement::eachAlone);
            resolved = run.intake.takeResolved({{{}, Item::Kind::url, pinURL("resolved")}},
                                               {NebrikShared::PinnedTextPayload{QStringLiteral("resolved"), {}, false}},
                                               row.asker);
        }
        run.settle();
        EXPECT_TRUE(journalOf(folder).isEmpty());
        if (row.refused) {
            ASSERT_TRUE(taken && resolved);
            EXPECT_EQ(taken->why, *row.refused);
            EXPECT_EQ(resolved->why, *row.refused);
            if (!row.lockedOut)
                EXPECT_TRUE(taken->reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                    << taken->reason.toStdString();
            EXPECT_TRUE(run.desk.pinned.isEmpty());
        } else {
            EXPECT_FALSE(taken || resolved);
            EXPECT_EQ(run.desk.pinned, (QStringList{"note: queued (alone)", "note: resolved (0!)"}));
        }
    }
}

TEST(PinIntakeTest, ItemsLeaveTheJournalOnceTheBoardAndHistoryHoldThemOrAtOnceWhenTheyGaveNothing)
{
    BoardFolderFixture::Folder folder;
    ASSERT_TRUE(folder.write(QStringLiteral("kept.txt"), "kept"));
    Program run(folder);
    QList<Item> items{{{}, Item::Kind::file, folder.path(QStringLiteral("kept.txt"))}};
    for (int i = 0; i < 6; ++i)
        items.append({{}, Item::Kind::file, folder.path(QStringLiteral("gone %1.txt").arg(i))});
    ASSERT_EQ(run.intake.take(items, Asker::otherProgram, Placement::cascaded), std::nullopt);
    // A save before the sticker is pinned keeps it in the journal.
    run.intake.boardSaved();
    run.intake.historySaved();
    run.settle();
    EXPECT_EQ(run.desk.pinned, QStringList{"note: kept (0)"});
    const QList<Item> left = journalOf(folder);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].value, items[0].value);
    // Named by the board once pinned, until it leaves.
    EXPECT_EQ(run.intake.idsOnBoard({}), QList<QUuid>{left[0].id});
    run.intake.boardSaved();
    EXPECT_EQ(journalOf(folder).size(), 1) << "the history does not hold it yet";
    run.intake.historySaved();
    EXPECT_TRUE(journalOf(folder).isEmpty());
    EXPECT_EQ(run.desk.nothing, 0);

    // Nothing at all: the person hears a beep, the journal keeps nothing.
    ASSERT_EQ(run.intake.take({{{}, Item::Kind::file, folder.path(QStringLiteral("gone.txt"))}}, Asker::person,
                              Placement::cascaded),
              std::nullopt);
    run.settle();
    EXPECT_EQ(run.desk.nothing, 1);
    EXPECT_TRUE(journalOf(folder).isEmpty());
}

// An earlier run's pins come back a batch at a time, each marked begun as the
// queue comes to it: while the first batch is pinned the rest is not marked.
// When no mark can be written nothing of the journal is pinned, it stays as it
// was, and the person hears how many wait.
TEST(PinIntakeTest, AStartMarksWhatTheQueueComesToAndPinsNothingWhenTheMarkCannotBeWritten)
{
    for (const bool unwritable : {false, true}) {
        SCOPED_TRACE(unwritable ? "unwritable" : "writable");
        BoardFolderFixture::Folder folder;
        QList<Item> items;
        for (int i = 0; i < 20; ++i)
            items.append({{}, Item::Kind::url, pinURL(QStringLiteral("waiting %1").arg(i))});
        {
            Program first(folder);
            first.intake.load();
            ASSERT_FALSE(first.intake.accept(items, Asker::otherProgram).index());
        }
        const QByteArray journal = TestSupport::readFile(folder.path(PendingPins::fileName));
        std::optional<BoardFolderFixture::FileFaults> faults;
        if (unwritable)
            faults.emplace([](Platform::FileFaults::Step step, const QString& path) {
                return step == Platform::FileFaults::Step::write && path.endsWith(PendingPins::fileName) ? EIO : 0;
            });
        Program next(folder);
        QList<int> begunWhilePinning;
        // The entries of the journal on disk: how many are marked begun.
        const auto begunOnDisk = [&] {
            const std::optional<QList<QJsonObject>> entries =
                PendingPins::entriesOf(TestSupport::readFile(folder.path(PendingPins::fileName)));
            int begun = 0;
            for (const QJsonObject& entry : entries.value_or(QList<QJsonObject>()))
                begun += entry.value("begun").toInt() > 0 ? 1 : 0;
            return begun;
        };
        next.desk.onPin = [&] { begunWhilePinning.append(begunOnDisk()); };
        next.intake.load();
        ASSERT_TRUE(
            next.intake.resume({}, {PinsInFlight::Ending::early, QStringLiteral("first")}, QStringLiteral("next")));
        EXPECT_EQ(TestSupport::readFile(folder.path(PendingPins::fileName)), journal) << "nothing marked yet";
        next.settle();
        if (unwritable) {
            EXPECT_TRUE(next.desk.pinned.isEmpty());
            EXPECT_EQ(next.desk.keptWaiting, QList<int>{20});
            EXPECT_EQ(TestSupport::readFile(folder.path(PendingPins::fileName)), journal);
            continue;
        }
        ASSERT_EQ(next.desk.pinned.size(), 20);
        EXPECT_TRUE(next.desk.keptWaiting.isEmpty());
        // The first batch marked while it is pinned, the next one only once it comes.
        EXPECT_EQ(begunWhilePinning.first(), PinsInFlight::batchSize);
        EXPECT_EQ(begunWhilePinning.value(PinsInFlight::batchSize), PinsInFlight::batchSize);
        // Done with all of them: a start after a kill now would count none.
        EXPECT_EQ(begunOnDisk(), 0);
    }
}

}  // namespace
}  // namespace StiktoApp
