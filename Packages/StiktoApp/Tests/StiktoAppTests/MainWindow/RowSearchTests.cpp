// A list's search off the main thread: the newest query's answer is the only
// one that shows, typing on looks only into the rows still in, the answers
// are those of matching each row at once, rows may come and go meanwhile, a
// query without terms shows every row at once, what waits for the answer acts
// once the newest is in, and a text left in its file is found there as in
// memory.
#include "StiktoApp/MainWindow/RowSearch.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace StiktoApp;
using ListSearch::Haystack;

namespace {

// Holds the workers searching for a query until the test lets them go.
class Gate {
public:
    void hold(const QString& query)
    {
        const std::lock_guard lock(m_mutex);
        m_held.insert(key(query));
    }
    void release(const QString& query)
    {
        const std::lock_guard lock(m_mutex);
        m_held.remove(key(query));
        m_changed.notify_all();
    }
    void releaseAll()
    {
        const std::lock_guard lock(m_mutex);
        m_held.clear();
        m_changed.notify_all();
    }
    bool reached(const QString& query)
    {
        const std::lock_guard lock(m_mutex);
        return m_reached.contains(key(query));
    }
    std::function<void(const QStringList&)> hook()
    {
        return [this](const QStringList& terms) {
            const QString held = terms.join(u' ');
            std::unique_lock lock(m_mutex);
            m_reached.insert(held);
            m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return !m_held.contains(held); });
        };
    }

private:
    static QString key(const QString& query) { return ListSearch::terms(query).join(u' '); }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QSet<QString> m_held;
    QSet<QString> m_reached;
};

class RowSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Held searches take a worker each: room for them and the lowering.
        m_poolSize = QThreadPool::globalInstance()->maxThreadCount();
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(m_poolSize, 6));
    }
    void TearDown() override
    {
        gate.releaseAll();
        EXPECT_TRUE(TestSupport::waitUntil([] { return RowSearch::scansAlive() == 0; }, 60000));
        QThreadPool::globalInstance()->setMaxThreadCount(m_poolSize);
    }

    // Every row on workers, one each, in stretches of a few units.
    RowSearch::Tuning held()
    {
        RowSearch::Tuning tuning;
        tuning.inlineUnits = 0;
        tuning.stretchUnits = 4;
        tuning.maxWorkers = 1;
        tuning.beforeStretch = gate.hook();
        return tuning;
    }
    static Haystack row(const QString& text) { return Haystack({QStringLiteral("Note"), QString(), text}); }
    static QList<Haystack> admitted(const RowSearch& search, const QList<Haystack>& rows)
    {
        QList<Haystack> out;
        for (const Haystack& haystack : rows)
            if (search.admits(haystack))
                out.append(haystack);
        return out;
    }
    static QList<Haystack> matching(const QString& query, const QList<Haystack>& rows)
    {
        const QStringList terms = ListSearch::terms(query);
        QList<Haystack> out;
        for (const Haystack& haystack : rows)
            if (ListSearch::matches(haystack, terms))
                out.append(haystack);
        return out;
    }
    static bool settle(const RowSearch& search)
    {
        return TestSupport::waitUntil([&] { return search.isSettled(); }, 60000);
    }

    Gate gate;
    int m_poolSize = 0;
};

TEST_F(RowSearchTest, OnlyTheNewestQueryIsAnsweredWhicheverSearchEndsFirst)
{
    for (const bool olderEndsFirst : {true, false}) {
        SCOPED_TRACE(olderEndsFirst ? "the older search ends first" : "the newer search ends first");
        const QList<Haystack> rows{row(QStringLiteral("alpha")), row(QStringLiteral("beta")),
                                   row(QStringLiteral("gamma"))};
        RowSearch search(held());
        search.setRows(rows);
        QList<QStringList> shown;
        QObject::connect(&search, &RowSearch::answerChanged, [&] { shown.append(search.shownTerms()); });
        gate.hold(QStringLiteral("beta"));
        if (olderEndsFirst) {
            // Its whole answer waits in the event loop when the newer query comes.
            search.setQuery(u"Alpha");
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
        } else {
            gate.hold(QStringLiteral("alpha"));
            search.setQuery(u"Alpha");
            ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(QStringLiteral("alpha")); }));
        }
        search.setQuery(u"BETA");
        ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(QStringLiteral("beta")); }));
        if (olderEndsFirst) {
            ASSERT_TRUE(TestSupport::waitUntil([] { return RowSearch::scansAlive() == 1; }));
        } else {
            gate.release(QStringLiteral("beta"));
            ASSERT_TRUE(settle(search));
        }
        EXPECT_EQ(admitted(search, rows), olderEndsFirst ? rows : QList<Haystack>{rows[1]});
        gate.releaseAll();
        ASSERT_TRUE(settle(search));
        ASSERT_TRUE(TestSupport::waitUntil([] { return RowSearch::scansAlive() == 0; }));
        EXPECT_EQ(admitted(search, rows), QList<Haystack>{rows[1]});
        EXPECT_EQ(shown, QList<QStringList>{{QStringLiteral("beta")}});
    }
}

TEST_F(RowSearchTest, TypingOnLooksOnlyIntoTheRowsStillIn)
{
    // What the query before matched, and whether the next one looks only into those.
    const QList<Haystack> rows{row(QStringLiteral("Apple pie")), row(QStringLiteral("apricot")),
                               row(QStringLiteral("banana split")), row(QStringLiteral("ΑΣΑ and pie")),
                               row(QStringLiteral("Straße"))};
    const struct {
        QString before;
        QString after;
        bool narrowed;
    } cases[] = {
        {"ap", "app", true},
        {"ap", "ap pie", true},
        {"pie ap", "pie app", true},
        {"an", "banana split", true},
        {"app", "ap", false},
        {"pie ap", "pie", false},
        {"ap", "pie", false},
        // Final sigma: "ΑΣ" lowers to "ας", "ΑΣΑ" to "ασα".
        {"ΑΣ", "ΑΣΑ", false},
        {"str", "straß", true},
    };
    for (const auto& c : cases) {
        RowSearch search;
        search.setRows(rows);
        search.setQuery(c.before);
        ASSERT_TRUE(search.isSettled()) << "short rows are matched at once";
        const qsizetype before = search.haystacksLookedInto();
        search.setQuery(c.after);
        ASSERT_TRUE(search.isSettled());
        const qsizetype expected = c.narrowed ? matching(c.before, rows).size() : rows.size();
        EXPECT_EQ(search.haystacksLookedInto() - before, expected) << qPrintable(c.before + " → " + c.after);
        EXPECT_EQ(admitted(search, rows), matching(c.after, rows)) << qPrintable(c.before + " → " + c.after);
    }
    RowSearch search;
    search.setRows(rows);
    search.setQuery(u"pie");
    qsizetype before = search.haystacksLookedInto();
    search.setQuery(u"  PIE ");
    EXPECT_EQ(search.haystacksLookedInto(), before) << "the same terms are not looked for again";

    // Typed on and taken back: what "ap" found a moment ago still holds.
    search.setQuery(u"ap");
    search.setQuery(u"apr");
    before = search.haystacksLookedInto();
    search.setQuery(u"ap");
    EXPECT_EQ(search.haystacksLookedInto(), before);
    EXPECT_EQ(admitted(search, rows), matching(QStringLiteral("ap"), rows));
    // Rows that come are looked into for the query of the moment, and that
    // too is known when the query comes back.
    const Haystack added = row(QStringLiteral("grape"));
    search.setRows(rows.mid(1) + QList<Haystack>{added});
    search.setQuery(u"apr");
    before = search.haystacksLookedInto();
    search.setQuery(u"ap");
    EXPECT_EQ(search.haystacksLookedInto(), before);
    EXPECT_EQ(admitted(search, rows.mid(1) + QList<Haystack>{added}),
              matching(QStringLiteral("ap"), rows.mid(1) + QList<Haystack>{added}));
}

TEST_F(RowSearchTest, AnswersAreThoseOfMatchingEachRowAtOnce)
{
    const QString longNote = QStringLiteral("Grüße aus Köln, ΟΔΟΣ İstanbul and the lazy dog\n").repeated(2000) +
                             QStringLiteral("ZEBRA crossing at the very end");
    ASSERT_GT(longNote.size(), Haystack::workerThreshold);
    const QList<Haystack> rows{
        row(longNote),
        row(QStringLiteral("GRÜSSE, grüße")),
        row(QStringLiteral("istanbul")),
        Haystack({QStringLiteral("İstanbul trip"), QStringLiteral("https://example.com/ΣΑ"), QString()}),
        row(QStringLiteral("zebra")),
        row(QString()),
        Haystack(),
        row(QStringLiteral("ΑΣΑ ΟΔΟΣ")),
    };
    // Typed on, corrected, and typed anew, as a person does.
    const QStringList queries{
        "z",   "ze",   "zeb",   "zebr",   "zebra", "zebra c", "zebra cr", "zebra", "zeb",           "g",  "gr",
        "grü", "grüß", "grüße", "GRÜSSE", "İ",     "İs",      "i",        "is",    "istanbul ΣΑ",   "σα", "Σ",
        "ΑΣ",  "ΑΣΑ",  "οδος",  "ΟΔΟΣ",   "dog\n", " ",       "y end",    "d, ΟΔ", "nothing at all"};
    RowSearch::Tuning stretched;
    stretched.inlineUnits = 0;
    stretched.stretchUnits = 3;
    for (const RowSearch::Tuning& tuning : {RowSearch::Tuning(), stretched}) {
        RowSearch search(tuning);
        search.setRows(rows);
        for (const QString& query : queries) {
            search.setQuery(query);
            ASSERT_TRUE(settle(search)) << qPrintable(query);
            EXPECT_EQ(admitted(search, rows), matching(query, rows))
                << qPrintable(query) << " in stretches of " << tuning.stretchUnits;
        }
    }
}

TEST_F(RowSearchTest, RowsThatComeOrGoWhileASearchRunsAreAnsweredForBeforeItShows)
{
    const Haystack first = row(QStringLiteral("a needle here"));
    const Haystack gone = row(QStringLiteral("needle, soon closed"));
    const Haystack missing = row(QStringLiteral("nothing"));
    RowSearch::Tuning tuning = held();
    // Short rows are matched at once, long ones held on workers.
    tuning.inlineUnits = 64;
    const QString padding(100, u'.');
    const Haystack longFirst = row(padding + QStringLiteral("needle"));
    RowSearch search(tuning);
    search.setRows({first, gone, missing, longFirst});
    gate.hold(QStringLiteral("needle"));
    search.setQuery(u"needle");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(QStringLiteral("needle")); }));

    const Haystack added = row(QStringLiteral("Needle added meanwhile"));
    const Haystack longAdded = row(padding + QStringLiteral("NEEDLE"));
    const QList<Haystack> rows{first, missing, longFirst, added, longAdded};
    search.setRows(rows);
    EXPECT_FALSE(search.isSettled());
    EXPECT_EQ(admitted(search, rows), rows) << "the answer of no query shows until the search ends";
    gate.release(QStringLiteral("needle"));
    ASSERT_TRUE(settle(search));
    EXPECT_EQ(admitted(search, rows), (QList<Haystack>{first, longFirst, added, longAdded}));
    EXPECT_FALSE(search.admits(gone));

    // A long row that comes to a settled answer shows once it is searched;
    // the rows already answered stay meanwhile.
    gate.hold(QStringLiteral("needle"));
    const Haystack later = row(padding + QStringLiteral("a needle"));
    search.setRows(rows + QList<Haystack>{later});
    EXPECT_FALSE(search.isSettled());
    EXPECT_EQ(admitted(search, rows + QList<Haystack>{later}), (QList<Haystack>{first, longFirst, added, longAdded}));
    gate.release(QStringLiteral("needle"));
    ASSERT_TRUE(settle(search));
    EXPECT_TRUE(search.admits(later));
}

TEST_F(RowSearchTest, AQueryWithoutTermsShowsEveryRowAtOnce)
{
    const QList<Haystack> rows{row(QStringLiteral("one")), row(QStringLiteral("two"))};
    RowSearch search(held());
    search.setRows(rows);
    int answers = 0;
    QObject::connect(&search, &RowSearch::answerChanged, [&] { ++answers; });
    search.setQuery(u"one");
    ASSERT_TRUE(settle(search));
    EXPECT_EQ(admitted(search, rows), QList<Haystack>{rows[0]});
    gate.hold(QStringLiteral("tw"));
    search.setQuery(u"tw");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(QStringLiteral("tw")); }));
    answers = 0;
    search.setQuery(u" \t");
    EXPECT_TRUE(search.isSettled());
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(admitted(search, rows), rows);
    gate.releaseAll();
    ASSERT_TRUE(TestSupport::waitUntil([] { return RowSearch::scansAlive() == 0; }));
    EXPECT_EQ(admitted(search, rows), rows);
    EXPECT_EQ(answers, 1);
}

// A key that picks a row by its place (Return, Down) waits for the newest
// query's answer: never run on the answer still shown, in the order asked,
// and after a query typed while it waited.
TEST_F(RowSearchTest, WhatWaitsForTheAnswerRunsOnceTheNewestQueryIsAnsweredInTheOrderAsked)
{
    const QList<Haystack> rows{row(QStringLiteral("alpha")), row(QStringLiteral("alphabet")),
                               row(QStringLiteral("beta"))};
    RowSearch search(held());
    search.setRows(rows);
    QStringList ran;
    const auto record = [&](const QString& name) {
        return [&, name] { ran.append(name + u':' + QString::number(admitted(search, rows).size())); };
    };
    search.whenSettled(record(QStringLiteral("at once")));
    EXPECT_EQ(ran, QStringList{"at once:3"}) << "nothing to wait for";

    gate.hold(QStringLiteral("alpha"));
    search.setQuery(u"alpha");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(QStringLiteral("alpha")); }));
    search.whenSettled(record(QStringLiteral("down")));
    search.whenSettled(record(QStringLiteral("return")));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 1) << "the answer shown is not the newest query's";

    // Typed on while they wait: they wait for this one.
    gate.hold(QStringLiteral("alphab"));
    search.setQuery(u"alphab");
    gate.release(QStringLiteral("alpha"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gate.reached(QStringLiteral("alphab")); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.size(), 1);
    gate.release(QStringLiteral("alphab"));
    ASSERT_TRUE(settle(search));
    EXPECT_EQ(ran, (QStringList{"at once:3", "down:1", "return:1"}));

    search.whenSettled(record(QStringLiteral("again")));
    EXPECT_EQ(ran.last(), "again:1") << "settled: at once";
}

// A note left in its file is searched there, in stretches of its bytes: the
// same answers as for its text in memory, whatever stretch cuts a character
// or a term, and none for a file that is gone or a link.
TEST_F(RowSearchTest, ATextLeftInItsFileIsFoundThereAsInMemory)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = QStringLiteral("Größe ÄRGER 𝄞 note\nZQXJK € end ẞ");
    const QString path = folder.filePath(QStringLiteral("note.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(path, link));
    const std::optional<ListSearch::TextFile> file = ListSearch::TextFile::at(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->bytes, text.toUtf8().size());
    EXPECT_FALSE(ListSearch::TextFile::at(link)) << "a link is no text file of ours";
    EXPECT_FALSE(ListSearch::TextFile::at(folder.filePath(QStringLiteral("gone.txt"))));

    const QStringList queries{"größe", "GRÖSSE", "ärger",      "𝄞",       "e 𝄞 n",         "zqxjk", "€ end",
                              "ẞ",     "end ß",  "note zqxjk", "missing", "größe missing", "ße är"};
    const Haystack inMemory({QStringLiteral("Title"), text});
    for (const qsizetype stretch : {1, 2, 3, 5, 7, 1024}) {
        SCOPED_TRACE(stretch);
        RowSearch::Tuning tuning;
        tuning.inlineUnits = 0;
        tuning.stretchUnits = stretch;
        tuning.maxWorkers = 3;
        RowSearch search(tuning);
        const Haystack inFile({QStringLiteral("Title")}, file);
        const Haystack asLink({QStringLiteral("Title")}, ListSearch::TextFile{link, file->bytes});
        const Haystack gone({QStringLiteral("Title")}, ListSearch::TextFile{folder.filePath("gone.txt"), 9});
        search.setRows({inFile, asLink, gone});
        for (const QString& query : queries) {
            SCOPED_TRACE(qPrintable(query));
            search.setQuery(query);
            ASSERT_TRUE(settle(search));
            const bool expected = ListSearch::matches(inMemory, ListSearch::terms(query));
            EXPECT_EQ(search.admits(inFile), expected);
            EXPECT_EQ(ListSearch::matches(inFile, ListSearch::terms(query)), expected) << "matched on this thread";
            EXPECT_FALSE(search.admits(asLink));
            EXPECT_FALSE(search.admits(gone));
        }
        search.setQuery(u"title");
        ASSERT_TRUE(settle(search));
        EXPECT_TRUE(search.admits(gone)) << "the title is searched still";
    }
}

}  // namespace
