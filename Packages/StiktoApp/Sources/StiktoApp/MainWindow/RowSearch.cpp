#include "StiktoApp/MainWindow/RowSearch.h"

#include "Platform/Concurrency/MainThread.h"

#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace StiktoApp {

using ListSearch::Haystack;

// One query's search of some haystacks, shared by the workers and the main
// thread. Its work is cut into units, one per stretch of a lowered part and
// term, taken in turn by whichever worker is free; a term found in a row spares
// its other stretches, a term missing from a row spares the row's other terms.
struct RowSearch::Scan {
    struct Unit {
        int row = 0;
        int term = 0;
        int part = 0;
        // Which stretch of the part, of how many: the last reaches the end of
        // the lowered part, which lowering may have made longer.
        qsizetype stretch = 0;
        qsizetype stretches = 0;
    };

    static inline std::atomic<int> alive = 0;
    Scan() { ++alive; }
    ~Scan() { --alive; }
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;

    quint64 generation = 0;
    QStringList terms;
    QList<Haystack> haystacks;
    qsizetype stretchUnits = 0;
    std::function<void(const QStringList&)> beforeStretch;
    QPointer<RowSearch> owner;

    std::vector<Unit> units;
    // By row * terms + term: found, and the units not done yet.
    std::unique_ptr<std::atomic<bool>[]> found;
    std::unique_ptr<std::atomic<qsizetype>[]> remaining;
    // By row: a term is missing.
    std::unique_ptr<std::atomic<bool>[]> missing;
    std::atomic<size_t> next = 0;
    std::atomic<int> workers = 0;
    std::atomic<bool> calledOff = false;

    void prepare()
    {
        const qsizetype termCount = terms.size();
        found = std::make_unique<std::atomic<bool>[]>(size_t(haystacks.size() * termCount));
        remaining = std::make_unique<std::atomic<qsizetype>[]>(size_t(haystacks.size() * termCount));
        missing = std::make_unique<std::atomic<bool>[]>(size_t(haystacks.size()));
        for (int row = 0; row < haystacks.size(); ++row) {
            const Haystack& haystack = haystacks[row];
            for (int term = 0; term < termCount; ++term) {
                qsizetype count = 0;
                for (int part = 0; part < haystack.partCount(); ++part) {
                    // The size before lowering gives the number of stretches.
                    const qsizetype size = haystack.partSize(part);
                    const qsizetype stretches = std::max<qsizetype>(1, (size + stretchUnits - 1) / stretchUnits);
                    for (qsizetype stretch = 0; stretch < stretches; ++stretch)
                        units.push_back({row, term, part, stretch, stretches});
                    count += stretches;
                }
                remaining[size_t(row * termCount + term)] = count;
                if (count == 0)
                    missing[size_t(row)] = true;
            }
        }
    }

    bool search(const Unit& unit) const
    {
        const Haystack& haystack = haystacks[unit.row];
        const QString& term = terms[unit.term];
        const qsizetype from = unit.stretch * stretchUnits;
        // A text left in its file: its stretches are its bytes.
        if (haystack.isFilePart(unit.part))
            return ListSearch::stretchContains(*haystack.file(), from, stretchUnits, unit.stretch + 1 == unit.stretches,
                                               term);
        const QString& text = haystack.loweredPart(unit.part);
        if (from >= text.size())
            return false;
        // A match that starts in the stretch may end after it.
        const qsizetype to = unit.stretch + 1 == unit.stretches
                                 ? text.size()
                                 : std::min(text.size(), from + stretchUnits + term.size() - 1);
        return ListSearch::contains(QStringView(text).sliced(from, to - from), term);
    }

    // A worker's turn: units until none is left or the query is no longer wanted.
    void work()
    {
        const size_t termCount = size_t(terms.size());
        while (!calledOff.load(std::memory_order_relaxed)) {
            const size_t index = next.fetch_add(1);
            if (index >= units.size())
                break;
            const Unit& unit = units[index];
            const size_t slot = size_t(unit.row) * termCount + size_t(unit.term);
            if (!missing[size_t(unit.row)] && !found[slot]) {
                if (beforeStretch)
                    beforeStretch(terms);
                if (search(unit))
                    found[slot] = true;
            }
            if (remaining[slot].fetch_sub(1) == 1 && !found[slot])
                missing[size_t(unit.row)] = true;
        }
    }

    // After the last worker: a row's answer, if its search came to one.
    std::optional<bool> answer(int row) const
    {
        if (missing[size_t(row)])
            return false;
        for (qsizetype term = 0; term < terms.size(); ++term)
            if (!found[size_t(row * terms.size() + term)])
                return std::nullopt;
        return true;
    }
};

RowSearch::RowSearch(QObject* parent) : RowSearch(Tuning(), parent) {}

RowSearch::RowSearch(Tuning tuning, QObject* parent) : QObject(parent), m_tuning(std::move(tuning))
{
    m_tuning.stretchUnits = std::max<qsizetype>(1, m_tuning.stretchUnits);
}

RowSearch::~RowSearch()
{
    callOff();
}

bool RowSearch::narrows(const QStringList& after, const QStringList& before)
{
    return std::all_of(before.cbegin(), before.cend(), [&](const QString& earlier) {
        return std::any_of(after.cbegin(), after.cend(),
                           [&](const QString& term) { return term.contains(earlier, Qt::CaseSensitive); });
    });
}

int RowSearch::scansAlive()
{
    return Scan::alive.load();
}

void RowSearch::setRows(const QList<Haystack>& haystacks)
{
    m_rows.clear();
    for (const Haystack& haystack : haystacks)
        m_rows.insert(haystack.identity(), haystack);
    const auto gone = [this](const auto& entry) { return !m_rows.contains(entry.key()); };
    m_answers.removeIf(gone);
    m_shownAnswers.removeIf(gone);
    for (auto& [terms, answers] : m_recent)
        answers.removeIf(gone);
    advance();
}

void RowSearch::setQuery(QStringView query)
{
    QStringList terms = ListSearch::terms(query);
    if (terms == m_terms)
        return;
    callOff();
    // What is known of a query taken back to (a deletion) holds still: a
    // haystack's identity changes with its text.
    if (!m_terms.isEmpty() && !m_answers.isEmpty()) {
        m_recent.removeIf([&](const auto& entry) { return entry.first == m_terms; });
        m_recent.prepend({m_terms, m_answers});
        if (m_recent.size() > recentQueries)
            m_recent.removeLast();
    }
    QHash<quint64, bool> known;
    for (const auto& [earlier, answers] : std::as_const(m_recent))
        if (earlier == terms)
            known = answers;
    // A row the newest or the shown query did not match is out of a query that
    // narrows it.
    const auto keepMisses = [&](const QStringList& before, const QHash<quint64, bool>& answers) {
        if (terms.isEmpty() || before.isEmpty() || !narrows(terms, before))
            return;
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            if (!it.value())
                known.insert(it.key(), false);
    };
    keepMisses(m_terms, m_answers);
    keepMisses(m_shownTerms, m_shownAnswers);
    m_terms = std::move(terms);
    m_answers = std::move(known);
    advance();
}

bool RowSearch::admits(const Haystack& haystack) const
{
    return m_shownTerms.isEmpty() || m_shownAnswers.value(haystack.identity(), false);
}

void RowSearch::advance()
{
    if (!m_terms.isEmpty()) {
        qsizetype budget = m_tuning.inlineUnits;
        QList<Haystack> searched;
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (m_answers.contains(it.key()) || m_inFlight.contains(it.key()))
                continue;
            const qsizetype size = it.value().size();
            // A file is read on workers only.
            if (size <= Haystack::workerThreshold && size <= budget && !it.value().file()) {
                budget -= size;
                m_answers.insert(it.key(), ListSearch::matches(it.value(), m_terms));
                ++m_lookedInto;
            } else {
                searched.append(it.value());
            }
        }
        if (!searched.isEmpty())
            start(searched);
    }
    if (m_inFlight.isEmpty()) {
        publish();
        runSettled();
    }
}

void RowSearch::whenSettled(std::function<void()> action)
{
    m_whenSettled.append(std::move(action));
    runSettled();
}

void RowSearch::runSettled()
{
    // One run at a time: an action that searches again, or asks for another,
    // leaves the rest to the loop below.
    if (m_runningSettled)
        return;
    m_runningSettled = true;
    while (isSettled() && !m_whenSettled.isEmpty()) {
        const std::function<void()> action = m_whenSettled.takeFirst();
        action();
    }
    m_runningSettled = false;
}

void RowSearch::start(const QList<Haystack>& haystacks)
{
    auto scan = std::make_shared<Scan>();
    scan->generation = m_generation;
    scan->terms = m_terms;
    scan->haystacks = haystacks;
    scan->stretchUnits = m_tuning.stretchUnits;
    scan->beforeStretch = m_tuning.beforeStretch;
    scan->owner = this;
    scan->prepare();
    for (const Haystack& haystack : haystacks)
        m_inFlight.insert(haystack.identity());
    m_lookedInto += haystacks.size();
    m_scans.append(scan);
    // Half the cores: the rest are left to the main thread and the display
    // server, which draw what the person types meanwhile, and a long text's
    // search is bound by memory more than by cores.
    const int most = m_tuning.maxWorkers > 0 ? m_tuning.maxWorkers
                                             : std::max(1, QThreadPool::globalInstance()->maxThreadCount() / 2);
    const int workers = int(std::clamp<size_t>(size_t(most), 1, std::max<size_t>(1, scan->units.size())));
    scan->workers = workers;
    const auto work = [scan] {
        scan->work();
        if (scan->workers.fetch_sub(1) == 1)
            Platform::MainThread::post([scan] {
                if (scan->owner)
                    scan->owner->finished(scan);
            });
    };
    // The first worker wakes the others: each wake is a system call the main
    // thread is spared.
    QThreadPool::globalInstance()->start([work, workers] {
        for (int i = 1; i < workers; ++i)
            QThreadPool::globalInstance()->start(work);
        work();
    });
}

void RowSearch::finished(const std::shared_ptr<Scan>& scan)
{
    // An older query's answer never shows.
    if (scan->generation != m_generation)
        return;
    m_scans.removeOne(scan);
    for (int row = 0; row < scan->haystacks.size(); ++row) {
        const quint64 identity = scan->haystacks[row].identity();
        m_inFlight.remove(identity);
        if (const std::optional<bool> answer = scan->answer(row); answer && m_rows.contains(identity))
            m_answers.insert(identity, *answer);
    }
    advance();
}

void RowSearch::callOff()
{
    for (const std::shared_ptr<Scan>& scan : std::as_const(m_scans))
        scan->calledOff = true;
    m_scans.clear();
    m_inFlight.clear();
    ++m_generation;
}

void RowSearch::publish()
{
    if (m_shownTerms == m_terms && m_shownAnswers == m_answers)
        return;
    m_shownTerms = m_terms;
    m_shownAnswers = m_answers;
    Q_EMIT answerChanged();
}

}  // namespace StiktoApp
