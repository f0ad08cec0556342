// The pins set aside stay within the person's reach: listed until each is
// pinned again or let go, pinned again through the journal so that no ending
// loses them, told once at the first start that gets that far (whether the
// person was told is on disk), and a list that cannot be read is moved aside,
// never written over, with nothing it names lost.
#include "Board/BoardFolderFixture.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"
#include "StiktoApp/Pinning/SetAside/SetAsideList.h"
#include "StiktoApp/Pinning/SetAside/SetAsidePins.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;
using Reason = PendingPins::SetAsideReason;

// One run of the program over the board folder: its journal, queue, intake
// and the list of the pins set aside; the notes it pins, written down.
struct Program {
    Platform::ManualScheduler scheduler;
    PinQueue queue{scheduler};
    QStringList pinned;
    int gaveNothing = 0;
    PinIntake intake;
    SetAsidePins aside{intake};

    explicit Program(BoardFolderFixture::Folder& folder)
        : intake(std::make_unique<PendingPins>(folder.board, folder.makeGuard()), queue, scheduler, desk())
    {
        intake.load();
        intake.resume({});
        settle();
        aside.refresh();
    }
    PinIntake::Desk desk()
    {
        PinIntake::Desk desk;
        desk.pin = [this](const PinIntake::Payload& payload, int, bool, PinIntake::Placement, quint32) {
            if (const auto* text = payload.get<NebrikShared::PinnedTextPayload>())
                pinned.append(text->text);
            return QUuid::createUuid();
        };
        desk.gaveNothing = [this] { ++gaveNothing; };
        desk.isLockedOut = [] { return false; };
        return desk;
    }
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
    // The board and the history were written after the pins.
    void saved()
    {
        intake.boardSaved();
        intake.historySaved();
        scheduler.advance(1);
    }
    QStringList excerpts() const
    {
        QStringList out;
        for (const SetAsidePins::Row& row : aside.rows())
            out.append(row.excerpt);
        return out;
    }
    QList<QUuid> ids() const
    {
        QList<QUuid> out;
        for (const SetAsidePins::Row& row : aside.rows())
            out.append(row.id);
        return out;
    }
};

QString pinURL(const QString& text)
{
    return QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The list an earlier run left: a short note, a pin URL, and a long note kept
// in a value file of its own; the first two set aside because Stikto ended
// while pinning them, the last for its value file.
class SetAsidePinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (QUuid& id : m_ids)
            id = QUuid::createUuid();
        ASSERT_TRUE(m_folder.write(PendingPins::setAsideFileName, list()));
        ASSERT_TRUE(m_folder.write(valueFile(m_ids[2]), m_longNote.toUtf8()));
    }
    QByteArray list(bool toldAll = false) const
    {
        const QString told = toldAll ? QStringLiteral(", \"told\": true") : QString();
        return QStringLiteral(R"({"version": 1, "pins": [
            {"id": "%1", "kind": "text", "value": "a short note", "begun": 2,
             "setAside": "pinning it ended the program"%4},
            {"id": "%2", "kind": "url", "value": "%5", "setAside": "pinning it ended the program"%4},
            {"id": "%3", "kind": "text", "valueFile": "%3.txt", "setAside": "its value file cannot be read"%4}]})")
            .arg(id(0), id(1), id(2), told, pinURL(QStringLiteral("a pinned link note")))
            .toUtf8();
    }
    QString id(int index) const { return m_ids[index].toString(QUuid::WithoutBraces); }
    static QString valueFile(const QUuid& id)
    {
        return PendingPins::valuesFolderName + u'/' + id.toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
    }
    // The ids the list on disk holds.
    QList<QUuid> listed() const
    {
        QList<QUuid> out;
        const QJsonObject read =
            QJsonDocument::fromJson(TestSupport::readFile(m_folder.path(PendingPins::setAsideFileName))).object();
        for (const QJsonValue& entry : read.value("pins").toArray())
            out.append(QUuid::fromString(entry.toObject().value("id").toString()));
        return out;
    }
    QList<Item> journal() { return PendingPins(m_folder.board, m_folder.makeGuard()).load(); }

    BoardFolderFixture::Folder m_folder;
    QUuid m_ids[3];
    QString m_longNote = QStringLiteral("A long note. ") + QString(PendingPins::inlineValueChars, u'n');
};

TEST_F(SetAsidePinsTest, EachPinSetAsideIsListedWithWhatThePersonKnowsItBy)
{
    Program start(m_folder);
    EXPECT_EQ(start.ids(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
    EXPECT_EQ(start.excerpts(), (QStringList{QStringLiteral("a short note"), QStringLiteral("a pinned link note"),
                                             QStringLiteral("A long note. ") + QString(66, u'n') + QChar(0x2026)}));
    EXPECT_EQ(start.aside.rows()[2].reason, Reason::valueUnreadable);
    EXPECT_TRUE(start.pinned.isEmpty()) << "nothing set aside comes back by itself";
}

// Pinned again through the journal: kept there before anything is pinned,
// so that a start ended at once pins them at the next; out of the list only
// once pinned, their value files kept until neither names them.
TEST_F(SetAsidePinsTest, APinAgainIsKeptInTheJournalAndLeavesTheListOnlyOncePinned)
{
    {
        Program first(m_folder);
        EXPECT_EQ(first.aside.pinAgain({m_ids[0], m_ids[2]}), std::nullopt);
        // Ended before the queue turned: the journal holds them, the list too.
        EXPECT_TRUE(first.pinned.isEmpty());
        EXPECT_EQ(first.ids(), QList<QUuid>{m_ids[1]}) << "being pinned, not offered again";
    }
    QList<QUuid> held;
    for (const Item& item : journal())
        held.append(item.id);
    EXPECT_EQ(held, (QList<QUuid>{m_ids[0], m_ids[2]}));
    EXPECT_EQ(listed(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
    EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));

    // The next start pins them from the journal; once pinned they leave the list.
    Program second(m_folder);
    ASSERT_EQ(second.pinned.size(), 2);
    EXPECT_EQ(second.pinned[0], QStringLiteral("a short note"));
    EXPECT_TRUE(second.pinned[1].startsWith(QStringLiteral("A long note. nnn")));
    EXPECT_EQ(listed(), QList<QUuid>{m_ids[1]});
    EXPECT_EQ(second.ids(), QList<QUuid>{m_ids[1]});
    // The journal's now: it goes with the journal's item, once saved.
    EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));
    second.saved();
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_FALSE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));
}

TEST_F(SetAsidePinsTest, APinAgainThatGivesNothingStaysListedWithItsValueFile)
{
    Program start(m_folder);
    ASSERT_TRUE(QFile::remove(m_folder.path(valueFile(m_ids[2]))));
    ASSERT_TRUE(m_folder.write(valueFile(m_ids[2]), ""));
    // A pin URL that pins nothing: the journal lets it go, the list keeps it.
    ASSERT_TRUE(m_folder.write(PendingPins::setAsideFileName,
                               QByteArray(list()).replace(pinURL(QStringLiteral("a pinned link note")).toUtf8(),
                                                          "stikto://nothing")));
    start.aside.refresh();
    EXPECT_EQ(start.aside.pinAgain({m_ids[1], m_ids[2]}), std::nullopt);
    start.settle();
    start.saved();
    EXPECT_EQ(start.gaveNothing, 2);
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(listed(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
    start.aside.refresh();
    EXPECT_EQ(start.ids(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
    EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));
}

TEST_F(SetAsidePinsTest, DiscardedPinsLeaveTheListWithTheirValueFilesAndNothingElseDoes)
{
    Program start(m_folder);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(m_folder.write(PendingPins::valuesFolderName + u'/' + other + QStringLiteral(".txt"), "another's"));
    EXPECT_TRUE(start.aside.discard({m_ids[2], m_ids[0]}));
    EXPECT_EQ(listed(), QList<QUuid>{m_ids[1]});
    EXPECT_EQ(start.ids(), QList<QUuid>{m_ids[1]});
    EXPECT_FALSE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));
    EXPECT_TRUE(QFile::exists(m_folder.path(PendingPins::valuesFolderName + u'/' + other + QStringLiteral(".txt"))));
    // Nothing of it comes back at the next start.
    Program next(m_folder);
    EXPECT_EQ(next.ids(), QList<QUuid>{m_ids[1]});
    EXPECT_TRUE(next.pinned.isEmpty());
}

// A journal an earlier start could not read is moved aside and still names
// the value files of its pins: letting one of them go from the list leaves
// its file to the copy, as every start's sweep does.
TEST_F(SetAsidePinsTest, ADiscardedPinsValueFileStaysWhileAJournalSetAsideNamesIt)
{
    const QByteArray copy = R"({"version": 1, "items": [{"id": ")" + id(2).toUtf8() + R"(", "kind": "text"}]})";
    ASSERT_TRUE(m_folder.write(PendingPins::fileName + QStringLiteral(".corrupt-20261201-101010"), copy));
    Program start(m_folder);
    EXPECT_TRUE(start.aside.discard({m_ids[2]}));
    EXPECT_EQ(listed(), (QList<QUuid>{m_ids[0], m_ids[1]}));
    EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));
    Program next(m_folder);
    EXPECT_EQ(next.ids(), (QList<QUuid>{m_ids[0], m_ids[1]}));
    EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));
}

// Letting a pin go keeps its value file while a journal set aside may name
// it: one read whole that names it, and one that cannot be read whole (cut
// short, a link, a FIFO), whatever it names.
TEST_F(SetAsidePinsTest, ADiscardedPinsValueFileStaysWhileAJournalSetAsideCannotBeReadWhole)
{
    const QString copyName = PendingPins::fileName + QStringLiteral(".corrupt-20261201-101010");
    const QByteArray naming = R"({"version": 1, "items": [{"id": ")" + id(2).toUtf8() + R"(", "kind": "text"}]})";
    const QByteArray other = R"({"version": 1, "items": [{"id": ")" +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + R"(", "kind": "text"}]})";
    QTemporaryDir elsewhere;
    const struct Row {
        const char* name;
        std::function<bool(const QString& path)> make;
        bool stays;
    } rows[] = {
        {"whole, naming it", [&](const QString& path) { return TestSupport::writeFile(path, naming); }, true},
        {"whole, naming another", [&](const QString& path) { return TestSupport::writeFile(path, other); }, false},
        {"cut short", [&](const QString& path) { return TestSupport::writeFile(path, other.left(other.size() - 3)); },
         true},
        {"a link to one whole",
         [&](const QString& path) {
             const QString target = elsewhere.filePath(QStringLiteral("journal.json"));
             return TestSupport::writeFile(target, other) && QFile::link(target, path);
         },
         true},
        {"a FIFO", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_folder.write(PendingPins::setAsideFileName, list()));
        ASSERT_TRUE(m_folder.write(valueFile(m_ids[2]), m_longNote.toUtf8()));
        QFile::remove(m_folder.path(copyName));
        ASSERT_TRUE(row.make(m_folder.path(copyName)));
        {
            Program start(m_folder);
            EXPECT_TRUE(start.aside.discard({m_ids[2]}));
            EXPECT_EQ(listed(), (QList<QUuid>{m_ids[0], m_ids[1]}));
        }
        EXPECT_EQ(QFile::exists(m_folder.path(valueFile(m_ids[2]))), row.stays);
        // Nor does the next start's sweep take it.
        Program next(m_folder);
        EXPECT_EQ(QFile::exists(m_folder.path(valueFile(m_ids[2]))), row.stays);
    }
}

// Told at the first start that gets that far: a start cut short before it
// could tell leaves it to the next, and once told no start tells again,
// while the list still lists them.
TEST_F(SetAsidePinsTest, ThePersonIsToldOnceAtTheFirstStartThatGetsThatFar)
{
    {
        Program cutShort(m_folder);
        const std::optional<SetAsidePins::Notice> notice = cutShort.aside.notice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->ended, 2);
        EXPECT_EQ(notice->unread, 1);
        // Ended before the notice was shown.
    }
    {
        Program told(m_folder);
        const std::optional<SetAsidePins::Notice> notice = told.aside.notice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->ids, (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
        told.aside.told(*notice);
        EXPECT_EQ(told.aside.notice(), std::nullopt);
    }
    {
        Program later(m_folder);
        EXPECT_EQ(later.aside.notice(), std::nullopt);
        EXPECT_EQ(later.aside.rows().size(), 3) << "listed until the person decides";
    }

    // Set aside once more (pinned again, and Stikto ended again): told again.
    const QJsonObject entry{{"id", id(1)}, {"kind", "url"}, {"value", pinURL(QStringLiteral("a pinned link note"))}};
    ASSERT_TRUE(SetAsideList(m_folder.board, m_folder.makeGuard()).add({entry}, Reason::pinningEndedTheProgram));
    Program after(m_folder);
    const std::optional<SetAsidePins::Notice> again = after.aside.notice();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ids, QList<QUuid>{m_ids[1]});
    EXPECT_EQ(again->again, 1) << "it happened again";
    EXPECT_EQ(listed().count(m_ids[1]), 1) << "held once";
}

// How many times in a row a pin was set aside for one reason: the notice says
// when it happened again, and a new reason counts from one.
TEST_F(SetAsidePinsTest, APinSetAsideAgainForTheSameReasonIsCountedAndTheNoticeSaysSo)
{
    const QJsonObject entry{{"id", id(0)}, {"kind", "text"}, {"value", "a short note"}};
    const struct {
        const char* name;
        QList<Reason> added;
        int times;
    } rows[] = {
        {"in the list as written", {}, 1},
        {"set aside again for the same reason", {Reason::pinningEndedTheProgram}, 2},
        {"and a third time", {Reason::pinningEndedTheProgram, Reason::pinningEndedTheProgram}, 3},
        {"for another reason", {Reason::valueUnreadable}, 1},
        {"back to the first after another", {Reason::valueUnreadable, Reason::pinningEndedTheProgram}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_folder.write(PendingPins::setAsideFileName, list(true)));
        for (const Reason reason : row.added)
            ASSERT_TRUE(SetAsideList(m_folder.board, m_folder.makeGuard()).add({entry}, reason));
        Program start(m_folder);
        const auto first = std::find_if(start.aside.rows().cbegin(), start.aside.rows().cend(),
                                        [&](const SetAsidePins::Row& one) { return one.id == m_ids[0]; });
        ASSERT_NE(first, start.aside.rows().cend());
        EXPECT_EQ(first->times, row.times);
        const std::optional<SetAsidePins::Notice> notice = start.aside.notice();
        EXPECT_EQ(notice.has_value(), !row.added.isEmpty());
        if (notice) {
            EXPECT_EQ(notice->again, row.times > 1 ? 1 : 0);
        }
    }
}

// A pin whose content is gone is never pinned again: that would only set it
// aside once more. One whose value file is back is.
TEST_F(SetAsidePinsTest, APinWhoseContentIsGoneIsNotPinnedAgain)
{
    ASSERT_TRUE(QFile::remove(m_folder.path(valueFile(m_ids[2]))));
    {
        Program start(m_folder);
        EXPECT_FALSE(start.aside.rows()[2].isReadable());
        EXPECT_TRUE(start.aside.rows()[0].isReadable());
        EXPECT_EQ(start.aside.pinAgain({m_ids[2]}), std::nullopt);
        start.settle();
        EXPECT_TRUE(start.pinned.isEmpty());
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_EQ(start.ids(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
        const std::optional<SetAsidePins::Notice> notice = start.aside.notice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->unreadIds, QList<QUuid>{m_ids[2]});
        EXPECT_EQ(notice->endedIds, (QList<QUuid>{m_ids[0], m_ids[1]}));
    }
    ASSERT_TRUE(m_folder.write(valueFile(m_ids[2]), m_longNote.toUtf8()));
    Program later(m_folder);
    EXPECT_TRUE(later.aside.rows()[2].isReadable());
    EXPECT_EQ(later.aside.pinAgain({m_ids[2]}), std::nullopt);
    later.settle();
    EXPECT_EQ(later.pinned, QStringList{m_longNote});
}

TEST_F(SetAsidePinsTest, TheNoticeSaysHowManyAndWhy)
{
    using Notice = SetAsidePins::Notice;
    const struct {
        Notice notice;
        QStringList says;
        QStringList never;
    } rows[] = {
        {{{}, 1, 0},
         {"crashed while it was pinning one pin", "save it to a file", "may make Stikto crash again"},
         {"could not be pinned", "crashed again", "Nothing of it is lost", "ended"}},
        {{{}, 3, 0}, {"crashed while it was pinning 3 pins", "Pinning them again may"}, {"could not be pinned"}},
        {{{}, 1, 0, 1}, {"crashed again while pinning one pin it had set aside before"}, {"crashed while it was"}},
        {{{}, 3, 0, 1},
         {"crashed while it was pinning 2 pins", "crashed again while pinning one pin"},
         {"pinning 3 pins"}},
        {{{}, 0, 1},
         {"One pin could not be pinned again", "can no longer be read", "Discard it"},
         {"crashed", "pin it again", "Pinning it again", "Nothing of it is lost"}},
        {{{}, 2, 5}, {"pinning 2 pins", "5 pins could not be pinned again", "Discard them"}, {}},
        {{{}, 0, 0, 0, 1},
         {"One pin could not be shown: its picture cannot be decoded", "save it to a file", "Discard it"},
         {"can no longer be read", "crashed", "could not be pinned"}},
        {{{}, 0, 1, 0, 2},
         {"One pin could not be pinned again", "2 pins could not be shown", "save each to a file", "Discard them"},
         {"crashed"}},
    };
    for (const auto& row : rows) {
        const QString text = row.notice.text();
        for (const QString& words : row.says)
            EXPECT_TRUE(text.contains(words)) << qPrintable(text) << " lacks " << qPrintable(words);
        for (const QString& words : row.never)
            EXPECT_FALSE(text.contains(words)) << qPrintable(text) << " says " << qPrintable(words);
    }
}

// A list this build cannot use is moved aside, never written over: the
// next set-aside starts a list of its own, the copy keeps its entries and
// the value files they name. One that cannot even be moved aside stays as it
// is, and what would have been set aside stays in the journal.
TEST_F(SetAsidePinsTest, AListThatCannotBeReadIsNeverReplacedAndNothingItNamesIsLost)
{
    // Each names a long value's file by its id (%1).
    const struct {
        const char* name;
        const char* bytes;
        const char* label;
    } rows[] = {
        {"damaged", R"({"version": 1, "pins": [{"id": "%1", "valueFile": "%1.txt"}, {"id")", "corrupt"},
        {"not a list", R"({"version": 1, "pins": {"id": "%1", "valueFile": "%1.txt"}})", "corrupt"},
        {"newer", R"({"version": 2, "pins": [{"id": "%1", "valueFile": "%1.txt"}]})", "v2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BoardFolderFixture::Folder folder;
        const QUuid named = QUuid::createUuid();
        const QByteArray bytes = QString::fromUtf8(row.bytes).arg(named.toString(QUuid::WithoutBraces)).toUtf8();
        ASSERT_TRUE(folder.write(PendingPins::setAsideFileName, bytes));
        ASSERT_TRUE(folder.write(valueFile(named), "kept"));

        // A later start: the list lists nothing, is set aside, and the person told.
        std::optional<QList<Item>> accepted;
        {
            PendingPins earlier(folder.board, folder.makeGuard());
            accepted = earlier.accept({{{}, Item::Kind::text, QStringLiteral("then set aside")}});
            ASSERT_TRUE(accepted);
        }
        auto guard = folder.makeGuard();
        QStringList told;
        guard->setSetAsideNotice([&](const QString& name, const QString&) { told.append(name); });
        PendingPins start(folder.board, guard);
        start.load();
        EXPECT_EQ(start.asideItems(), QList<PendingPins::AsideItem>{});
        EXPECT_EQ(told, QStringList{PendingPins::setAsideFileName});
        const QStringList copies =
            QDir(folder.board).entryList({PendingPins::setAsideFileName + QStringLiteral(".*")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_TRUE(copies[0].startsWith(PendingPins::setAsideFileName + u'.' + QLatin1String(row.label)));
        EXPECT_EQ(TestSupport::readFile(folder.path(copies[0])), bytes);

        // A new list beside the copy; the copy and its value file stay at every start.
        const PendingPins::Batches again = start.resume({});
        ASSERT_EQ(again.size(), 1);
        ASSERT_EQ(again[0].size(), 1);
        EXPECT_TRUE(start.discard({named}));
        EXPECT_EQ(TestSupport::readFile(folder.path(copies[0])), bytes);
        PendingPins(folder.board, folder.makeGuard()).load();
        EXPECT_TRUE(QFile::exists(folder.path(valueFile(named))));
    }

    // One that cannot be moved aside: left as it is, nothing written over it.
    BoardFolderFixture::Folder folder;
    ASSERT_TRUE(folder.write(PendingPins::setAsideFileName, "{\"pins\": [tr"));
    const auto stuck = folder.makeGuard([](const QString&, const QString&) { return QString(); });
    SetAsideList list(folder.board, stuck);
    EXPECT_EQ(list.read(), std::nullopt);
    QString why;
    EXPECT_FALSE(list.add({QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}}},
                          Reason::pinningEndedTheProgram, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(TestSupport::readFile(folder.path(PendingPins::setAsideFileName)), "{\"pins\": [tr");
}

// A readable list behind a link (a dotfile tool's) is read: its pins are
// listed and pinned again as before, the link kept aside as it is and what
// it points to left alone. One that cannot be read through its link is set
// aside as any list that cannot be used.
TEST_F(SetAsidePinsTest, AReadableListBehindALinkIsReadAndTheLinkKeptAside)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("set-aside.json"));
    ASSERT_TRUE(TestSupport::writeFile(target, list()));
    const QString path = m_folder.path(PendingPins::setAsideFileName);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(target, path));

    Program start(m_folder);
    EXPECT_EQ(start.ids(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(listed(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
    const QStringList kept =
        QDir(m_folder.board)
            .entryList({PendingPins::setAsideFileName + QStringLiteral(".link-*")}, QDir::Files | QDir::System);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(QFileInfo(m_folder.path(kept[0])).symLinkTarget(), target);
    EXPECT_EQ(TestSupport::readFile(target), list());
    EXPECT_TRUE(start.aside.pinAgain({m_ids[0]}) == std::nullopt);
    start.settle();
    EXPECT_EQ(start.pinned, QStringList{"a short note"});
    EXPECT_EQ(TestSupport::readFile(target), list()) << "nothing is written through the link";
    EXPECT_TRUE(QFile::exists(m_folder.path(valueFile(m_ids[2]))));

    // A link to what is not a list: set aside, its value file kept.
    BoardFolderFixture::Folder other;
    ASSERT_TRUE(other.write(valueFile(m_ids[2]), "kept"));
    ASSERT_TRUE(
        QFile::link(elsewhere.filePath(QStringLiteral("gone.json")), other.path(PendingPins::setAsideFileName)));
    SetAsideList linked(other.board, other.makeGuard());
    EXPECT_EQ(linked.read(), QList<SetAsideList::Entry>{}) << "none now";
    EXPECT_EQ(QDir(other.board)
                  .entryList({PendingPins::setAsideFileName + QStringLiteral(".corrupt-*")}, QDir::Files | QDir::System)
                  .size(),
              1);
    EXPECT_TRUE(QFile::exists(other.path(valueFile(m_ids[2]))));
}

// What the person is told of a list kept aside: how many pins it held as far
// as the copy can be read (each id once), where their content is, and how to
// get them back; how many cannot be said of a copy that cannot be read.
TEST_F(SetAsidePinsTest, TheNoteOfAListKeptAsideSaysHowManyPinsItHeldAndHowToGetThemBack)
{
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString copy = PendingPins::setAsideFileName + QStringLiteral(".corrupt-20261201-101010");
    const struct Row {
        const char* name;
        std::function<bool(const QString& path)> make;
        const char* says;
    } rows[] = {
        {"cut short after two",
         [&](const QString& path) {
             return TestSupport::writeFile(path, QStringLiteral(R"({"version": 1, "pins": [{"id": "%1"}, {"id":"%2",
                 "kind": "text"}, {"id": "%1"}, {"id": "%2)")
                                                     .arg(a, b)
                                                     .toUtf8());
         },
         "It held 2 set-aside pins, as far as it can be read."},
        {"one of a newer version",
         [&](const QString& path) {
             return TestSupport::writeFile(
                 path, QStringLiteral(R"({"version": 2, "pins": [{"id": "{%1}"}]})").arg(a).toUtf8());
         },
         "It held one set-aside pin, as far as it can be read."},
        {"none", [](const QString& path) { return TestSupport::writeFile(path, "{\"pins\": ["); }, ""},
        {"a FIFO", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "How many set-aside pins it held cannot be read."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BoardFolderFixture::Folder folder;
        ASSERT_TRUE(QDir().mkpath(folder.board));
        ASSERT_TRUE(row.make(folder.path(copy)));
        const QString note = SetAsideList::keptAsideNote(folder.board, copy);
        const QString says = QString::fromUtf8(row.says);
        EXPECT_TRUE(says.isEmpty() ? note.isEmpty() : note.startsWith(says)) << qPrintable(note);
        if (!note.isEmpty()) {
            EXPECT_TRUE(note.contains(QStringLiteral("/pending-pins"))) << qPrintable(note);
            EXPECT_TRUE(note.contains(QStringLiteral("rename it to pending-pins.set-aside.json"))) << qPrintable(note);
        }
    }
}

// What this build cannot read of the list, and keys it does not know, go
// through every change as they were.
TEST_F(SetAsidePinsTest, EntriesAndKeysThisBuildCannotReadAreKeptThroughEveryChange)
{
    QByteArray bytes = list();
    bytes.replace("\"begun\": 2,", "\"begun\": 2, \"from\": \"a later build\",");
    bytes.replace("]}", ", {\"id\": \"not an id\", \"kind\": \"hologram\"}]}");
    ASSERT_TRUE(m_folder.write(PendingPins::setAsideFileName, bytes));
    Program start(m_folder);
    EXPECT_EQ(start.ids(), (QList<QUuid>{m_ids[0], m_ids[1], m_ids[2]}));
    start.aside.told(*start.aside.notice());
    EXPECT_TRUE(start.aside.discard({m_ids[1]}));
    const QJsonArray pins = QJsonDocument::fromJson(TestSupport::readFile(m_folder.path(PendingPins::setAsideFileName)))
                                .object()
                                .value("pins")
                                .toArray();
    ASSERT_EQ(pins.size(), 3);
    EXPECT_EQ(pins[0].toObject().value("from").toString(), QStringLiteral("a later build"));
    EXPECT_TRUE(pins[0].toObject().value("told").toBool());
    EXPECT_EQ(pins[2].toObject().value("kind").toString(), QStringLiteral("hologram"));
}

}  // namespace
}  // namespace StiktoApp
