// The pending pins against what can go wrong around them: journals set aside
// keep the value files they name at every later start, a values folder that
// is a link is never written or emptied through, an item the board holds is
// not let go before the journal says so (which pins a start holds back is
// PinsInFlightTests'), a value file that is missing sets its item aside
// while one that cannot be read now only waits,
// and whatever step of the file layer fails, or wherever the run stops,
// every pin acknowledged comes back once.
#include "Board/BoardFolderFixture.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/AtomicFile.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <unistd.h>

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
using Step = Platform::FileFaults::Step;

Item url(const QString& text)
{
    return {{}, Item::Kind::url, QStringLiteral("stikto://pin?text=") + text};
}

Item longNote(QChar letter)
{
    return {{}, Item::Kind::text, QString(PendingPins::inlineValueChars + 10, letter)};
}

QList<QUuid> ids(const QList<Item>& items)
{
    QList<QUuid> out;
    for (const Item& item : items)
        out.append(item.id);
    return out;
}

QString valueFile(const QUuid& id)
{
    return PendingPins::valuesFolderName + u'/' + id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
}

struct SetAside {
    PendingPins::SetAsideReason reason;
    int count;
};

class PendingPinsSafetyTest : public ::testing::Test {
protected:
    // A later start's journal, telling what it sets aside.
    std::unique_ptr<PendingPins> start()
    {
        auto journal = std::make_unique<PendingPins>(m_folder.board, m_folder.makeGuard());
        journal->onSetAside = [this](PendingPins::SetAsideReason reason, int count, const QString& keptIn) {
            EXPECT_EQ(keptIn, PendingPins::setAsideFileName);
            m_told.append({reason, count});
        };
        return journal;
    }
    // The ids the set-aside list keeps.
    QList<QUuid> keptAside() const
    {
        QList<QUuid> kept;
        const QJsonObject list =
            QJsonDocument::fromJson(TestSupport::readFile(m_folder.path(PendingPins::setAsideFileName))).object();
        for (const QJsonValue& entry : list.value("pins").toArray())
            kept.append(QUuid::fromString(entry.toObject().value("id").toString()));
        return kept;
    }

    BoardFolderFixture::Folder m_folder;
    QList<SetAside> m_told;
};

TEST_F(PendingPinsSafetyTest, AJournalSetAsideKeepsTheValueFilesItNamesAtEveryLaterStart)
{
    const struct Row {
        const char* name;
        std::function<void(const QString& journal)> spoil;
        // Read whole: what it names is known, and the rest may go.
        bool whole = true;
    } rows[] = {
        {"a version to come",
         [](const QString& path) {
             QByteArray bytes = TestSupport::readFile(path);
             bytes.replace("\"version\":1", "\"version\":2");
             ASSERT_TRUE(TestSupport::writeFile(path, bytes));
         }},
        {"damaged",
         [](const QString& path) { ASSERT_TRUE(TestSupport::writeFile(path, TestSupport::readFile(path).chopped(3))); },
         false},
        // Sparse: past the bound without taking the room.
        {"over the size bound",
         [](const QString& path) {
             ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), BoardFileGuard::maximumFileBytes + 1), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BoardFolderFixture::Folder folder;
        const QList<Item> accepted =
            *PendingPins(folder.board, folder.guard).accept({longNote(u'a'), url("short"), longNote(u'b')});
        row.spoil(folder.path(PendingPins::fileName));
        // A value file the guard set aside itself.
        const QString guardsCopy = valueFile(QUuid::createUuid()) + QStringLiteral(".corrupt-20260101-000000");
        ASSERT_TRUE(folder.write(guardsCopy, "kept by the guard"));
        const QStringList values = folder.entries(PendingPins::valuesFolderName);
        ASSERT_EQ(values.size(), 3);

        for (int start = 1; start <= 3; ++start) {
            EXPECT_TRUE(PendingPins(folder.board, folder.makeGuard()).load().isEmpty()) << "start " << start;
            EXPECT_EQ(folder.entries(PendingPins::valuesFolderName), values) << "start " << start;
        }
        EXPECT_EQ(folder.entries().filter(PendingPins::fileName + u'.').size(), 1);
        // Those a copy read whole does not name still go; while one is cut
        // short, nothing does.
        const QString stray = valueFile(QUuid::createUuid());
        ASSERT_TRUE(folder.write(stray, "named by nothing"));
        PendingPins(folder.board, folder.makeGuard()).load();
        EXPECT_EQ(QFile::exists(folder.path(stray)), !row.whole);
        EXPECT_EQ(folder.entries(PendingPins::valuesFolderName).size(), row.whole ? 3 : 4);
    }
}

TEST_F(PendingPinsSafetyTest, AnEarlierRunsItemTheBoardHoldsIsNamedUntilAJournalWithoutItIsWritten)
{
    const QList<Item> accepted = *PendingPins(m_folder.board, m_folder.guard).accept({url("held"), url("not held")});
    // The board the run wrote holds the first.
    const QList<QUuid> onBoard{accepted[0].id};

    std::unique_ptr<PendingPins> next = start();
    next->load();
    {
        BoardFolderFixture::FileFaults full(
            [](Step step, const QString& path) { return step == Step::write && path.endsWith(u".json") ? ENOSPC : 0; });
        EXPECT_EQ(ids(allOf(next->resume(onBoard))), QList<QUuid>{accepted[1].id});
    }
    // The journal on disk still holds it: the board must keep naming it, or a
    // start after this one pins it a second time.
    EXPECT_EQ(PendingPins(m_folder.board, m_folder.makeGuard()).load().size(), 2);
    EXPECT_TRUE(next->idsOnBoard(onBoard).contains(accepted[0].id));
    EXPECT_TRUE(next->idsOnBoard({}).contains(accepted[0].id)) << "a later save names it without the board as read";

    // A write goes through: let go.
    next->accept({url("later")});
    EXPECT_FALSE(next->idsOnBoard(onBoard).contains(accepted[0].id));
    EXPECT_EQ(PendingPins(m_folder.board, m_folder.makeGuard()).load().size(), 2);
}

TEST_F(PendingPinsSafetyTest, ALinkedValuesFolderIsRefusedAndWhatItPointsToIsLeftAlone)
{
    QTemporaryDir elsewhere;
    const QString theirs = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
    ASSERT_TRUE(TestSupport::writeFile(elsewhere.path() + u'/' + theirs, "someone's notes"));
    ASSERT_TRUE(TestSupport::writeFile(elsewhere.path() + QStringLiteral("/more.txt"), "more"));
    ASSERT_TRUE(QDir().mkpath(m_folder.board));
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_folder.path(PendingPins::valuesFolderName)));
    const QStringList there = QDir(elsewhere.path()).entryList(QDir::Files);

    // A start with no journal at all, and one with a journal.
    EXPECT_TRUE(start()->load().isEmpty());
    std::unique_ptr<PendingPins> journal = start();
    EXPECT_TRUE(journal->accept({url("short")}).has_value()) << "a short value needs no folder";
    QString why;
    EXPECT_FALSE(journal->accept({longNote(u'l')}, &why).has_value()) << "written through the link";
    EXPECT_TRUE(why.contains(QStringLiteral("symbolic link"))) << qPrintable(why);
    EXPECT_EQ(start()->load().size(), 1);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), there);
    EXPECT_FALSE(m_folder.lines->filter(QStringLiteral("symbolic link")).isEmpty());
}

TEST_F(PendingPinsSafetyTest, AnItemWhoseValueFileIsMissingOrUnreadableIsSetAsideAndThePersonTold)
{
    const QList<Item> accepted = *PendingPins(m_folder.board, m_folder.guard)
                                      .accept({longNote(u'g'), longNote(u'm'), url("short"), longNote(u'u')});
    ASSERT_TRUE(QFile::remove(m_folder.path(valueFile(accepted[1].id))));

    std::unique_ptr<PendingPins> next = start();
    EXPECT_EQ(ids(next->load()), (QList<QUuid>{accepted[0].id, accepted[2].id, accepted[3].id}));
    ASSERT_EQ(m_told.size(), 1);
    EXPECT_EQ(m_told[0].reason, PendingPins::SetAsideReason::valueUnreadable);
    EXPECT_EQ(keptAside(), QList<QUuid>{accepted[1].id});
    const QList<Item> again = allOf(next->resume({}));
    ASSERT_EQ(again.size(), 3);

    // Gone before its pin read it: it gave nothing, and is set aside, not removed.
    ASSERT_TRUE(QFile::remove(m_folder.path(valueFile(accepted[3].id))));
    EXPECT_FALSE(PendingPins::readValue(again[2]).has_value());
    EXPECT_EQ(PendingPins::readValue(again[0]), accepted[0].value);
    next->nothingPinned({accepted[3].id});
    ASSERT_EQ(m_told.size(), 2);
    EXPECT_EQ(m_told[1].count, 1);
    EXPECT_EQ(keptAside(), (QList<QUuid>{accepted[1].id, accepted[3].id}));
    // Kept beside the journal for good: no later start removes what it names.
    ASSERT_TRUE(m_folder.write(valueFile(accepted[3].id), "back again"));
    start()->load();
    EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(accepted[3].id))));
}

// What keeps a value file from being read now (a sync tool that linked the
// values folder elsewhere, a file of another user's or one that may not be
// read) loses nothing: its item waits, told as such, is neither set aside
// (with a Discard) nor let go, nothing is read or deleted through the link,
// and a start that can read it again pins it whole.
TEST_F(PendingPinsSafetyTest, AValueThatCannotBeReadNowWaitsKeptAndComesBackWholeOnceItCanBeRead)
{
    using Cause = ValueBlocked::Cause;
    const bool root = ::geteuid() == 0;
    const struct Row {
        const char* name;
        // Blocks the value file `name` of the values folder at `values` (a
        // folder `aside` beside the board's is there to move things to);
        // answers what mends it, and what stands in the way.
        std::function<std::function<void()>(const QString& values, const QString& name, const QString& aside)> block;
        Cause cause;
        // Stands in the way: the folder, else the value file.
        bool folder = false;
        const char* skip = nullptr;
    } rows[] = {
        {"the values folder linked elsewhere",
         [](const QString& values, const QString&, const QString& aside) -> std::function<void()> {
             const QString moved = aside + QStringLiteral("/synced");
             EXPECT_TRUE(QDir().rename(values, moved));
             EXPECT_TRUE(QFile::link(moved, values));
             return [=] {
                 EXPECT_TRUE(QFile::remove(values));
                 EXPECT_TRUE(QDir().rename(moved, values));
             };
         },
         Cause::link, true},
        {"the value file linked elsewhere",
         [](const QString& values, const QString& name, const QString& aside) -> std::function<void()> {
             const QString moved = aside + u'/' + name;
             EXPECT_TRUE(QFile::rename(values + u'/' + name, moved));
             EXPECT_TRUE(QFile::link(moved, values + u'/' + name));
             return [=] {
                 EXPECT_TRUE(QFile::remove(values + u'/' + name));
                 EXPECT_TRUE(QFile::rename(moved, values + u'/' + name));
             };
         },
         Cause::link},
        {"a value file of another user's",
         [](const QString& values, const QString& name, const QString&) -> std::function<void()> {
             const QByteArray path = QFile::encodeName(values + u'/' + name);
             EXPECT_EQ(::chown(path.constData(), 65534, 65534), 0);
             return [=] { EXPECT_EQ(::chown(path.constData(), ::geteuid(), ::getegid()), 0); };
         },
         Cause::otherOwner, false, root ? nullptr : "only root gives a file to another user"},
        {"a value file of mode 000",
         [](const QString& values, const QString& name, const QString&) -> std::function<void()> {
             const QString path = values + u'/' + name;
             EXPECT_TRUE(QFile::setPermissions(path, {}));
             return [=] { EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)); };
         },
         Cause::notPermitted, false, root ? "root reads a file of mode 000" : nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.skip) {
            std::cout << "row not run here: " << row.name << " (" << row.skip << ")" << std::endl;
            continue;
        }
        BoardFolderFixture::Folder folder;
        const QString values = folder.path(PendingPins::valuesFolderName);
        const QString aside = folder.root.path() + QStringLiteral("/elsewhere");
        ASSERT_TRUE(QDir().mkpath(aside));
        // A 9,600-character note and a 5 MB one: the first is blocked, both
        // when their folder is.
        const Item note{{}, Item::Kind::text, QString(9600, u'n')};
        const Item large{{}, Item::Kind::text, QString(5 * 1024 * 1024, u'l')};
        const QList<Item> accepted = *PendingPins(folder.board, folder.guard).accept({note, large, url("short")});
        const auto nameOf = [](const Item& item) -> QString {
            return item.id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
        };
        const QString name = nameOf(accepted[0]);
        const std::function<void()> mend = row.block(values, name, aside);
        const qsizetype blocked = row.folder ? 2 : 1;
        QList<QUuid> others;
        for (qsizetype i = blocked; i < accepted.size(); ++i)
            others.append(accepted[i].id);

        m_told.clear();
        const auto later = [&] {
            auto journal = std::make_unique<PendingPins>(folder.board, folder.makeGuard());
            journal->onSetAside = [this](PendingPins::SetAsideReason reason, int count, const QString&) {
                m_told.append({reason, count});
            };
            journal->load();
            return journal;
        };
        // Two starts: neither reads it, sets it aside, lets it go or deletes
        // anything; the others, pinned at the first, gave nothing.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            std::unique_ptr<PendingPins> journal = later();
            EXPECT_EQ(ids(allOf(journal->resume({}))), start == 1 ? others : QList<QUuid>{});
            const QList<PinWaiting> waiting = journal->waiting();
            ASSERT_EQ(waiting.size(), blocked);
            EXPECT_EQ(waiting[0].item.id, accepted[0].id);
            EXPECT_EQ(waiting[0].why, PinWait::valueBlocked);
            EXPECT_EQ(waiting[0].blocked,
                      std::optional<ValueBlocked>({row.cause, row.folder ? values : values + u'/' + name}));
            EXPECT_FALSE(journal->dropWaiting(accepted[0].id)) << "let go unread";
            journal->nothingPinned(ids(accepted));
            EXPECT_EQ(journal->waiting().size(), blocked);
            EXPECT_TRUE(m_told.isEmpty()) << "set aside, with a Discard, as if it were lost";
            EXPECT_FALSE(QFile::exists(folder.path(PendingPins::setAsideFileName)));
        }
        EXPECT_EQ(folder.lines->filter(QStringLiteral("cannot be read now")).size(), 2)
            << qPrintable(folder.lines->join(u'\n'));
        mend();

        // Readable again: pinned with their whole values.
        std::unique_ptr<PendingPins> journal = later();
        const QList<Item> back = allOf(journal->resume({}));
        ASSERT_EQ(back.size(), blocked);
        QStringList kept;
        for (qsizetype i = 0; i < blocked; ++i) {
            EXPECT_EQ(back[i].id, accepted[i].id);
            EXPECT_EQ(PendingPins::readValue(back[i]), accepted[i].value);
            kept.append(nameOf(accepted[i]));
        }
        kept.sort();
        EXPECT_TRUE(journal->waiting().isEmpty());
        EXPECT_TRUE(m_told.isEmpty());
        EXPECT_EQ(folder.entries(PendingPins::valuesFolderName), kept) << "the others gave nothing";
    }
}

// Read when its pin comes to it, not at the start: blocked meanwhile, it
// waits as one blocked at the start does.
TEST_F(PendingPinsSafetyTest, AValueBlockedAfterTheStartReadItWaitsInsteadOfBeingSetAside)
{
    const QList<Item> accepted = *PendingPins(m_folder.board, m_folder.guard).accept({longNote(u'w'), longNote(u'x')});
    std::unique_ptr<PendingPins> next = start();
    next->load();
    const QList<Item> again = allOf(next->resume({}));
    ASSERT_EQ(again.size(), 2);
    const QString values = m_folder.path(PendingPins::valuesFolderName);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().rename(values, elsewhere.path() + QStringLiteral("/values")));
    ASSERT_TRUE(QFile::link(elsewhere.path() + QStringLiteral("/values"), values));

    QString why;
    EXPECT_FALSE(PendingPins::readValue(again[0], &why).has_value()) << "read through the link";
    EXPECT_EQ(why,
              NebrikShared::L("stikto.pending.value.blocked", ValueBlocked{ValueBlocked::Cause::link, values}.text()));
    next->nothingPinned({again[0].id, again[1].id});
    EXPECT_TRUE(m_told.isEmpty());
    ASSERT_EQ(next->waiting().size(), 2);
    EXPECT_EQ(next->waiting()[1].why, PinWait::valueBlocked);
    EXPECT_EQ(PendingPins(m_folder.board, m_folder.makeGuard()).load().size(), 2) << "the journal still holds both";
}

// One run: pins accepted short and long, some pinned and saved, one that
// gives nothing, more accepted; the file layer fails at the failAt-th step
// of the fault's kind (from 1; 0: none), or stops there (nothing after it
// reaches the disk, as when the run is killed). The next start pins each
// acknowledged pin the board does not hold, once, with its whole value, and
// nothing that was answered as not kept.
struct Fault {
    const char* name;
    Step step;
    int error;
    bool stops;
};

// The steps the run takes, of each kind.
using Counts = std::map<Step, int>;

Counts runSession(int failAt, const Fault& fault)
{
    BoardFolderFixture::Folder folder;
    const QString boardIds = folder.path(QStringLiteral("board-ids"));
    auto counts = std::make_shared<Counts>();
    auto stopped = std::make_shared<bool>(false);
    QList<Item> asked;
    QList<Item> acknowledged;
    QUuid gaveNothing;
    {
        // The steps of one run come from this thread alone.
        BoardFolderFixture::FileFaults faults(
            [=, under = folder.board](Step step, const QString& path) {
                if (!path.startsWith(under))
                    return 0;
                const int number = ++(*counts)[step];
                const int all = ++(*counts)[Step(-1)];
                if (*stopped)
                    return EIO;
                if (failAt == 0 || (fault.stops ? all : step == fault.step ? number : 0) != failAt)
                    return 0;
                *stopped = fault.stops;
                return fault.error;
            },
            true);
        PendingPins journal(folder.board, folder.guard);
        journal.load();
        // The board's save, atomic, through the same layer: the stickers on
        // the desk, and the pending pins it names.
        QList<QUuid> onDesk;
        const auto saveBoard = [&] {
            QByteArray bytes;
            for (const QUuid& id : std::as_const(onDesk))
                bytes += "sticker " + id.toByteArray() + '\n';
            for (const QUuid& id : journal.idsOnBoard({}))
                bytes += "named " + id.toByteArray() + '\n';
            if (Platform::AtomicFile::write(boardIds, bytes)) {
                journal.boardSaved();
                journal.historySaved();
            }
        };
        const auto accept = [&](QList<Item> items) {
            if (const auto kept = journal.accept(items)) {
                acknowledged += *kept;
                asked += *kept;
            } else {
                asked += items;
            }
        };
        accept({url("one"), longNote(u'a')});
        accept({longNote(u'b')});
        for (const Item& item : std::as_const(acknowledged)) {
            journal.pinned(item.id);
            onDesk.append(item.id);
        }
        saveBoard();
        accept({url("two"), longNote(u'c')});
        if (!acknowledged.isEmpty()) {
            gaveNothing = acknowledged.last().id;
            journal.nothingPinned({gaveNothing});
        }
        accept({url("three")});
        saveBoard();
    }
    // The next start.
    QList<QUuid> stickers;
    QList<QUuid> named;
    for (const QByteArray& line : TestSupport::readFile(boardIds).split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2)
            (words[0] == "sticker" ? stickers : named).append(QUuid::fromString(QString::fromLatin1(words[1])));
    }
    PendingPins next(folder.board, folder.makeGuard());
    next.load();
    const QList<Item> again = allOf(next.resume(named));
    for (const Item& item : std::as_const(acknowledged)) {
        const qsizetype times = stickers.count(item.id) + ids(again).count(item.id);
        EXPECT_TRUE(times == 1 || (item.id == gaveNothing && times == 0))
            << "pinned " << times << " times: " << qPrintable(item.value.left(30));
    }
    for (const Item& item : again) {
        // A run stopped before it answered may leave a pin it never
        // acknowledged (its id never reached the caller).
        const QList<Item>& known = fault.stops ? asked : acknowledged;
        const auto original = std::find_if(known.cbegin(), known.cend(), [&](const Item& k) {
            return k.id == item.id ||
                   (fault.stops && k.id.isNull() && k.kind == item.kind && PendingPins::readValue(item) == k.value);
        });
        EXPECT_NE(original, known.cend()) << "pinned what was answered as not kept";
        if (original != known.cend()) {
            EXPECT_EQ(PendingPins::readValue(item), original->value) << "its value is not read back whole";
        }
    }
    return *counts;
}

TEST(PendingPinsFaults, EveryAcknowledgedPinComesBackOnceWhateverStepFailsOrWhereTheRunStops)
{
    const Counts counts = runSession(0, {"none", Step::write, 0, false});
    ASSERT_FALSE(testing::Test::HasFailure());
    ASSERT_GE(counts.at(Step::write), 8);
    const Fault faults[] = {
        {"a write, no space", Step::write, ENOSPC, false},
        {"a sync", Step::sync, EIO, false},
        {"a close", Step::close, EIO, false},
        {"a rename", Step::rename, EIO, false},
        {"a folder made", Step::makeFolder, EACCES, false},
        {"a read", Step::read, EIO, false},
        {"a removal", Step::remove, EBUSY, false},
        {"the run stopped", Step::write, EIO, true},
    };
    for (const Fault& fault : faults) {
        const auto found = counts.find(fault.stops ? Step(-1) : fault.step);
        ASSERT_NE(found, counts.end()) << fault.name << ": the run takes no such step";
        for (int failAt = 1; failAt <= found->second; ++failAt) {
            SCOPED_TRACE(testing::Message() << fault.name << " at step " << failAt << " of " << found->second);
            runSession(failAt, fault);
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

}  // namespace
}  // namespace StiktoApp
