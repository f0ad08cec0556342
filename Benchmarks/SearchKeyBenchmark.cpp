// What a key typed in the main window's search costs, whole: the shown window
// (controller, widgets, lists) over a board of 40 hidden notes, keys posted to
// the search field one after another, each timed from the field's change to
// the first paint of the window once the list holds the newest query's
// answer. The keys type "zebra", take it back to "z", then type "zo" and take
// it back: "z" is found early in every note, "ze" only at the end of four and
// "zo" in none, so "ze" and "zo" read 36 and 40 notes to their end, "zeb" to
// "zebra" the four that are left, and the deletions return to answers the
// window found a moment ago.
//
// BM_SearchKey/43: 40 notes of 1.08 million characters (43 MB), with capitals
// and umlauts that lower through ICU. BM_SearchKey/400: 40 notes of 10
// million (400 MB), lower-case ASCII. Goals: the median key under 50 ms with
// 43 MB, under 250 ms with 400 MB; the main thread never held over 16 ms.
// Reported, over all iterations:
//   (time)              the median key
//   slowest_key_ms      the slowest key
//   reading_every_note_ms  the median of "ze" and "zo"
//   longest_hold_ms     the longest the event loop went without running a
//                       1 ms tick while the keys were typed
//   hold_less_cpu_wait_ms  the longest such wait less the time the main
//                       thread waited for a CPU in it (a loaded machine's
//                       share, whatever the program does)
//   stalled_samples     stack samples StallSampler took of the main thread
//                       held over 16 ms (printed with STIKTO_STALL_SAMPLES=1)
//   reference_ms        the median key with an empty board, the same keys in
//                       the same iterations
//   reference_hold_ms   the longest hold then
//   reference_less_cpu_wait_ms  and less the waits for a CPU
//   rows_alone_ms, rows_alone_hold_ms, rows_alone_less_cpu_wait_ms
//                       the same with 40 notes of one line: the list's own
//                       work as its rows come and go, without long texts
#include "MainWindowSources.h"
#include "StallSampler.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/MainWindowWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace StiktoApp;
using namespace NebrikShared;

namespace {

constexpr int noteCount = 40;

// Notes of `size` characters each; with capitals and umlauts when `mixed`.
QStringList makeNotes(qsizetype size, bool mixed)
{
    const QString line = mixed ? QStringLiteral("The quick brown Fox jumps over the lazy Dog, Grüße aus Köln 0123\n")
                               : QStringLiteral("the quick brown fox jumps over the lazy dog, 0123456789\n");
    QStringList notes;
    for (int i = 0; i < noteCount; ++i) {
        QString note = line.repeated(std::max<qsizetype>(1, size / line.size()));
        if (i % 10 == 3)
            note += mixed ? QStringLiteral("Zebra crossing") : QStringLiteral("zebra crossing");
        notes << note;
    }
    return notes;
}

// A board and the main window over it, opened afresh for every round of
// keys: a window remembers what its last queries found.
struct Desk : MainWindowSources {
    std::unique_ptr<StiktoMainWindow> window;
    MainWindowWidget* widget = nullptr;
    QLineEdit* search = nullptr;

    explicit Desk(const QStringList& notes)
    {
        openHistory();
        for (const QString& note : notes) {
            PinnedImageManager::PinOptions options;
            options.startsHidden = true;
            manager.pin(PinnedTextPayload{note, QString(), false}, options);
        }
    }
    void open()
    {
        window.reset();
        window = std::make_unique<StiktoMainWindow>(
            manager, *history, store, groups, MainWindowActions{},
            [this](StiktoMainWindow& controller) {
                auto made = std::make_unique<MainWindowWidget>(controller);
                widget = made.get();
                return made;
            },
            [] { return nullptr; }, scheduler, localization, Platform::ScreenList::system());
        window->show();
        search = widget->findChild<QLineEdit*>(QStringLiteral("search"));
        search->setFocus();
        // The person types a moment after the window opens: the long texts
        // are lowered by then, and the window is drawn.
        const QList<StickerListRow>& rows = window->desktop().rows();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 200 || !std::all_of(rows.cbegin(), rows.cend(), [](const StickerListRow& row) {
                   return row.haystack.size() <= ListSearch::Haystack::workerThreshold || row.haystack.isLowered();
               }))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
};

// How long the calling thread has waited for a CPU so far (the kernel's
// schedstat), in ms.
double cpuWaitMs()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(1).toDouble() / 1e6;
}

// The event loop's longest wait for a 1 ms tick, beating a stall sampler; and
// the same less the time the main thread waited for a CPU meanwhile, which a
// loaded machine adds whatever the program does.
struct HoldWatch {
    StallSampling::StallSampler* sampler = nullptr;
    QElapsedTimer sinceTick;
    double cpuWaitAtTick = 0;
    double longest = 0;
    double longestLessCpuWait = 0;
    QTimer tick;

    HoldWatch()
    {
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [this] { beat(); });
    }
    void beat()
    {
        const double gap = double(sinceTick.nsecsElapsed()) / 1e6;
        const double cpuWait = cpuWaitMs();
        longest = std::max(longest, gap);
        longestLessCpuWait = std::max(longestLessCpuWait, gap - (cpuWait - cpuWaitAtTick));
        cpuWaitAtTick = cpuWait;
        sinceTick.restart();
        if (sampler)
            sampler->beat();
    }
    void start()
    {
        longest = 0;
        longestLessCpuWait = 0;
        cpuWaitAtTick = cpuWaitMs();
        sinceTick.start();
        if (sampler)
            sampler->beat();
        tick.start(1);
    }
    void stop()
    {
        tick.stop();
        beat();
    }
};

// Paints of the desk's window and its children, timed.
class PaintClock final : public QObject {
public:
    explicit PaintClock(const QElapsedTimer& clock) : m_clock(clock) {}
    QWidget* window = nullptr;
    qint64 lastPaint = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window)
            lastPaint = m_clock.nsecsElapsed();
        return false;
    }

private:
    const QElapsedTimer& m_clock;
};

// The keys typed: "zebra", four deletions, "o" and a deletion; and whether the
// key reads every note to its end ("ze", "zo").
struct Key {
    int key;
    QString text;
    bool readsEveryNote = false;
};
const QList<Key>& keys()
{
    static const QList<Key> typed{
        {Qt::Key_Z, "z"},        {Qt::Key_E, "e", true},  {Qt::Key_B, "b"},        {Qt::Key_R, "r"},
        {Qt::Key_A, "a"},        {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""}, {Qt::Key_Backspace, ""},
        {Qt::Key_Backspace, ""}, {Qt::Key_O, "o", true},  {Qt::Key_Backspace, ""},
    };
    return typed;
}

// Types the keys into the desk's search; each key's time in ms.
QList<double> typeKeys(Desk& desk, HoldWatch& holds)
{
    desk.search->clear();
    desk.window->setQuery(QString());
    QElapsedTimer clock;
    clock.start();
    PaintClock paints(clock);
    paints.window = desk.widget;
    qApp->installEventFilter(&paints);
    StickerListModel& list = desk.window->desktop();
    QString expected;
    qint64 settledAt = -1;
    const auto noteSettled = [&] {
        if (settledAt < 0 && list.query() == expected && list.isSearchSettled())
            settledAt = clock.nsecsElapsed();
    };
    const QMetaObject::Connection answered =
        QObject::connect(&list, &StickerListModel::searchAnswerChanged, noteSettled);
    const QMetaObject::Connection queried = QObject::connect(&list, &StickerListModel::queryChanged, noteSettled);
    QList<double> times;
    holds.start();
    for (const auto& [key, text, readsEveryNote] : keys()) {
        expected = text.isEmpty() ? expected.chopped(1) : expected + text;
        settledAt = -1;
        const qint64 start = clock.nsecsElapsed();
        QCoreApplication::postEvent(desk.search, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(desk.search, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        while (settledAt < 0 || paints.lastPaint < settledAt) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            noteSettled();
            if (clock.nsecsElapsed() - start > qint64(60) * 1000 * 1000 * 1000)
                break;
        }
        times.append(double(paints.lastPaint - start) / 1e6);
        // Between keys, as a person types.
        const qint64 pause = clock.nsecsElapsed();
        while (clock.nsecsElapsed() - pause < 20 * 1000 * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    holds.stop();
    QObject::disconnect(answered);
    QObject::disconnect(queried);
    qApp->removeEventFilter(&paints);
    return times;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_SearchKey(benchmark::State& state)
{
    const qsizetype megabytes = state.range(0);
    Desk empty({});
    Desk rowsAlone(makeNotes(1, megabytes < 100));
    Desk full(makeNotes(megabytes * 1000 * 1000 / noteCount, megabytes < 100));
    const bool printStalls = qEnvironmentVariableIsSet("STIKTO_STALL_SAMPLES");
    QList<double> keyTimes;
    QList<double> readingEveryNote;
    QList<double> referenceTimes;
    QList<double> rowsTimes;
    double longestHold = 0;
    double rowsHold = 0;
    double rowsOwnHold = 0;
    double ownHold = 0;
    double referenceHold = 0;
    double referenceOwnHold = 0;
    int stalled = 0;
    for (auto _ : state) {
        empty.open();
        rowsAlone.open();
        full.open();
        HoldWatch referenceWatch;
        referenceTimes += typeKeys(empty, referenceWatch);
        referenceHold = std::max(referenceHold, referenceWatch.longest);
        referenceOwnHold = std::max(referenceOwnHold, referenceWatch.longestLessCpuWait);

        HoldWatch rowsWatch;
        rowsTimes += typeKeys(rowsAlone, rowsWatch);
        rowsHold = std::max(rowsHold, rowsWatch.longest);
        rowsOwnHold = std::max(rowsOwnHold, rowsWatch.longestLessCpuWait);

        StallSampling::StallSampler sampler(16, 2);
        HoldWatch watch;
        watch.sampler = &sampler;
        const QList<double> times = typeKeys(full, watch);
        sampler.stop();
        stalled += sampler.samples();
        if (printStalls && sampler.samples() > 0)
            sampler.report(stderr, 30);
        keyTimes += times;
        for (qsizetype i = 0; i < times.size(); ++i)
            if (keys()[i].readsEveryNote)
                readingEveryNote.append(times[i]);
        longestHold = std::max(longestHold, watch.longest);
        ownHold = std::max(ownHold, watch.longestLessCpuWait);
        state.SetIterationTime(median(times) / 1e3);
    }
    if (!full.widget->findChild<QListView*>(QStringLiteral("stickerList"))->isVisible())
        state.SkipWithError("the list shows no rows");
    state.counters["median_key_ms"] = median(keyTimes);
    state.counters["slowest_key_ms"] = *std::max_element(keyTimes.cbegin(), keyTimes.cend());
    state.counters["reading_every_note_ms"] = median(readingEveryNote);
    state.counters["longest_hold_ms"] = longestHold;
    state.counters["hold_less_cpu_wait_ms"] = ownHold;
    state.counters["stalled_samples"] = stalled;
    state.counters["reference_ms"] = median(referenceTimes);
    state.counters["reference_hold_ms"] = referenceHold;
    state.counters["reference_less_cpu_wait_ms"] = referenceOwnHold;
    state.counters["rows_alone_ms"] = median(rowsTimes);
    state.counters["rows_alone_hold_ms"] = rowsHold;
    state.counters["rows_alone_less_cpu_wait_ms"] = rowsOwnHold;
}

}  // namespace

BENCHMARK(BM_SearchKey)->Arg(43)->Arg(400)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
