// The journal of pending pins on disk: a change appends a record of itself
// and leaves what the journal held as it was, a record cut short by the end
// of a run is left out and cut off before the next, one that cannot be
// synced is cut off again, the records are folded into one list once they
// outgrow it (a long list written on a worker while records still come, the
// journal in place kept whole when that write fails or the run ends), a journal of the single-list form is read and
// carried on, and a record that cannot be read in the middle sets the journal aside.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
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
    return {{}, Item::Kind::url, QStringLiteral("stikto://pin?text=") + text, {}};
}

QList<QUuid> ids(const QList<Item>& items)
{
    QList<QUuid> out;
    for (const Item& item : items)
        out.append(item.id);
    return out;
}

class PendingPinsJournalTest : public ::testing::Test {
protected:
    static std::unique_ptr<PendingPins> start(BoardFolderFixture::Folder& folder)
    {
        return std::make_unique<PendingPins>(folder.board, folder.makeGuard());
    }
    std::unique_ptr<PendingPins> start() { return start(m_folder); }
    // What a later run reads.
    QList<Item> nextRun() { return start()->load(); }
    QString journal() const { return m_folder.path(PendingPins::fileName); }
    QByteArray bytes() const { return TestSupport::readFile(journal()); }

    BoardFolderFixture::Folder m_folder;
};

TEST_F(PendingPinsJournalTest, AChangeAppendsWhatItChangesAndLeavesWhatTheJournalHeldAsItWas)
{
    QList<Item> many;
    for (int i = 0; i < 5000; ++i)
        many.append({{}, Item::Kind::file, QStringLiteral("/tmp/picture %1.png").arg(i), {}});
    PendingPins pins(m_folder.board, m_folder.guard);
    many = *pins.accept(many);
    const QByteArray held = bytes();
    ASSERT_GT(held.size(), 5000 * 60);

    // Nothing to say: nothing written.
    EXPECT_TRUE(pins.accept({}));
    EXPECT_EQ(bytes(), held);
    const QList<Item> one = *pins.accept({url("one more")});
    const QByteArray added = bytes();
    EXPECT_TRUE(added.startsWith(held));
    EXPECT_LT(added.size() - held.size(), 200) << "an accept writes its own item, not the journal";
    pins.nothingPinned(ids(one) + QList<QUuid>{many[7].id});
    EXPECT_TRUE(bytes().startsWith(added));
    EXPECT_LT(bytes().size() - added.size(), 120) << "a removal writes the ids it removes";

    QList<Item> left = many;
    left.removeAt(7);
    EXPECT_EQ(nextRun(), left);
}

// Removed ids stay in the order until they are many: one accepted again
// (a caller's own id) stands there once.
TEST_F(PendingPinsJournalTest, AnIdRemovedAndAcceptedAgainIsHeldOnce)
{
    PendingPins pins(m_folder.board, m_folder.guard);
    const QList<Item> kept = *pins.accept({url("a"), url("b"), url("c")});
    const QUuid id = QUuid::createUuid();
    pins.accept({{id, Item::Kind::url, QStringLiteral("stikto://pin?text=first"), {}}});
    pins.nothingPinned({id});
    const QList<Item> again = *pins.accept({{id, Item::Kind::url, QStringLiteral("stikto://pin?text=again"), {}}});
    ASSERT_EQ(again[0].id, id);
    EXPECT_EQ(pins.items(), kept + again);
    EXPECT_EQ(nextRun(), kept + again);
}

TEST_F(PendingPinsJournalTest, ARecordCutShortByTheEndOfARunIsLeftOutAndCutOffBeforeTheNext)
{
    const QList<Item> first = *PendingPins(m_folder.board, m_folder.guard).accept({url("a"), url("b")});
    {
        auto pins = start();
        pins->load();
        ASSERT_TRUE(pins->accept({url("cut short")}));
    }
    // The run ended while the record was written, before its answer.
    const QByteArray whole = bytes();
    ASSERT_EQ(::truncate(QFile::encodeName(journal()).constData(), whole.size() - 9), 0);

    auto pins = start();
    EXPECT_EQ(pins->load(), first);
    const QList<Item> after = *pins->accept({url("after")});
    EXPECT_EQ(nextRun(), first + after);
    const auto entries = PendingPins::entriesOf(bytes());
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 3);
    EXPECT_FALSE(bytes().contains("cut short"));
}

TEST_F(PendingPinsJournalTest, ARecordThatCannotBeKeptIsCutOffAgainAndItsItemsAreNotAccepted)
{
    const struct Row {
        const char* name;
        Step step;
        int error;
    } rows[] = {{"its sync", Step::sync, EIO}, {"its close", Step::close, EIO}, {"its write", Step::write, ENOSPC}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BoardFolderFixture::Folder folder;
        PendingPins pins(folder.board, folder.guard);
        const QList<Item> kept = *pins.accept({url("kept")});
        const QByteArray before = TestSupport::readFile(folder.path(PendingPins::fileName));
        {
            BoardFolderFixture::FileFaults faults([&, journal = folder.path(PendingPins::fileName),
                                                   failed = false](Step step, const QString& path) mutable {
                if (path != journal || step != row.step || std::exchange(failed, true))
                    return 0;
                return row.error;
            });
            QString why;
            // Refused together, the long one's value file with them.
            EXPECT_FALSE(pins.accept({url("refused"), {{}, Item::Kind::text, QString(5000, u'v'), {}}}, &why));
            EXPECT_FALSE(why.isEmpty());
        }
        EXPECT_EQ(TestSupport::readFile(folder.path(PendingPins::fileName)), before);
        EXPECT_TRUE(folder.entries(PendingPins::valuesFolderName).isEmpty());
        const QList<Item> later = *pins.accept({url("later")});
        EXPECT_EQ(PendingPins(folder.board, folder.makeGuard()).load(), kept + later);
    }
}

TEST_F(PendingPinsJournalTest, RecordsThatOutgrowTheListAreFoldedIntoOneList)
{
    PendingPins pins(m_folder.board, m_folder.guard);
    const QString text(3000, u'x');
    QList<Item> left;
    qint64 largest = 0;
    for (int i = 0; i < 1000; ++i) {
        const QList<Item> accepted = *pins.accept({{{}, Item::Kind::text, text + QString::number(i), {}}});
        if (i % 100 == 0)
            left += accepted;
        else
            pins.nothingPinned(ids(accepted));
        largest = std::max(largest, QFileInfo(journal()).size());
    }
    // Three megabytes went through it.
    EXPECT_LT(largest, 2 * PendingPins::wholeWriteAfterBytes + 64 * 1024);
    EXPECT_EQ(nextRun(), left);
}

// A list longer than listWrittenAsideBytes is written anew on the worker; the
// records that come meanwhile go to the journal in place and follow the new
// list once it takes its place. Whatever stops it, the journal in place
// keeps everything, and no file of it is left behind.
TEST_F(PendingPinsJournalTest, ALongListIsWrittenAnewOnAWorkerWhileRecordsStillCome)
{
    enum class Stop { none, itsWrite, itsRename, theRunEnds };
    const struct Row {
        const char* name;
        Stop stop;
    } rows[] = {{"written", Stop::none},
                {"its write fails", Stop::itsWrite},
                {"its rename fails", Stop::itsRename},
                {"the run ends first", Stop::theRunEnds}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BoardFolderFixture::Folder folder;
        const QString journal = folder.path(PendingPins::fileName);
        // Armed once the list is written.
        auto armed = std::make_shared<std::atomic<bool>>(false);
        const QString aside = QFileInfo(journal).absolutePath() + QStringLiteral("/.") + PendingPins::fileName;
        BoardFolderFixture::FileFaults faults([&, armed](Step step, const QString& path) {
            const bool itsWrite = path.startsWith(aside) && step == Step::write;
            const bool itsRename = path == journal && step == Step::rename;
            return *armed && ((row.stop == Stop::itsWrite && itsWrite) || (row.stop == Stop::itsRename && itsRename))
                       ? EIO
                       : 0;
        });
        auto pins = std::make_unique<PendingPins>(folder.board, folder.guard);
        QList<Item> long_;
        for (int i = 0; i < 40; ++i)
            long_.append({{}, Item::Kind::text, QString(3000, u'l') + QString::number(i), {}});
        QList<Item> left = *pins->accept(long_);
        const qint64 list = QFileInfo(journal).size();
        ASSERT_GT(list, PendingPins::listWrittenAsideBytes);
        *armed = true;
        // Records past a megabyte: the list is written anew from there.
        const QString text(2000, u'r');
        while (QFileInfo(journal).size() - list <= PendingPins::wholeWriteAfterBytes)
            pins->nothingPinned(ids(*pins->accept({{{}, Item::Kind::text, text, {}}})));
        // Meanwhile (the worker's answer waits for the event loop).
        const QList<Item> during = *pins->accept({url("while it is written")});
        pins->nothingPinned({left.takeFirst().id});
        left += during;
        const qint64 before = QFileInfo(journal).size();
        if (row.stop == Stop::theRunEnds) {
            pins.reset();
        } else if (row.stop == Stop::none) {
            EXPECT_TRUE(TestSupport::waitUntil([&] { return QFileInfo(journal).size() < list + 20000; }, 30000))
                << QFileInfo(journal).size() << " bytes of " << before;
            // On as before: the next record follows the new list.
            left += *pins->accept({url("after it")});
        } else {
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] { return folder.lines->filter(QStringLiteral("could not be written anew")).size() == 1; }, 30000));
            EXPECT_GE(QFileInfo(journal).size(), before);
        }
        EXPECT_EQ(start(folder)->load(), left);
        // Its file goes, whatever became of it.
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return folder.entries().filter(QStringLiteral(".") + PendingPins::fileName).isEmpty(); }, 30000))
            << folder.entries().join(u' ').toStdString();
    }
}

// An older build wrote the journal as one list (without a line's end), and
// a person or a tool may have spread it over lines: both are read, pinned
// once, and what changes is kept as records, the crash count with it.
TEST_F(PendingPinsJournalTest, AJournalOfOneListIsReadPinnedOnceAndCarriedOn)
{
    const QUuid ids[] = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    QJsonArray entries;
    for (const QUuid& id : ids)
        entries.append(QJsonObject{{"id", id.toString(QUuid::WithoutBraces)},
                                   {"kind", "url"},
                                   {"value", QString(QStringLiteral("stikto://pin?text=") + id.toString())}});
    const QJsonDocument list(QJsonObject{{"version", 1}, {"pins", entries}});
    for (const QJsonDocument::JsonFormat format : {QJsonDocument::Compact, QJsonDocument::Indented}) {
        SCOPED_TRACE(format == QJsonDocument::Compact ? "one line" : "spread over lines");
        BoardFolderFixture::Folder folder;
        QByteArray written = list.toJson(format);
        if (written.endsWith('\n'))
            written.chop(1);
        ASSERT_TRUE(folder.write(PendingPins::fileName, written));
        const auto run = [&] { return std::make_unique<PendingPins>(folder.board, folder.makeGuard()); };
        {
            auto pins = run();
            ASSERT_EQ(pins->load().size(), 3);
            const QList<Item> again = allOf(pins->resume({}, {}, QStringLiteral("first run")));
            ASSERT_EQ(again.size(), 3);
            ASSERT_TRUE(pins->begin({ids[0], ids[1], ids[2]}));
            pins->nothingPinned({ids[0]});
            // Carried on, not rewritten in this run.
            if (format == QJsonDocument::Compact) {
                EXPECT_TRUE(TestSupport::readFile(folder.path(PendingPins::fileName)).startsWith(written));
            }
        }
        const auto read = PendingPins::entriesOf(TestSupport::readFile(folder.path(PendingPins::fileName)));
        ASSERT_TRUE(read);
        ASSERT_EQ(read->size(), 2);
        for (const QJsonObject& entry : *read) {
            EXPECT_EQ(entry.value("begun").toInt(), 1);
            EXPECT_EQ(entry.value("begunIn").toString(), QStringLiteral("first run"));
        }
        // That run crashed while both were in flight: each is pinned alone next, neither set aside.
        auto pins = run();
        EXPECT_EQ(pins->load().size(), 2);
        const PendingPins::Batches batches =
            pins->resume({}, {RunEvidence::Ending::crashed, QStringLiteral("first run")}, QStringLiteral("next"));
        EXPECT_EQ(batches.size(), 2);
        EXPECT_EQ(allOf(batches).size(), 2);
        EXPECT_EQ(run()->load().size(), 2);
    }
}

TEST_F(PendingPinsJournalTest, ARecordThatCannotBeReadInTheMiddleSetsTheJournalAsideWithTheFilesItNames)
{
    const QString note(PendingPins::inlineValueChars + 1, u'n');
    {
        PendingPins pins(m_folder.board, m_folder.guard);
        pins.accept({url("first")});
        pins.accept({{{}, Item::Kind::text, note, {}}});
        pins.accept({url("last")});
    }
    QList<QByteArray> lines = bytes().split('\n');
    ASSERT_EQ(lines.size(), 4);
    lines[1].chop(4);
    const QByteArray damaged = lines.join('\n');
    ASSERT_TRUE(m_folder.write(PendingPins::fileName, damaged));
    ASSERT_EQ(m_folder.entries(PendingPins::valuesFolderName).size(), 1);

    EXPECT_TRUE(nextRun().isEmpty());
    const QStringList aside = m_folder.entries().filter(PendingPins::fileName + QStringLiteral(".corrupt-"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(TestSupport::readFile(m_folder.path(aside[0])), damaged);
    EXPECT_TRUE(nextRun().isEmpty());
    EXPECT_EQ(m_folder.entries(PendingPins::valuesFolderName).size(), 1) << "the copy set aside names it";
}

}  // namespace
}  // namespace StiktoApp
