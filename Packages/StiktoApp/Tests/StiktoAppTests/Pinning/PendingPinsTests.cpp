// The pending pins of the board folder: what was accepted is on disk before
// the answer and read back in order by the next run, leaves once its stickers
// are saved in both the board and the history, comes back once only when the
// board does not already hold it, keeps long values in files of their own, and
// a damaged journal is set aside, not read as pins, not overwritten.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

Item url(const QString& text)
{
    return {{}, Item::Kind::url, QStringLiteral("stikto://pin?text=") + text};
}

QStringList values(const QList<Item>& items)
{
    QStringList out;
    for (const Item& item : items)
        out.append(item.value);
    return out;
}

class PendingPinsTest : public ::testing::Test {
protected:
    PendingPins pins() { return PendingPins(m_folder.board, m_folder.guard); }
    // What a later run reads.
    QList<Item> nextRun() { return PendingPins(m_folder.board, m_folder.makeGuard()).load(); }

    BoardFolderFixture::Folder m_folder;
};

TEST_F(PendingPinsTest, WhatWasAcceptedIsOnDiskPrivatelyAndReadBackInOrderWithItsIds)
{
    PendingPins journal = pins();
    const QList<Item> accepted =
        *journal.accept({url("one"), {{}, Item::Kind::file, QStringLiteral("/tmp/a b.png")}, url("two")});
    const QList<Item> more = *journal.accept(
        {{{}, Item::Kind::text, QStringLiteral("a text\nof two lines")},
         {{}, Item::Kind::text, QStringLiteral("a \"quote\", a back\\slash, a\ttab, a bell \a, \u00e9 \U0001F600")}});
    ASSERT_EQ(accepted.size(), 3);
    for (const Item& item : accepted + more)
        EXPECT_FALSE(item.id.isNull());

    const QList<Item> read = nextRun();
    EXPECT_EQ(read, accepted + more);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(journal.journalPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PendingPinsTest, AnItemLeavesOnlyOnceItsStickersAreInBothTheBoardAndTheHistorySavedAfterThePin)
{
    PendingPins journal = pins();
    const QList<Item> accepted = *journal.accept({url("one"), url("two"), url("three")});
    // A save of before the pin does not count.
    journal.boardSaved();
    journal.historySaved();
    EXPECT_EQ(nextRun().size(), 3);

    journal.pinned(accepted[0].id);
    journal.pinned(accepted[1].id);
    journal.boardSaved();
    EXPECT_EQ(values(nextRun()), values(accepted)) << "the history was not written yet";
    journal.historySaved();
    EXPECT_EQ(values(nextRun()), QStringList{accepted[2].value});

    // Nothing came of it: nothing to wait for.
    journal.nothingPinned({accepted[2].id});
    EXPECT_TRUE(nextRun().isEmpty());
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(PendingPinsTest, TheBoardNamesWhatItHoldsAndTheNextStartPinsAgainOnlyTheRestInOrderOnceEach)
{
    QList<Item> accepted;
    QList<QUuid> onBoard;
    {
        PendingPins journal = pins();
        accepted = *journal.accept({url("one"), url("two"), url("three"), url("four")});
        journal.pinned(accepted[0].id);
        journal.pinned(accepted[2].id);
        // What the board written now names; the run ends before the history is written.
        onBoard = journal.idsOnBoard({});
        journal.boardSaved();
    }
    EXPECT_EQ(onBoard, (QList<QUuid>{accepted[0].id, accepted[2].id}));

    PendingPins next(m_folder.board, m_folder.makeGuard());
    EXPECT_EQ(next.load().size(), 4);
    // Until the restore has ended the board keeps naming those it held as read.
    EXPECT_EQ(next.idsOnBoard(onBoard), onBoard);
    const QList<Item> again = allOf(next.resume(onBoard));
    EXPECT_EQ(values(again), (QStringList{accepted[1].value, accepted[3].value}));
    EXPECT_TRUE(next.idsOnBoard(onBoard).isEmpty()) << "the board names what the journal no longer holds";
    EXPECT_EQ(values(nextRun()), values(again)) << "those the board holds left the file";

    // Pinned again and saved: gone, never pinned a third time.
    for (const Item& item : again)
        next.pinned(item.id);
    next.boardSaved();
    next.historySaved();
    EXPECT_TRUE(nextRun().isEmpty());
}

TEST_F(PendingPinsTest, ALongValueIsAFileOfItsOwnWrittenFirstAndRemovedWithItsItem)
{
    const QString longText(3 * 1000 * 1000, u'x');
    PendingPins journal = pins();
    const QList<Item> accepted = *journal.accept({url("short"), {{}, Item::Kind::text, longText}});
    EXPECT_LT(QFileInfo(journal.journalPath()).size(), 4096) << "the journal stays small";
    EXPECT_EQ(m_folder.entries(PendingPins::valuesFolderName).size(), 1);
    // The next run reads the long value only when it pins it.
    const QList<Item> read = nextRun();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], accepted[0]);
    EXPECT_EQ(read[1].id, accepted[1].id);
    EXPECT_TRUE(read[1].value.isEmpty());
    EXPECT_EQ(PendingPins::readValue(read[1]), longText);
    EXPECT_EQ(PendingPins::readValue(read[0]), accepted[0].value);

    // A value file no journal names (a run that ended between the two writes)
    // goes; a name this build never gives stays.
    const QString stray = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".txt");
    ASSERT_TRUE(m_folder.write(PendingPins::valuesFolderName + u'/' + stray, "left behind"));
    ASSERT_TRUE(m_folder.write(PendingPins::valuesFolderName + QStringLiteral("/notes.txt"), "not ours"));
    EXPECT_EQ(nextRun().size(), 2);
    EXPECT_EQ(m_folder.entries(PendingPins::valuesFolderName).size(), 2);
    EXPECT_FALSE(m_folder.entries(PendingPins::valuesFolderName).contains(stray));
    ASSERT_TRUE(QFile::remove(m_folder.path(PendingPins::valuesFolderName + QStringLiteral("/notes.txt"))));

    journal.pinned(accepted[1].id);
    journal.boardSaved();
    journal.historySaved();
    EXPECT_TRUE(m_folder.entries(PendingPins::valuesFolderName).isEmpty());
    EXPECT_EQ(values(nextRun()), QStringList{accepted[0].value});
}

// The bound is 4,096 characters, not bytes: a note of accented letters takes
// twice as many bytes and stays in the journal all the same.
TEST_F(PendingPinsTest, AValueUpTo4096CharactersStaysInTheJournalAndOneLongerIsAFileOfItsOwn)
{
    const struct {
        qsizetype characters;
        bool ownFile;
    } rows[] = {{4095, false}, {4096, false}, {4097, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.characters);
        PendingPins journal = pins();
        const QString note(row.characters, u'\u00e9');
        const QList<Item> accepted = *journal.accept({{{}, Item::Kind::text, note}});
        EXPECT_EQ(m_folder.entries(PendingPins::valuesFolderName).size(), row.ownFile ? 1 : 0);
        const auto entries = PendingPins::entriesOf(TestSupport::readFile(journal.journalPath()));
        ASSERT_TRUE(entries && entries->size() == 1);
        const QJsonObject entry = entries->at(0);
        EXPECT_EQ(entry.contains("value"), !row.ownFile);
        // A value of its own file is read when its item is pinned.
        const QList<Item> again = nextRun();
        ASSERT_EQ(again.size(), 1);
        EXPECT_EQ(again[0].id, accepted[0].id);
        EXPECT_EQ(again[0].value.isEmpty(), row.ownFile);
        EXPECT_EQ(PendingPins::readValue(again[0]), std::optional<QString>(note));
        journal.nothingPinned({accepted[0].id});
        ASSERT_TRUE(nextRun().isEmpty());
    }
}

TEST_F(PendingPinsTest, ADamagedJournalIsSetAsideNotReadAsPinsAndNotOverwritten)
{
    const QList<std::pair<const char*, QByteArray>> cases{
        {"not JSON", "{\"version\": 1, \"pins\": [{\"id\""},
        {"no list", "{\"version\": 1, \"pins\": 3}"},
        {"a version to come", "{\"version\": 2, \"pins\": []}"},
    };
    for (const auto& [name, bytes] : cases) {
        BoardFolderFixture::Folder folder;
        ASSERT_TRUE(folder.write(PendingPins::fileName, bytes));
        PendingPins journal(folder.board, folder.guard);
        EXPECT_TRUE(journal.load().isEmpty()) << name;
        QStringList kept = folder.entries().filter(PendingPins::fileName + QStringLiteral(".corrupt-"));
        ASSERT_EQ(kept.size(), 1) << name;
        EXPECT_EQ(TestSupport::readFile(folder.path(kept[0])), bytes) << name;
        // Later pins go to a journal of their own.
        const QList<Item> accepted = *journal.accept({url("after")});
        EXPECT_EQ(PendingPins(folder.board, folder.makeGuard()).load(), accepted) << name;
    }

    // An entry that cannot be read costs that entry alone.
    BoardFolderFixture::Folder folder;
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(folder.write(
        PendingPins::fileName,
        QJsonDocument(
            QJsonObject{{"version", 1},
                        {"pins",
                         QJsonArray{QJsonObject{{"id", "not an id"}, {"kind", "url"}},
                                    QJsonObject{{"id", id.toString()}, {"kind", "rocket"}},
                                    QJsonObject{{"id", id.toString()}, {"kind", "file"}, {"value", "/tmp/kept.png"}}}}})
            .toJson()));
    EXPECT_EQ(PendingPins(folder.board, folder.guard).load(),
              (QList<Item>{{id, Item::Kind::file, QStringLiteral("/tmp/kept.png")}}));
}

TEST_F(PendingPinsTest, ACopyLockedOutOfTheFolderReadsAndWritesNothing)
{
    PendingPins first = pins();
    const QList<Item> accepted = *first.accept({url("mine")});

    auto lockedOut = m_folder.makeGuard();
    lockedOut->lockOut(QStringLiteral("another copy"));
    PendingPins other(m_folder.board, lockedOut);
    EXPECT_TRUE(other.load().isEmpty());
    // Held in memory, and answered as accepted.
    EXPECT_TRUE(other.accept({url("theirs")}).has_value());
    EXPECT_EQ(nextRun(), accepted);
}

TEST_F(PendingPinsTest, OnlyWhatAnEarlierRunLeftIsPinnedAgainNeverWhatThisRunAccepted)
{
    {
        PendingPins earlier = pins();
        earlier.accept({url("left by the earlier run")});
    }
    PendingPins journal(m_folder.board, m_folder.makeGuard());
    journal.load();
    // Accepted while the board was still coming back: the pin queue has it.
    journal.accept({url("accepted in this run")});
    EXPECT_EQ(values(allOf(journal.resume({}))), QStringList{url("left by the earlier run").value});
}

TEST_F(PendingPinsTest, AnItemWhoseRemovalCouldNotBeWrittenIsStillNamedByTheBoard)
{
    PendingPins journal = pins();
    const QList<Item> accepted = *journal.accept({url("one")});
    journal.pinned(accepted[0].id);
    {
        BoardFolderFixture::FileFaults faults(
            [](Platform::FileFaults::Step, const QString& path) { return path.endsWith(u".json") ? ENOSPC : 0; });
        journal.boardSaved();
        journal.historySaved();
    }
    // The journal on disk still holds it: a board that stopped naming it
    // would have it pinned a second time.
    EXPECT_EQ(nextRun(), accepted);
    EXPECT_EQ(journal.idsOnBoard({}), QList<QUuid>{accepted[0].id});
    // Once a write of the journal goes through, the board lets it go.
    journal.accept({url("two")});
    EXPECT_EQ(nextRun().size(), 1);
    EXPECT_FALSE(journal.idsOnBoard({}).contains(accepted[0].id));
}

TEST_F(PendingPinsTest, AJournalThatCannotBeReadKeepsTheValueFilesItNames)
{
    PendingPins journal = pins();
    journal.accept({url(QString(PendingPins::inlineValueChars + 1, u'v'))});
    const QStringList values = QDir(journal.valuesFolder()).entryList(QDir::Files);
    ASSERT_EQ(values.size(), 1);
    // Not a file that reads (a folder in its place): set aside, not read.
    ASSERT_TRUE(QFile::remove(journal.journalPath()));
    ASSERT_TRUE(QDir().mkdir(journal.journalPath()));

    EXPECT_TRUE(nextRun().isEmpty());
    EXPECT_EQ(QDir(journal.valuesFolder()).entryList(QDir::Files), values);
}

}  // namespace
}  // namespace StiktoApp
