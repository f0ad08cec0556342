// The main window's models with 500 live stickers (real sticker windows) and a
// pin history of 1,000 entries.
//
// BM_MainWindowOpen: what showing the window asks of the models: the list
// models and the window model made, every list refreshed (groups, stickers,
// history, favourites), the history's day sections and the title line read.
// Goal: at most 200 ms (the widgets come on top of this). Its counter
// "reference_ms" is, in the same iterations, the bare reading of the sources:
// the manager's snapshots, the history newest first and the group rows.
//
// BM_MainWindowRefreshUnchanged: a refresh of every list and the title when
// nothing changed, as after a change elsewhere or at each second's tick (which
// refreshes only groups, stickers and title). Goal: at most 2 ms. Its
// "reference_ms" is the manager's snapshots alone, which the sticker list
// cannot do without; "groups_ms", "stickers_ms" and "history_title_ms" split
// the time among the group rows, the sticker list, and the two history lists
// with the title.
//
// BM_HistoryRowsRebuild: building the 1,000 history rows once, the work an
// unchanged refresh no longer does.
//
// BM_MainWindowShow: the window as the person first opens it: the controller
// with its models, the widgets (toolbar, sidebar, the three panes), every list
// refreshed and drawn into its view, the window shown and painted once.
// Goal: at most 200 ms.
#include "MainWindowSources.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "StiktoApp/History/PinHistoryKey.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "StiktoApp/MainWindow/RowThumbnail.h"
#include "StiktoApp/MainWindow/StickerListModel.h"
#include "StiktoApp/MainWindow/StiktoMainModel.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/MainWindowWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

using namespace StiktoApp;
using namespace NebrikShared;

namespace {

constexpr int liveStickers = 500;
constexpr int historyEntries = 1000;

// A history.json of entries of every common kind, pinned over the last 60 days.
void writeHistory(const QString& path)
{
    PinHistory history;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < historyEntries; ++i) {
        StickerBoardRecord record;
        record.frame = {double(20 + i % 700), double(20 + i % 500), 200, 120};
        switch (i % 5) {
        case 0:
        case 1:
            record.kind = StickerBoardRecord::Kind::text;
            record.text = QStringLiteral("Note %1\nsecond line of %1\nthird line\nfourth line").arg(i);
            break;
        case 2:
            record.kind = StickerBoardRecord::Kind::link;
            record.url = QStringLiteral("https://example.com/articles/%1?ref=list").arg(i);
            break;
        case 3:
            record.kind = StickerBoardRecord::Kind::color;
            record.text = QStringLiteral("brand: #%1\n#336699").arg(i % 0xFFFFFF, 6, 16, QLatin1Char('0'));
            break;
        default:
            record.kind = StickerBoardRecord::Kind::file;
            record.path = QStringLiteral("/nonexistent/stikto-bench/file-%1.bin").arg(i);
            break;
        }
        PinHistoryEntry entry;
        entry.id = QUuid::createUuid();
        entry.key = PinHistoryKey::key(record).value_or(QString::number(i));
        entry.record = record;
        entry.lastPinnedAt = now.addSecs(-qint64(i) * 5000);
        entry.firstPinnedAt = entry.lastPinnedAt;
        entry.closedAt = entry.lastPinnedAt.addSecs(60);
        entry.favorite = i % 10 == 0;
        history.entries.append(entry);
    }
    PinHistoryStore(path).save(history);
}

PinnedContentPayload payload(int i)
{
    switch (i % 4) {
    case 0: return PinnedTextPayload{QStringLiteral("Sticker %1\nwith a second line").arg(i), QString(), false};
    // Files rather than links: a link sticker loads its page, which is no concern here.
    case 1: return PinnedFilePayload{QStringLiteral("/nonexistent/stikto-bench/live-%1.pdf").arg(i)};
    case 2: return PinnedColorPayload{{PinnedColor(0.2, 0.4, double(i % 100) / 100, 1, QStringLiteral("c%1").arg(i))}};
    default: {
        PinnedImagePayload image;
        image.image = QImage(64, 48, QImage::Format_RGB32);
        image.image.fill(QColor(30, 90, i % 255));
        image.title = QStringLiteral("Image %1").arg(i);
        return image;
    }
    }
}

// The application's sources of the main window, made once.
struct Sources : MainWindowSources {
    Sources()
    {
        writeHistory(historyFile());
        openHistory();
        for (int i = 0; i < liveStickers; ++i) {
            PinnedImageManager::PinOptions options;
            options.topLeft = QPointF(40 + (i * 37) % 900, 700 - (i * 23) % 500);
            manager.pin(payload(i), options);
        }
        QList<QUuid> ids;
        for (const PinnedStickerSnapshot& snapshot : manager.snapshots())
            ids.append(snapshot.id);
        for (int g = 0; g < 5; ++g)
            groups.create(QStringLiteral("Group %1").arg(g + 1), ids.mid(g * 60, 60));
        QCoreApplication::processEvents();
    }
};

// Left for the end of the process: its sticker windows must not outlive the application.
Sources& sources()
{
    static Sources* made = new Sources;
    return *made;
}

// The lists and the window model, as the window makes them.
struct Models {
    StickerListModel desktop;
    PinHistoryModel history;
    PinHistoryModel favorites;
    StiktoMainModel model;

    explicit Models(Sources& s)
        : desktop(
              s.manager, [](const QUuid&) {}, s.localization, Platform::ScreenList::system(), RowThumbnails::standard())
        , history(*s.history, s.store, false, s.scheduler, s.localization)
        , favorites(*s.history, s.store, true, s.scheduler, s.localization)
        , model(desktop, history, favorites, s.groups)
    {
        desktop.membership = [&s](const QUuid& id) { return s.groups.groupID(id); };
    }
    void refreshAll(Sources& s)
    {
        s.groups.refresh();
        desktop.refresh();
        history.refresh();
        favorites.refresh();
        benchmark::DoNotOptimize(model.windowTitle());
    }
};

double readSources(Sources& s)
{
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(s.manager.snapshots());
    benchmark::DoNotOptimize(s.history->history().newestFirst());
    s.groups.refresh();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_MainWindowOpen(benchmark::State& state)
{
    Sources& s = sources();
    double reference = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            Models models(s);
            models.refreshAll(s);
            benchmark::DoNotOptimize(models.history.days());
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            state.PauseTiming();
        }
        reference += readSources(s);
        // Thumbnails of the file rows arrive for models that are gone.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["reference_ms"] = benchmark::Counter(reference, benchmark::Counter::kAvgIterations);
}

void BM_MainWindowRefreshUnchanged(benchmark::State& state)
{
    Sources& s = sources();
    Models models(s);
    models.refreshAll(s);
    QCoreApplication::processEvents();
    double reference = 0;
    double groups = 0;
    double stickers = 0;
    double lists = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        s.groups.refresh();
        const qint64 afterGroups = timer.nsecsElapsed();
        models.desktop.refresh();
        const qint64 afterStickers = timer.nsecsElapsed();
        models.history.refresh();
        models.favorites.refresh();
        benchmark::DoNotOptimize(models.model.windowTitle());
        const qint64 afterLists = timer.nsecsElapsed();
        state.PauseTiming();
        groups += double(afterGroups) / 1e6;
        stickers += double(afterStickers - afterGroups) / 1e6;
        lists += double(afterLists - afterStickers) / 1e6;
        timer.restart();
        benchmark::DoNotOptimize(s.manager.snapshots());
        reference += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const auto average = [](double total) { return benchmark::Counter(total, benchmark::Counter::kAvgIterations); };
    state.counters["reference_ms"] = average(reference);
    state.counters["groups_ms"] = average(groups);
    state.counters["stickers_ms"] = average(stickers);
    state.counters["history_title_ms"] = average(lists);
}

void BM_HistoryRowsRebuild(benchmark::State& state)
{
    Sources& s = sources();
    PinHistoryModel::Environment quiet;
    quiet.thumbnails = {};
    for (auto _ : state) {
        PinHistoryModel list(*s.history, s.store, false, s.scheduler, s.localization, quiet);
        list.refresh();
        benchmark::DoNotOptimize(list.rows().size());
    }
}

void BM_MainWindowShow(benchmark::State& state)
{
    Sources& s = sources();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            MainWindowWidget* shown = nullptr;
            StiktoMainWindow window(
                s.manager, *s.history, s.store, s.groups, MainWindowActions{},
                [&shown](StiktoMainWindow& controller) {
                    auto widget = std::make_unique<MainWindowWidget>(controller);
                    shown = widget.get();
                    return widget;
                },
                [] { return nullptr; }, s.scheduler, s.localization, Platform::ScreenList::system());
            window.show();
            shown->repaint();
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            state.PauseTiming();
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_MainWindowOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_MainWindowRefreshUnchanged)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HistoryRowsRebuild)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MainWindowShow)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

}  // namespace
