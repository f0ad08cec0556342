// Pins of an earlier run that wait instead of being pinned or dropped: a file
// item knows its file again by the size and modification time it had when it
// was accepted, so that another file found at its path is not pinned in its
// place; and a resolve that never returns (a share that stopped answering)
// holds up no pin after it past the queue's bound: its pin waits, listed, and
// a later start pins it.
#include "Board/BoardFolderFixture.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;
using Wait = PinWait;

// One run over the board folder, its queue bound to `bound` seconds: what it
// pinned ("note: …", "picture: WxH"), and what waits
// once the earlier run's pins were tried.
struct Start {
    static constexpr double bound = 0.5;
    Platform::ManualScheduler scheduler;
    PinQueue queue{scheduler, 0.008, 4, bound};
    QStringList pinned;
    std::optional<QList<PinWaiting>> resumed;
    std::function<std::optional<PinIntake::Payload>(const StickerBoardRecord&)> recordPayload;
    PinIntake intake;

    explicit Start(BoardFolderFixture::Folder& folder)
        : intake(std::make_unique<PendingPins>(folder.board, folder.makeGuard()), queue, scheduler, desk())
    {}
    PinIntake::Desk desk()
    {
        PinIntake::Desk desk;
        desk.pin = [this](const PinIntake::Payload& payload, int, bool, PinIntake::Placement, quint32) {
            if (const auto* text = payload.get<NebrikShared::PinnedTextPayload>())
                pinned.append(QStringLiteral("note: ") + text->text);
            else if (const auto* image = payload.get<NebrikShared::PinnedImagePayload>())
                pinned.append(QStringLiteral("picture: %1x%2").arg(image->image.width()).arg(image->image.height()));
            return QUuid::createUuid();
        };
        desk.recordPayload = [this](const StickerBoardRecord& record) {
            return recordPayload ? recordPayload(record) : std::nullopt;
        };
        desk.resumed = [this](const QList<PinWaiting>& waiting) { resumed = waiting; };
        return desk;
    }
    // Until the queue is through, its clock moving a second at a time (for
    // the saves; the queue's bound counts the machine's time).
    void settle()
    {
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                scheduler.advance(1);
                return queue.isIdle();
            },
            30000));
        for (int i = 0; i < 3; ++i)
            scheduler.advance(0);
    }
    QList<std::pair<QString, Wait>> waiting()
    {
        QList<std::pair<QString, Wait>> out;
        for (const PinWaiting& each : intake.journal().waiting())
            out.append({each.item.value, each.why});
        return out;
    }
};

QList<Item> journalOf(BoardFolderFixture::Folder& folder)
{
    return PendingPins(folder.board, folder.makeGuard()).load();
}

bool setModified(const QString& path, qint64 milliseconds)
{
    struct timespec times[2] = {{0, UTIME_OMIT}, {milliseconds / 1000, milliseconds % 1000 * 1000000}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

TEST(PinsThatWait, AJournalFilePinFindsItsFileAwayOrAnotherInItsPlaceAndIsNotPinnedAsIfItWereTheOne)
{
    const QByteArray original = TestSupport::filledPng({31, 17}, Qt::green);
    const QByteArray other = TestSupport::filledPng({40, 10}, Qt::red);
    // What stands at the path at the next start, and what comes of the pin.
    const struct Row {
        const char* name;
        std::function<void(const QString& path, const Item::Stamp& accepted)> make;
        QStringList pinned;
        std::optional<Wait> waits;
    } rows[] = {
        {"nothing", [](const QString& path, const Item::Stamp&) { QFile::remove(path); }, {}, Wait::fileAway},
        {"another picture",
         [&](const QString& path, const Item::Stamp&) {
             QFile::remove(path);
             ASSERT_TRUE(TestSupport::writeFile(path, other));
         },
         {},
         Wait::fileChanged},
        {"the same bytes, written later",
         [&](const QString& path, const Item::Stamp& accepted) {
             QFile::remove(path);
             ASSERT_TRUE(TestSupport::writeFile(path, original));
             ASSERT_TRUE(setModified(path, accepted.modified + 60000));
         },
         {},
         Wait::fileChanged},
        {"the one accepted, moved away and back",
         [&](const QString& path, const Item::Stamp&) {
             ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
             ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
         },
         {"picture: 31x17"},
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BoardFolderFixture::Folder folder;
        const QString share = folder.root.path() + QStringLiteral("/share");
        const QString path = share + QStringLiteral("/picture.png");
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_TRUE(TestSupport::writeFile(path, original));
        // Accepted, and the run killed before the save.
        const std::optional<QList<Item>> accepted =
            PendingPins(folder.board, folder.makeGuard())
                .accept({{{}, Item::Kind::text, QStringLiteral("before")}, {{}, Item::Kind::file, path}});
        ASSERT_TRUE(accepted);
        const QList<Item> kept = journalOf(folder);
        ASSERT_EQ(kept.size(), 2);
        ASSERT_TRUE(kept[1].stamp);
        EXPECT_EQ(kept[1].stamp->size, original.size());
        row.make(path, *kept[1].stamp);

        Start run(folder);
        run.intake.load();
        EXPECT_TRUE(run.intake.resume({}));
        run.settle();
        EXPECT_EQ(run.pinned, QStringList{"note: before"} + row.pinned);
        ASSERT_TRUE(run.resumed);
        run.intake.boardSaved();
        run.intake.historySaved();
        run.scheduler.advance(1);
        if (row.waits) {
            EXPECT_EQ(run.waiting(), (QList<std::pair<QString, Wait>>{{path, *row.waits}}));
            QList<QUuid> told;
            for (const PinWaiting& waiting : *run.resumed)
                told.append(waiting.item.id);
            EXPECT_EQ(told, QList<QUuid>{kept[1].id});
            // It stays for a later start, and nothing else does.
            EXPECT_EQ(journalOf(folder), QList<Item>{kept[1]});
        } else {
            EXPECT_TRUE(run.waiting().isEmpty());
            EXPECT_TRUE(journalOf(folder).isEmpty());
        }
    }
}

// The person drops a pin that waits: the next start has nothing of it. One
// whose file is another is pinned with the file as it is now, in its place.
TEST(PinsThatWait, APinThatWaitsIsDroppedForGoodOrPinnedWithTheFileThatIsThereNow)
{
    BoardFolderFixture::Folder folder;
    const QString share = folder.root.path() + QStringLiteral("/share");
    const QString gone = share + QStringLiteral("/gone.png");
    const QString replaced = share + QStringLiteral("/replaced.png");
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(TestSupport::writeFile(gone, TestSupport::filledPng({5, 5}, Qt::blue)));
    ASSERT_TRUE(TestSupport::writeFile(replaced, TestSupport::filledPng({31, 17}, Qt::green)));
    ASSERT_TRUE(PendingPins(folder.board, folder.makeGuard())
                    .accept({{{}, Item::Kind::file, gone}, {{}, Item::Kind::file, replaced}}));
    const QList<Item> kept = journalOf(folder);
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(QFile::remove(replaced));
    ASSERT_TRUE(TestSupport::writeFile(replaced, TestSupport::filledPng({40, 10}, Qt::red)));
    {
        Start run(folder);
        run.intake.load();
        run.intake.resume({});
        run.settle();
        EXPECT_TRUE(run.pinned.isEmpty());
        EXPECT_EQ(run.waiting(),
                  (QList<std::pair<QString, Wait>>{{gone, Wait::fileAway}, {replaced, Wait::fileChanged}}));
        EXPECT_TRUE(run.intake.dropWaiting(kept[0].id));
        EXPECT_FALSE(run.intake.dropWaiting(kept[0].id)) << "once";
        run.intake.pinInPlaceOfWaiting(kept[1].id);
        run.settle();
        EXPECT_EQ(run.pinned, QStringList{"picture: 40x10"});
        EXPECT_TRUE(run.waiting().isEmpty());
        run.intake.boardSaved();
        run.intake.historySaved();
        run.scheduler.advance(1);
    }
    EXPECT_TRUE(journalOf(folder).isEmpty());
}

// A resolve that never returns: the pins after it are pinned, it waits in the
// journal, listed, and the next start, the share answering again, pins it.
TEST(PinsThatWait, APinWhoseReadNeverReturnsWaitsAndHoldsUpNoPinAfterIt)
{
    BoardFolderFixture::Folder folder;
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::text;
    record.text = QStringLiteral("on the share");
    record.frame = {10, 10, 200, 100};
    auto gate = std::make_shared<std::promise<void>>();
    const std::shared_future<void> answered = gate->get_future().share();
    QUuid stalled;
    {
        Start run(folder);
        run.recordPayload = [answered](const StickerBoardRecord& record) -> std::optional<PinIntake::Payload> {
            answered.wait();
            return PinIntake::Payload(NebrikShared::PinnedTextPayload{*record.text, {}, false});
        };
        run.intake.load();
        run.intake.resume({});
        run.settle();
        const auto take = [&](const Item& item) {
            EXPECT_EQ(run.intake.take({item}, PinIntake::Asker::person, PinIntake::Placement::cascaded), std::nullopt);
        };
        take(*PinIntake::recordItem(record));
        take({{}, Item::Kind::text, QStringLiteral("after it")});
        run.settle();
        EXPECT_EQ(run.pinned, QStringList{"note: after it"});
        const QList<PinWaiting> waiting = run.intake.journal().waiting();
        ASSERT_EQ(waiting.size(), 1);
        EXPECT_EQ(waiting[0].why, Wait::stalled);
        stalled = waiting[0].item.id;
        run.intake.boardSaved();
        run.intake.historySaved();
        run.scheduler.advance(1);
        const QList<Item> next = journalOf(folder);
        ASSERT_EQ(next.size(), 1);
        EXPECT_EQ(next[0].id, stalled);
    }
    gate->set_value();
    Start next(folder);
    next.recordPayload = [](const StickerBoardRecord& record) -> std::optional<PinIntake::Payload> {
        return PinIntake::Payload(NebrikShared::PinnedTextPayload{*record.text, {}, false});
    };
    next.intake.load();
    next.intake.resume({});
    next.settle();
    EXPECT_EQ(next.pinned, QStringList{"note: on the share"});
}

}  // namespace
}  // namespace StiktoApp
