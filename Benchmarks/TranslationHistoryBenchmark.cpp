// The history tab of the translation settings with 2,000 past translations:
// - one keystroke of the search: the list filtered again and the rows in view
//   laid out and drawn (goal: at most 8 ms);
// - the tab's first show: the entries read from the store's list, the view
//   built, and its first frame drawn (goal: at most 150 ms).
//
// Needs a display: scripts/bench runs it on the test desktop.
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationHistoryView.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace NebrikShared;

namespace {

QList<NebrikCore::TranslationHistoryEntry> entries2000()
{
    static const QList<NebrikCore::TranslationHistoryEntry> list = [] {
        QList<NebrikCore::TranslationHistoryEntry> out;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QStringList words{"gato", "perro", "casa", "árbol", "mañana", "ciudad", "canción", "ventana"};
        for (int n = 0; n < 2000; ++n) {
            const QString word = words.at(n % words.size());
            out.append({QStringLiteral("E%1").arg(n),
                        QStringLiteral("La frase número %1 habla de %2 y de otras cosas que pasan en la %3.")
                            .arg(n)
                            .arg(word, words.at((n / 3) % words.size())),
                        QStringLiteral("Sentence number %1 is about a %2 and other things.").arg(n).arg(word),
                        QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("Apertium"), now.addSecs(-60 * n),
                        n % 4 == 0});
        }
        return out;
    }();
    return list;
}

TranslationHistoryServices services()
{
    TranslationHistoryServices s;
    s.entries = [](qint64) { return entries2000(); };
    return s;
}

void BM_HistorySearchKeystroke(benchmark::State& state)
{
    LocalizationManager::shared().apply(AppLanguage::en);
    TranslationHistoryView view(services(), Platform::Scheduler::shared());
    view.resize(640, 600);
    view.show();
    QCoreApplication::processEvents();
    const QStringList typed{"g", "ga", "gat", "gato", "gat", "ga", "g", ""};
    int step = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        view.model().setQuery(typed.at(step++ % typed.size()));
        view.list()->viewport()->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_HistorySearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(80);

void BM_HistoryFirstShow(benchmark::State& state)
{
    LocalizationManager::shared().apply(AppLanguage::en);
    entries2000();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TranslationHistoryView view(services(), Platform::Scheduler::shared());
        view.resize(640, 600);
        view.show();
        view.repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        view.hide();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_HistoryFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
