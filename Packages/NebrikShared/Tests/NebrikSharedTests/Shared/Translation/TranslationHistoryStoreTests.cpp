// The translation history through its file: what a recording appends, when the
// file is rewritten, what survives a crash or a line this build cannot read,
// what is never followed, and the file's modes.
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Json/JsonCodec.h"
#include "Shared/System/LaunchLogFixture.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace NebrikShared;
using Entry = TranslationHistoryStore::Entry;

namespace {

class TranslationHistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TranslationDiagnostics::Testing::reset();
        Platform::Scheduler::setSharedForTesting(&m_logClock);
        m_path = m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/translation-history.jsonl");
    }
    void TearDown() override
    {
        TranslationDiagnostics::Testing::reset();
        Platform::Scheduler::setSharedForTesting(nullptr);
    }

    std::unique_ptr<TranslationHistoryStore> makeStore(bool mayWrite = true)
    {
        return std::make_unique<TranslationHistoryStore>(
            TranslationHistoryStore::Options{m_path, [mayWrite] { return mayWrite; }}, m_clock);
    }
    Entry entry(int n, const QString& source = QString()) const
    {
        return {QStringLiteral("ID-%1").arg(n),
                source.isEmpty() ? QStringLiteral("source %1").arg(n) : source,
                QStringLiteral("translation %1").arg(n),
                QStringLiteral("en"),
                QStringLiteral("de"),
                QStringLiteral("Apertium"),
                m_clock.now(),
                false};
    }
    static QByteArray line(const Entry& e)
    {
        return Platform::Json::write(e.toJson([](const QDateTime& d) {
                   return QJsonValue(d.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")));
               })) +
               '\n';
    }
    QByteArray file() const { return TestSupport::readFile(m_path); }
    QList<QByteArray> lines() const
    {
        QList<QByteArray> result = file().split('\n');
        result.removeAll(QByteArray());
        return result;
    }
    QStringList corruptCopies() const
    {
        return QDir(QFileInfo(m_path).absolutePath())
            .entryList({QStringLiteral("translation-history.jsonl.corrupt-*")}, QDir::Files | QDir::System);
    }
    void writeEntries(int from, int to)
    {
        QByteArray data;
        for (int n = from; n <= to; ++n)
            data += line(entry(n));
        ASSERT_TRUE(TestSupport::writeFile(m_path, data));
    }

    TestSupport::ScopedHome m_home;
    StandardErrorCapture m_stderr;
    // The store's clock, given to it; the process-wide one (the log's time
    // stamps) stands months apart, so an entry aged by the wrong one shows.
    Platform::ManualScheduler m_clock{QDateTime(QDate(2026, 3, 4), QTime(8, 15, 2, 417), Qt::UTC)};
    Platform::ManualScheduler m_logClock{QDateTime(QDate(2026, 9, 1), QTime(0, 0), Qt::UTC)};
    QString m_path;
};

}  // namespace

TEST_F(TranslationHistoryStoreTest, ARepeatOfOneOfTheEightNewestWritesNothing)
{
    auto store = makeStore();
    store->record(entry(0));
    Entry again = entry(0);
    again.id = QStringLiteral("ANOTHER");
    again.sourceLanguage = std::nullopt;
    again.isWord = true;
    store->record(again);
    // Canonically equivalent texts are the same: e + combining acute against é.
    store->record(entry(100, QStringLiteral("caf\u00e9")));
    store->record(entry(100, QStringLiteral("cafe\u0301")));
    store->waitUntilIdle();
    EXPECT_EQ(lines().size(), 2);

    for (int n = 1; n <= 6; ++n)
        store->record(entry(n));
    store->record(entry(0));  // the eighth newest: still a repeat
    store->waitUntilIdle();
    EXPECT_EQ(lines().size(), 8);
    store->record(entry(7));
    store->record(entry(0));  // now the ninth: recorded again
    store->waitUntilIdle();
    EXPECT_EQ(lines().size(), 10);
    EXPECT_EQ(lines().last(), line(entry(0)).chopped(1));

    // Blank texts are never recorded.
    store->record(entry(9, QStringLiteral(" \n\t\u3000")));
    Entry noTranslation = entry(10);
    noTranslation.translation = QStringLiteral("\n");
    store->record(noTranslation);
    store->waitUntilIdle();
    EXPECT_EQ(lines().size(), 10);
}

TEST_F(TranslationHistoryStoreTest, FirstRecordingMakesAPrivateFileInAPrivateFolder)
{
    const QString defaultPath = TranslationHistoryStore::defaultPath();
    EXPECT_EQ(defaultPath, m_path);
    auto store = makeStore();
    store->record(entry(1));
    store->waitUntilIdle();
    EXPECT_EQ(file(), line(entry(1)));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Appending to a file left open to others makes it private again.
    ::chmod(QFile::encodeName(m_path).constData(), 0644);
    store->record(entry(2));
    store->waitUntilIdle();
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(TranslationHistoryStoreTest, The2201stEntryRewritesTheNewest2000OldestFirst)
{
    writeEntries(1, 2199);
    auto store = makeStore();
    store->record(entry(2200));
    store->waitUntilIdle();
    EXPECT_EQ(lines().size(), 2200);
    EXPECT_EQ(lines().last(), line(entry(2200)).chopped(1));
    store->record(entry(2201));
    store->waitUntilIdle();
    const QList<QByteArray> written = lines();
    ASSERT_EQ(written.size(), 2000);
    EXPECT_EQ(written.first(), line(entry(202)).chopped(1));
    EXPECT_EQ(written.last(), line(entry(2201)).chopped(1));
    EXPECT_TRUE(corruptCopies().isEmpty());
}

TEST_F(TranslationHistoryStoreTest, ATornLastLineKeepsItsOwnLineAndTheNextEntryParses)
{
    // A crash cut the last entry short, and another left a whole entry
    // without its line feed.
    for (const QByteArray& tail : {line(entry(2)).left(30), line(entry(2)).chopped(1)}) {
        ASSERT_TRUE(TestSupport::writeFile(m_path, line(entry(1)) + "\n\n" + tail));
        auto store = makeStore();
        store->record(entry(3));
        store->waitUntilIdle();
        EXPECT_EQ(file(), line(entry(1)) + "\n\n" + tail + '\n' + line(entry(3)));
        auto reader = makeStore();
        const int whole = tail.endsWith('}') ? 3 : 2;
        EXPECT_EQ(reader->entries(0).size(), whole);
        EXPECT_EQ(reader->entries(0).first(), entry(3));
    }
}

TEST_F(TranslationHistoryStoreTest, LinesThisBuildCannotReadAreKeptOnceBeforeTheFirstRewrite)
{
    const QByteArray newer = R"({"id":"N","source":"s","translation":"t","targetLanguage":"de","engine":"e",)"
                             R"("createdAt":{"v2":1},"isWord":false})";
    const QByteArray noIsWord = R"({"id":"M","source":"s","translation":"t","targetLanguage":"de","engine":"e",)"
                                R"("createdAt":"2025-03-01T09:30:12Z"})";
    const QByteArray extraKey = R"({"id":"X","source":"s","translation":"t","targetLanguage":"de","engine":"e",)"
                                R"("createdAt":"2025-03-01T09:30:12Z","isWord":true,"colour":"red"})";
    const QByteArray badDate = R"({"id":"D","source":"s","translation":"t","targetLanguage":"de","engine":"e",)"
                               R"("createdAt":"yesterday","isWord":false})";
    const QByteArray original = line(entry(1)) + newer + '\n' + noIsWord + '\n' + extraKey + '\n' + badDate + '\n';
    ASSERT_TRUE(TestSupport::writeFile(m_path, original));
    auto store = makeStore();
    const QList<Entry> loaded = store->entries(0);
    ASSERT_EQ(loaded.size(), 3);
    // Newest first: an unreadable date reads as now.
    EXPECT_EQ(loaded[0].id, "D");
    EXPECT_EQ(loaded[0].createdAt, m_clock.now());
    EXPECT_EQ(loaded[1].id, "ID-1");
    EXPECT_EQ(loaded[2].id, "X");
    EXPECT_EQ(loaded[2].createdAt, QDateTime(QDate(2025, 3, 1), QTime(9, 30, 12), Qt::UTC));
    EXPECT_EQ(loaded[2].sourceLanguage, std::nullopt);
    EXPECT_TRUE(corruptCopies().isEmpty());

    store->remove(QStringLiteral("X"));
    store->remove(QStringLiteral("nothing"));
    const QStringList copies = corruptCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(TestSupport::readFile(QFileInfo(m_path).absolutePath() + '/' + copies.first()), original);
    EXPECT_EQ(lines().size(), 2);
    EXPECT_TRUE(m_stderr.text().contains("history had 2 unreadable line(s); kept as "));
}

TEST_F(TranslationHistoryStoreTest, KeysOfNoEntryAreSkippedUnbuiltAndALineThatSwellsPastItsBudgetIsUnreadable)
{
    // Millions of small arrays: gigabytes once built as one JSON tree.
    const QByteArray arrays = '[' + QByteArray("[0,0],").repeated(1000000) + "[0]]";
    QByteArray padded = line(entry(1));
    padded.insert(padded.indexOf('{') + 1, QByteArray("\"pad\":" + arrays + ','));
    QByteArray swollen = line(entry(2));
    swollen.insert(swollen.indexOf("\"source\":") + 9, QByteArray(arrays + ",\"was\":"));
    ASSERT_TRUE(TestSupport::writeFile(m_path, padded + swollen + line(entry(3))));
    auto store = makeStore();
    const QList<Entry> loaded = store->entries(0);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0], entry(3));
    EXPECT_EQ(loaded[1], entry(1));
}

TEST_F(TranslationHistoryStoreTest, ALinkOrAFifoIsMovedAsideAndNeverFollowed)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const QString target = m_home.path() + QStringLiteral("/elsewhere.txt");
    ASSERT_TRUE(TestSupport::writeFile(target, line(entry(7))));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(m_path).constData()), 0);
    auto store = makeStore();
    EXPECT_TRUE(store->entries(0).isEmpty());
    store->record(entry(1));
    store->waitUntilIdle();
    EXPECT_EQ(TestSupport::readFile(target), line(entry(7)));
    EXPECT_FALSE(QFileInfo(m_path).isSymLink());
    EXPECT_EQ(file(), line(entry(1)));

    // A FIFO put there later is never opened (opening it would block).
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    store->record(entry(2));
    store->waitUntilIdle();
    EXPECT_EQ(file(), line(entry(2)));
    EXPECT_EQ(corruptCopies().size(), 2);

    EXPECT_GE(m_stderr.text().count("moved aside to "), 2);
}

TEST_F(TranslationHistoryStoreTest, AFilePastItsLimitKeepsItsNewestEntriesThatFit)
{
    // Two huge answers (an engine gone wrong, before answers were bounded),
    // then three ordinary entries: the file is past 64 MiB.
    QByteArray data;
    for (int n = 1; n <= 2; ++n) {
        Entry swollen = entry(n);
        swollen.translation = QString(n == 1 ? 60 * 1000 * 1000 : 15 * 1000 * 1000, QLatin1Char('w'));
        data += line(swollen);
    }
    for (int n = 3; n <= 5; ++n)
        data += line(entry(n));
    ASSERT_GT(data.size(), TranslationHistoryStore::largestFile);
    ASSERT_TRUE(TestSupport::writeFile(m_path, data));
    data.clear();

    auto store = makeStore();
    const QList<Entry> loaded = store->entries(0);
    // The newest that fit come back (the second answer cut to the bound); the
    // first, cut off by the limit, stays in the copy.
    Entry second = entry(2);
    second.translation = QString(TranslationHistoryStore::longestText - 1, QLatin1Char('w')) + QChar(0x2026);
    EXPECT_EQ(loaded, (QList<Entry>{entry(5), entry(4), entry(3), second}));
    EXPECT_EQ(file(), line(second) + line(entry(3)) + line(entry(4)) + line(entry(5)));
    ASSERT_EQ(corruptCopies().size(), 1);
    EXPECT_GT(QFileInfo(QFileInfo(m_path).absolutePath() + '/' + corruptCopies().first()).size(),
              TranslationHistoryStore::largestFile);
    EXPECT_TRUE(m_stderr.text().contains("is past its limit")) << m_stderr.text().toStdString();

    // A later start reads the file whole and keeps no second copy.
    auto next = makeStore();
    EXPECT_EQ(next->entries(0), loaded);
    next->record(entry(6));
    next->waitUntilIdle();
    EXPECT_EQ(corruptCopies().size(), 1);
}

TEST_F(TranslationHistoryStoreTest, EntriesAreBoundedAndARecordPastTheLimitRewritesTheNewest)
{
    // Each text is cut, at a character's boundary, with a mark.
    auto store = makeStore();
    Entry long1 = entry(1, QString(TranslationHistoryStore::longestText - 1, QLatin1Char('s')) + QStringLiteral("😀😀"));
    long1.translation = QString(5 * 1000 * 1000, QLatin1Char('t'));
    store->record(long1);
    store->waitUntilIdle();
    const Entry kept = store->entries(0).first();
    EXPECT_LE(kept.source.size(), TranslationHistoryStore::longestText);
    EXPECT_TRUE(kept.source.endsWith(QStringLiteral("s\u2026"))) << "cut before the emoji, not inside it";
    EXPECT_EQ(kept.translation.size(), TranslationHistoryStore::longestText);
    EXPECT_TRUE(kept.translation.endsWith(QChar(0x2026)));
    EXPECT_LT(file().size(), 64 * 1024);
    // Read back from the file, the same.
    EXPECT_EQ(makeStore()->entries(0).first(), kept);

    // A file just under its limit (written by another version): the next
    // record would pass it, so the file is rewritten with the newest entries.
    // Lines of at most 15 million characters: each within what one line may
    // take to read.
    QByteArray filler;
    for (int n = 10; n < 14; ++n) {
        Entry large = entry(n);
        large.source = QString(13 * 1000 * 1000, QLatin1Char('p'));
        filler += line(large);
    }
    Entry old = entry(2);
    old.source = QString();
    old.source =
        QString(TranslationHistoryStore::largestFile - 100 - filler.size() - line(old).size(), QLatin1Char('o'));
    ASSERT_TRUE(TestSupport::writeFile(m_path, filler + line(old)));
    filler.clear();
    ASSERT_EQ(QFileInfo(m_path).size(), TranslationHistoryStore::largestFile - 100);
    auto full = makeStore();
    full->record(entry(3));
    full->waitUntilIdle();
    EXPECT_LT(QFileInfo(m_path).size(), 128 * 1024);
    const QList<Entry> after = makeStore()->entries(0);
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after[0], entry(3));
    EXPECT_EQ(after[1].id, old.id);
    EXPECT_EQ(after[1].source.size(), TranslationHistoryStore::longestText);
    EXPECT_EQ(after[5].id, entry(10).id);
}

TEST_F(TranslationHistoryStoreTest, AStoreThatMayNotWriteLeavesTheFileAlone)
{
    writeEntries(1, 2200);
    const QByteArray before = file();
    auto store = makeStore(false);
    store->record(entry(2201));
    store->prune(7);
    store->removeAll();
    store->waitUntilIdle();
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(corruptCopies().isEmpty());
}

TEST_F(TranslationHistoryStoreTest, AgeShapesTheListPruneRewritesOnlyWhatItDropsAndClearingLeavesAnEmptyFile)
{
    QByteArray data;
    Entry old = entry(1);
    old.createdAt = m_clock.now().addDays(-10);
    Entry recent = entry(2);
    recent.createdAt = m_clock.now().addDays(-3);
    ASSERT_TRUE(TestSupport::writeFile(m_path, line(old) + line(recent)));
    auto store = makeStore();
    EXPECT_EQ(store->entries(7), QList<Entry>{recent});
    EXPECT_EQ(lines().size(), 2);
    const QDateTime written = QFileInfo(m_path).lastModified();
    store->prune(0);
    EXPECT_EQ(QFileInfo(m_path).lastModified(), written);
    EXPECT_EQ(lines().size(), 2);
    store->prune(7);
    EXPECT_EQ(file(), line(recent));
    store->removeAll();
    EXPECT_TRUE(QFileInfo::exists(m_path));
    EXPECT_EQ(file(), QByteArray());
}

TEST_F(TranslationHistoryStoreTest, ADeleteOrClearThatCannotRewriteSaysSoAndKeepsWhatTheFileHolds)
{
    writeEntries(1, 3);
    auto store = makeStore();
    ASSERT_EQ(store->entries(0).size(), 3);
    // A file where the folder was: no rewrite can succeed, not even as root.
    const QString folder = QFileInfo(m_path).absolutePath();
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    ASSERT_TRUE(TestSupport::writeFile(folder, "not a folder"));
    EXPECT_FALSE(store->remove(QStringLiteral("ID-2")));
    EXPECT_FALSE(store->removeAll());
    EXPECT_EQ(store->entries(0).size(), 3);
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    EXPECT_TRUE(store->remove(QStringLiteral("ID-2")));
    EXPECT_EQ(lines(), (QList<QByteArray>{line(entry(1)).chopped(1), line(entry(3)).chopped(1)}));
    EXPECT_TRUE(store->removeAll());
    EXPECT_TRUE(store->entries(0).isEmpty());
    // A store that may not write changes nothing and says so; one in memory only always can.
    writeEntries(1, 2);
    auto reader = makeStore(false);
    EXPECT_FALSE(reader->remove(QStringLiteral("ID-1")));
    EXPECT_EQ(reader->entries(0).size(), 2);
    TranslationHistoryStore memory({QString(), {}}, m_clock);
    memory.record(entry(1));
    EXPECT_TRUE(memory.remove(QStringLiteral("ID-1")));
    EXPECT_TRUE(memory.entries(0).isEmpty());
}
