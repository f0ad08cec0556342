// The intake keeps what it takes in the journal before it returns, whatever
// the road, so that a program ended right after pins it at the next start,
// once and in order; it refuses what it cannot keep when someone else would
// be told otherwise, and pins the person's own content in memory; items
// leave the journal once the board and the history hold their stickers, or
// at once when they gave nothing.
#include "Board/BoardFolderFixture.h"
#include "NebrikCore/Models/UTI.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"
#include "StiktoApp/Pinning/Queue/StickersDrawn.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <functional>
#include <future>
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
    // With holdDrawing, the stickers waiting to be first drawn, each batch's
    // with what runs once they were.
    bool holdDrawing = false;
    QList<std::pair<QList<QUuid>, std::function<void()>>> drawing;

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
        if (holdDrawing)
            desk.whenDrawn = [this](const QList<QUuid>& stickers, std::function<void()> then) {
                drawing.append({stickers, std::move(then)});
            };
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
    // Only the dropped file that is not there is left: it waits for it.
    const QList<Item> left = journalOf(folder);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].value, folder.path("gone.png"));
    EXPECT_TRUE(folder.entries(PendingPins::valuesFolderName).isEmpty());
}

// Another program and a drag source keep content that cannot be kept (they are
// told so, and whether it was for a full disk); the person's own content is
// pinned in memory. A copy locked out of the data folder keeps nothing: only
// another program is refused.
TEST(PinIntakeTest, WhatCannotBeKeptIsRefusedOrPinnedInMemoryByWhoAsked)
{
    const struct Row {
        const char* name;
        Asker asker;
        bool lockedOut;
        std::optional<NotKept::Why> refused;
        int error = ENOSPC;
    } rows[] = {
        {"another program, full disk", Asker::otherProgram, false, NotKept::Why::noRoom},
        {"another program, over its quota", Asker::otherProgram, false, NotKept::Why::noRoom, EDQUOT},
        {"another program, input/output error", Asker::otherProgram, false, NotKept::Why::notWritten, EIO},
        {"a drag source, full disk", Asker::dragSource, false, NotKept::Why::noRoom},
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
                return !row.lockedOut && step == Platform::FileFaults::Step::write ? row.error : 0;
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
            if (!row.lockedOut) {
                EXPECT_TRUE(taken->reason.contains(QString::fromLocal8Bit(std::strerror(row.error))))
                    << taken->reason.toStdString();
            }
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

// An earlier run's file that is not there at the next start (a drive not
// mounted yet) waits in the journal, as the board's stickers of such files
// do: the items beside it are pinned once and leave, it is not set aside
// when that start is killed too, and the first start that finds the file
// pins it, once.
TEST(PinIntakeTest, AnEarlierRunsFileThatIsNotThereWaitsInTheJournalUntilAStartFindsIt)
{
    BoardFolderFixture::Folder folder;
    const QString drive = folder.root.path() + QStringLiteral("/media/drive");
    const QString file = drive + QStringLiteral("/picture.png");
    QList<Item> accepted;
    {
        auto guard = folder.makeGuard();
        accepted = *PendingPins(folder.board, guard)
                        .accept({{{}, Item::Kind::url, pinURL("before")},
                                 {{}, Item::Kind::file, file},
                                 {{}, Item::Kind::url, pinURL("after")}});
    }
    const auto begunOnDisk = [&] {
        const auto entries = PendingPins::entriesOf(TestSupport::readFile(folder.path(PendingPins::fileName)));
        return entries && entries->size() == 1 ? entries->first().value("begun").toInt() : -1;
    };
    // Two starts without the drive, each ended early (killed).
    const auto killed = [](int start) {
        return PinsInFlight::PreviousRun{PinsInFlight::Ending::early, QStringLiteral("start %1").arg(start - 1)};
    };
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Program run(folder);
        run.intake.load();
        EXPECT_TRUE(run.intake.resume({}, killed(start), QStringLiteral("start %1").arg(start)));
        run.settle();
        run.intake.boardSaved();
        run.intake.historySaved();
        const QStringList pinned =
            start == 0 ? QStringList{"note: before (alone)", "note: after (alone)"} : QStringList{};
        EXPECT_EQ(run.desk.pinned, pinned);
        EXPECT_EQ(run.desk.nothing, 1) << "the start pinned nothing of it";
        EXPECT_EQ(journalOf(folder), QList<Item>{accepted[1]}) << "it waits, alone";
        EXPECT_EQ(begunOnDisk(), 0) << "nothing was in hand when the start ended";
        EXPECT_FALSE(QFileInfo::exists(folder.path(PendingPins::setAsideFileName)));
    }
    // The drive is back.
    ASSERT_TRUE(QDir().mkpath(drive));
    ASSERT_TRUE(TestSupport::writeFile(file, TestSupport::filledPng({31, 17}, Qt::green)));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Program run(folder);
        run.intake.load();
        EXPECT_EQ(run.intake.resume({}, killed(start + 2), QStringLiteral("start %1").arg(start + 2)), start == 0);
        run.settle();
        run.intake.boardSaved();
        run.intake.historySaved();
        EXPECT_EQ(run.desk.pinned, start == 0 ? QStringList{"picture: 31x17 (0!)"} : QStringList{});
        EXPECT_TRUE(journalOf(folder).isEmpty());
    }
}

// Collection keeps the assets that the journal's records name, a picture's
// and a long text's alike; while an earlier run's record is not read yet (a
// value of its own file) it may name any, and nothing is said.
TEST(PinIntakeTest, TheAssetsTheJournalsRecordsNameAreKept)
{
    BoardFolderFixture::Folder folder;
    StickerBoardRecord picture;
    picture.kind = StickerBoardRecord::Kind::image;
    picture.asset = QStringLiteral("picture.png");
    picture.frame = {10, 10, 100, 80};
    StickerBoardRecord note;
    note.kind = StickerBoardRecord::Kind::text;
    note.text = QStringLiteral("the start of a long note");
    note.textAsset = QStringLiteral("long note.txt");
    note.frame = {20, 20, 200, 100};
    {
        Program run(folder);
        run.intake.load();
        const std::variant<QList<Item>, NotKept> kept =
            run.intake.accept({*PinIntake::recordItem(picture),
                               *PinIntake::recordItem(note),
                               {{}, Item::Kind::text, QStringLiteral("a note"), {}}},
                              Asker::person);
        ASSERT_TRUE(std::holds_alternative<QList<Item>>(kept));
        EXPECT_EQ(run.intake.assetsNamed(), (QSet<QString>{"picture.png", "long note.txt"}));
    }
    {
        Program next(folder);
        next.intake.load();
        EXPECT_EQ(next.intake.assetsNamed(), (QSet<QString>{"picture.png", "long note.txt"}));
    }
    // A record of its own file at the next start.
    note.text = QString(PendingPins::inlineValueChars + 1, u'n');
    {
        Program run(folder);
        run.intake.load();
        ASSERT_TRUE(
            std::holds_alternative<QList<Item>>(run.intake.accept({*PinIntake::recordItem(note)}, Asker::person)));
    }
    Program next(folder);
    next.intake.load();
    EXPECT_EQ(next.intake.assetsNamed(), std::nullopt);
}

// An offer is kept as its types and bytes: a long one's value file holds the
// picture's bytes as they are, written on the worker before the answer; the
// next start pins it from them, and pins the offers an earlier build kept as
// JSON text (in the journal or a file of their own) as before.
TEST(PinIntakeTest, AnOffersBytesAreKeptAsTheyAreAndOffersKeptAsTextStillComeBack)
{
    BoardFolderFixture::Folder folder;
    const QByteArray small = TestSupport::filledPng({23, 7}, QColor(90, 10, 160));
    const QByteArray large = TestSupport::noisyPng({320, 320});
    ASSERT_GT(large.size(), PendingPins::piecesWrittenAsideBytes);
    const QByteArray middling = TestSupport::noisyPng({50, 40});
    ASSERT_GT(middling.size(), PendingPins::inlineValueChars);
    // As an earlier build kept every offer.
    const auto asText = [](const QByteArray& png) {
        return QString::fromUtf8(
            QJsonDocument(QJsonArray{NebrikCore::Representation{NebrikCore::UTI::png, png}.toJson()})
                .toJson(QJsonDocument::Compact));
    };
    {
        Program first(folder);
        first.intake.load();
        first.intake.resume({});
        ASSERT_TRUE(first.intake.journal().accept(
            {{{}, Item::Kind::offer, asText(small)}, {{}, Item::Kind::offer, asText(middling)}}));
        std::optional<std::optional<NotKept>> taken;
        first.intake.takeLater(PinIntake::itemsOf({{NebrikCore::UTI::png, large}, {NebrikCore::UTI::plainText, "x"}}),
                               Asker::otherProgram, Placement::cascaded, 0,
                               [&](const std::optional<NotKept>& why) { taken = why; });
        ASSERT_TRUE(TestSupport::waitUntil([&] { return taken.has_value(); }, 30000));
        EXPECT_EQ(*taken, std::nullopt);
        const QList<Item> kept = journalOf(folder);
        ASSERT_EQ(kept.size(), 3);
        const QByteArray file = TestSupport::readFile(kept[2].valueFile);
        EXPECT_TRUE(file.contains(large)) << "not kept as it is";
        EXPECT_LT(file.size(), large.size() + 200);
    }
    Program next(folder);
    next.intake.load();
    next.intake.resume({});
    next.settle();
    EXPECT_EQ(next.desk.pinned, (QStringList{"picture: 23x7 (0!)", "picture: 50x40 (0!)", "picture: 320x320 (0!)"}));
}

// An offer is kept in the journal's own line only while its bytes, grown by
// a third as base64 text, stay within the line's bound; a longer one is kept
// as its bytes in a value file, never as text of them.
TEST(PinIntakeTest, AnOfferStaysInTheJournalsLineOnlyWhileItsBase64Fits)
{
    const struct Row {
        qsizetype bytes;
        bool inLine;
    } rows[] = {{1, true}, {2900, true}, {3100, false}, {4096, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        BoardFolderFixture::Folder folder;
        const QByteArray bytes(row.bytes, char(0xfe));
        const QList<Item> items = PinIntake::itemsOf({{NebrikCore::UTI::png, bytes}});
        ASSERT_EQ(items.size(), 1);
        {
            Program run(folder);
            run.intake.load();
            ASSERT_TRUE(std::holds_alternative<QList<Item>>(run.intake.accept(items, Asker::otherProgram)));
        }
        const QList<Item> kept = journalOf(folder);
        ASSERT_EQ(kept.size(), 1);
        if (row.inLine) {
            EXPECT_TRUE(kept[0].valueFile.isEmpty());
            EXPECT_LE(kept[0].value.size(), PendingPins::inlineValueChars);
            continue;
        }
        ASSERT_FALSE(kept[0].valueFile.isEmpty());
        const QByteArray file = TestSupport::readFile(kept[0].valueFile);
        EXPECT_TRUE(file.endsWith(bytes)) << "kept as text, not as its bytes";
        EXPECT_LT(file.size(), row.bytes + 200);
    }
}

// The clipboard's offer that cannot be kept (no room for its bytes, or for
// the journal) refuses another program's pin with the system's words and
// keeps nothing; the person's own is pinned in memory.
TEST(PinIntakeTest, AnOfferWhoseBytesCannotBeWrittenIsRefusedOrPinnedInMemory)
{
    const QByteArray large = TestSupport::noisyPng({320, 320});
    for (const Asker asker : {Asker::otherProgram, Asker::person}) {
        for (const bool journal : {false, true}) {
            SCOPED_TRACE(std::string(asker == Asker::person ? "the person's" : "another program's") +
                         (journal ? ", no room for the journal" : ", no room for its bytes"));
            BoardFolderFixture::Folder folder;
            Program run(folder);
            run.intake.load();
            run.intake.resume({});
            std::optional<std::optional<NotKept>> taken;
            {
                const QString failing =
                    journal ? folder.path(PendingPins::fileName) : folder.path(PendingPins::valuesFolderName) + u'/';
                BoardFolderFixture::FileFaults full([&](Platform::FileFaults::Step step, const QString& path) {
                    return step == Platform::FileFaults::Step::write && path.startsWith(failing) ? ENOSPC : 0;
                });
                run.intake.takeLater(PinIntake::itemsOf({{NebrikCore::UTI::png, large}}), asker, Placement::cascaded, 0,
                                     [&](const std::optional<NotKept>& why) { taken = why; });
                ASSERT_TRUE(TestSupport::waitUntil([&] { return taken.has_value(); }, 30000));
            }
            run.settle();
            EXPECT_TRUE(journalOf(folder).isEmpty());
            EXPECT_TRUE(folder.entries(PendingPins::valuesFolderName).isEmpty());
            if (asker == Asker::person) {
                EXPECT_EQ(*taken, std::nullopt);
                EXPECT_EQ(run.desk.pinned, QStringList{"picture: 320x320 (0!)"});
            } else {
                ASSERT_TRUE(taken->has_value());
                // A full disk is told as one, the system's words kept as the reason.
                EXPECT_EQ(taken->value().why, NotKept::Why::noRoom);
                EXPECT_TRUE(taken->value().reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
                EXPECT_TRUE(run.desk.pinned.isEmpty());
            }
        }
    }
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

// A batch's marks stay until its stickers were first drawn, and the next
// batch is not begun before: a crash while a sticker of any batch is first
// painted finds that batch alone marked on disk.
TEST(PinIntakeTest, ABatchAloneIsMarkedUntilItsStickersWereFirstDrawn)
{
    const int batches = 3;
    const int count = PinsInFlight::batchSize * (batches - 1) + 2;
    for (int painting = 0; painting < batches; ++painting) {
        SCOPED_TRACE("first paint of batch " + std::to_string(painting));
        BoardFolderFixture::Folder folder;
        QList<Item> items;
        for (int i = 0; i < count; ++i)
            items.append({{}, Item::Kind::text, QStringLiteral("waiting %1").arg(i)});
        QList<QUuid> ids;
        {
            Program first(folder);
            first.intake.load();
            const std::variant<QList<Item>, NotKept> kept = first.intake.accept(items, Asker::otherProgram);
            ASSERT_TRUE(std::holds_alternative<QList<Item>>(kept));
            for (const Item& item : std::get<QList<Item>>(kept))
                ids.append(item.id);
        }
        // The ids the journal on disk marks begun, in its order.
        const auto begunOnDisk = [&] {
            QList<QUuid> begun;
            for (const QJsonObject& entry :
                 PendingPins::entriesOf(TestSupport::readFile(folder.path(PendingPins::fileName)))
                     .value_or(QList<QJsonObject>()))
                if (entry.value("begun").toInt() > 0)
                    begun.append(QUuid::fromString(entry.value("id").toString()));
            return begun;
        };
        FakeDesk held;
        held.holdDrawing = true;
        Platform::ManualScheduler scheduler;
        PinQueue queue{scheduler};
        PinIntake intake(std::make_unique<PendingPins>(folder.board, folder.guard), queue, scheduler, held.desk());
        intake.load();
        ASSERT_TRUE(
            intake.resume({}, {PinsInFlight::Ending::orderly, QStringLiteral("first")}, QStringLiteral("next")));
        // The batches before are drawn as they are handed over.
        for (int batch = 0; batch <= painting; ++batch) {
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] {
                    scheduler.advance(0);
                    return held.drawing.size() > batch;
                },
                20000));
            if (batch < painting)
                held.drawing[batch].second();
        }
        // However long its first paint takes, nothing after it begins.
        for (int turn = 0; turn < 20; ++turn)
            scheduler.advance(0);
        const QList<QUuid> inHand = ids.mid(painting * PinsInFlight::batchSize, PinsInFlight::batchSize);
        EXPECT_EQ(held.drawing.size(), painting + 1);
        EXPECT_EQ(held.drawing[painting].first.size(), inHand.size());
        EXPECT_EQ(held.pinned.size(), painting * PinsInFlight::batchSize + inHand.size());
        EXPECT_EQ(begunOnDisk(), inHand) << "a crash now is blamed on the batch being drawn";
        // Drawn: the rest follows, and nothing stays marked.
        held.drawing[painting].second();
        for (int batch = painting + 1; batch < batches; ++batch) {
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] {
                    scheduler.advance(0);
                    return held.drawing.size() > batch;
                },
                20000));
            held.drawing[batch].second();
        }
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(0);
                return queue.isIdle();
            },
            20000));
        EXPECT_EQ(held.pinned.size(), count);
        EXPECT_TRUE(begunOnDisk().isEmpty());
    }
}

// Stickers not drawn within the bound (a desk covered whole): the batches
// after are pinned without waiting for theirs, each begun once the one
// before is through.
TEST(PinIntakeTest, OnceABatchWasNotDrawnWithinTheBoundTheRestDoNotWaitForDrawing)
{
    BoardFolderFixture::Folder folder;
    const int count = PinsInFlight::batchSize * 3;
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items.append({{}, Item::Kind::text, QStringLiteral("waiting %1").arg(i)});
    {
        Program first(folder);
        first.intake.load();
        ASSERT_FALSE(first.intake.accept(items, Asker::otherProgram).index());
    }
    FakeDesk held;
    held.holdDrawing = true;
    Platform::ManualScheduler scheduler;
    PinQueue queue{scheduler};
    PinIntake intake(std::make_unique<PendingPins>(folder.board, folder.guard), queue, scheduler, held.desk());
    intake.load();
    ASSERT_TRUE(intake.resume({}, {PinsInFlight::Ending::orderly, QStringLiteral("first")}, QStringLiteral("next")));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return !held.drawing.isEmpty();
        },
        20000));
    scheduler.advance(StickersDrawn::bound);
    held.drawing[0].second();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return queue.isIdle();
        },
        20000));
    EXPECT_EQ(held.pinned.size(), count);
    EXPECT_EQ(held.drawing.size(), 1);
    // Done with all of them.
    for (const QJsonObject& entry : PendingPins::entriesOf(TestSupport::readFile(folder.path(PendingPins::fileName)))
                                        .value_or(QList<QJsonObject>()))
        EXPECT_EQ(entry.value("begun").toInt(), 0);
}

// A history entry's picture read by a worker the queue passed over as
// stalled (its read held past the bound): the queue, the intake and the
// board's store are gone when it returns, and it reads what it holds only.
TEST(PinIntakeTest, ARecordsReadLeftToAStalledWorkerTouchesNothingGoneWhenItReturns)
{
    BoardFolderFixture::Folder folder;
    ASSERT_TRUE(folder.write(QStringLiteral("assets/odd.png"), TestSupport::filledPng({23, 7}, QColor(20, 140, 90))));
    StickerBoardRecord picture;
    picture.kind = StickerBoardRecord::Kind::image;
    picture.asset = QStringLiteral("odd.png");
    picture.frame = {10, 10, 23, 7};
    auto gate = std::make_shared<std::promise<void>>();
    const std::shared_future<void> opened = gate->get_future().share();
    // The width of the picture read once the gate opened; -1 until then.
    const auto width = std::make_shared<std::atomic<int>>(-1);
    auto store = std::make_unique<StickerBoardStore>(folder.board, folder.guard);
    Platform::ManualScheduler scheduler;
    auto queue = std::make_unique<PinQueue>(scheduler, 0.008, 4, 0.2);
    FakeDesk shown;
    PinIntake::Desk desk = shown.desk();
    desk.recordPayload = [opened, width, read = store->assetReader()](const StickerBoardRecord& record) {
        opened.wait();
        std::optional<PinIntake::Payload> payload = StickerBoardCodec::payload(record, read, {});
        const auto* image = payload ? payload->get<NebrikShared::PinnedImagePayload>() : nullptr;
        width->store(image ? image->image.width() : 0);
        return payload;
    };
    auto intake = std::make_unique<PinIntake>(std::make_unique<PendingPins>(folder.board, folder.guard), *queue,
                                              scheduler, std::move(desk));
    intake->load();
    ASSERT_EQ(intake->take({*PinIntake::recordItem(picture)}, Asker::person, Placement::cascaded), std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            scheduler.advance(0);
            return queue->isIdle();
        },
        20000));
    scheduler.advance(0);
    EXPECT_TRUE(shown.pinned.isEmpty());
    ASSERT_EQ(width->load(), -1) << "passed over while its read is held";
    intake.reset();
    queue.reset();
    store.reset();
    folder.guard.reset();
    gate->set_value();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return width->load() != -1; }, 20000));
    EXPECT_EQ(width->load(), 23) << "read from what it holds";
}

}  // namespace
}  // namespace StiktoApp
