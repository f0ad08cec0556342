#pragma once
// A list's search that keeps the window answering: the list hands it the
// haystacks of its rows and each query typed, and asks which rows to show.
//
// The newest query wins. A search under way for an older query is called off
// and its answer, should one still come, is dropped; until the newest query's
// answer is whole, the list goes on showing the last whole answer, never a mix
// of two. A query without terms shows every row at once.
//
// Rows of little text are matched at once, on the main thread, up to
// `Tuning::inlineUnits` between them; the rest are searched on workers of the
// global thread pool, a long text in stretches of `Tuning::stretchUnits` that
// several workers share and that a newer query stops between. When each term
// of the query before is held in a term of the new one (typing on), a row
// the one before did not match cannot match, and only the others are looked
// into; after any other change (a deletion, or a letter whose lowering changes
// what came before it) every row is, but for what the last queries found
// (taking a letter back returns to an answer known a moment ago). Rows that
// come while a search is under way are searched too before the answer shows;
// rows that go are forgotten. A text left in its file (ListSearch::TextFile)
// is read from it on workers only, in stretches of as many bytes.
//
// What acts on the rows the answer holds (a key that picks the first row, or
// moves through them) waits for the newest query's answer: see whenSettled.
//
// Matching follows ListSearch::matches to the letter. Main thread only; the
// workers hand their answers back through its event loop.
#include "StiktoApp/MainWindow/ListSearch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <utility>

namespace StiktoApp {

class RowSearch final : public QObject {
    Q_OBJECT
public:
    struct Tuning {
        // UTF-16 units matched on the main thread at most per change; a
        // haystack lowered on a worker (ListSearch::Haystack::workerThreshold)
        // never is.
        qsizetype inlineUnits = 256 * 1024;
        // UTF-16 units a worker searches before it looks whether its query is
        // still wanted.
        qsizetype stretchUnits = 1024 * 1024;
        // Workers one search takes at most; 0 for half the pool's.
        int maxWorkers = 0;
        // Called on a worker before each stretch, with the query's terms (tests
        // hold a search there).
        std::function<void(const QStringList& terms)> beforeStretch;
    };

    explicit RowSearch(QObject* parent = nullptr);
    explicit RowSearch(Tuning tuning, QObject* parent = nullptr);
    ~RowSearch() override;

    // Every row's haystack, in any order; rows may share one.
    void setRows(const QList<ListSearch::Haystack>& haystacks);
    void setQuery(QStringView query);

    // Whether the answer shown admits a row of this haystack: any row when its
    // query has no terms.
    bool admits(const ListSearch::Haystack& haystack) const;
    // The terms of the query the shown answer is for.
    const QStringList& shownTerms() const { return m_shownTerms; }
    // Whether the shown answer is the newest query's, for every row.
    bool isSettled() const { return m_inFlight.isEmpty() && m_shownTerms == m_terms; }
    // Runs the action once the shown answer is the newest query's: at once
    // when it is and nothing waits before it, else when that answer comes in
    // (a query typed meanwhile is waited for too), in the order asked. Dropped
    // with the search.
    void whenSettled(std::function<void()> action);
    // Haystacks matched, at once or on workers, since the search was made.
    qsizetype haystacksLookedInto() const { return m_lookedInto; }

    // Whether a row that `before` did not match cannot match `after`: each term
    // of `before` is held in one of `after`.
    static bool narrows(const QStringList& after, const QStringList& before);
    // Searches begun and not yet wholly gone, their answers handed back or
    // dropped (for tests).
    static int scansAlive();

Q_SIGNALS:
    // The answer shown changed.
    void answerChanged();

private:
    struct Scan;

    void advance();
    void start(const QList<ListSearch::Haystack>& haystacks);
    void finished(const std::shared_ptr<Scan>& scan);
    void callOff();
    void publish();
    void runSettled();

    Tuning m_tuning;
    QHash<quint64, ListSearch::Haystack> m_rows;
    // The newest query's terms and what is known of them, by haystack identity.
    QStringList m_terms;
    QHash<quint64, bool> m_answers;
    QSet<quint64> m_inFlight;
    // What the last queries before the newest found, newest first.
    static constexpr qsizetype recentQueries = 16;
    QList<std::pair<QStringList, QHash<quint64, bool>>> m_recent;
    QList<std::shared_ptr<Scan>> m_scans;
    quint64 m_generation = 0;
    QStringList m_shownTerms;
    QHash<quint64, bool> m_shownAnswers;
    qsizetype m_lookedInto = 0;
    QList<std::function<void()>> m_whenSettled;
    bool m_runningSettled = false;
};

}  // namespace StiktoApp
