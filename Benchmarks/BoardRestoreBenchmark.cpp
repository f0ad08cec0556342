// Restoring the board at launch and the autosave poll, on the test desktop with
// real sticker windows.
//
// BM_RestoreToMapped/N: a board of N image stickers (320 × 200 PNGs with some
// noise, each its own asset) from restore() until every window is exposed;
// the counter "restored_ms" is the time until restore() returned,
// "per_sticker_ms" the mapped time over N. The growth from 50 to 500 should be about linear.
// BM_DecodeSequential/N is the reference of the same run: Qt decoding the same
// N images one after another on one thread.
//
// BM_SlicedRestoreToMapped/N: the restore the program runs at launch, in
// slices on the event loop, for boards of 50, 500 and 2,000 image stickers:
// "mapped_ms" until every window is exposed, "longest_turn_ms" the longest
// the event loop went without running a 5 ms tick (what a D-Bus call or the
// tray menu would have waited at most), "peak_mib" the process's peak memory
// (VmHWM, reset before each run), "most_x_waits_in_a_turn" the most replies
// of the X server the main thread waited for between two ticks and
// "x_waits_per_sticker" all of them over N (see XRoundTrips.h: unlike the
// times, these hardly depend on the machine's load). Its reference is
// BM_RestoreToMapped, the same board restored at once.
//
// BM_SlicedRestoreWithPins/N: the same restore while 20 notes are pinned
// from outside, 100 ms apart from its start, each then saved as at any other
// time, with the stickers not restored yet written as read:
// "mapped_ms" as above, "saves" the writes of board.json meanwhile,
// "longest_save_ms" the longest turn of the event loop that saved, and
// "longest_turn_ms" as above. Its reference is BM_SlicedRestoreToMapped/N of
// the same run (no pins, nothing written).
//
// With STIKTO_STALL_SAMPLES set, BM_SlicedRestoreToMapped also prints what the
// main thread was doing whenever the loop went 50 ms without a tick (see
// StallSampler.h).
//
// BM_PollUnchanged/N: one autosave poll (saveNow) with N live image stickers
// and nothing changed, the poll's steady state. Goal: at most 50 ms for 500.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "StallSampler.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "XRoundTrips.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace StiktoApp;

namespace {

QByteArray noisyPng(int seed)
{
    QImage image(320, 200, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    const QRgb base = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = (x / 40 + y / 25) % 3 == 0 ? qRgb(random.bounded(256), 90, 60) : base;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A board folder holding N image stickers, cascaded over the screen; made once per size.
struct BoardFolder {
    QTemporaryDir root;
    QString board = root.path() + QStringLiteral("/Board");
    QList<QByteArray> images;

    explicit BoardFolder(int count)
    {
        StickerBoardStore store(board);
        StickerBoardDocument document;
        for (int i = 0; i < count; ++i) {
            images.append(noisyPng(i));
            StickerBoardRecord record;
            record.kind = StickerBoardRecord::Kind::image;
            record.asset = store.storeAsset(images.last(), QStringLiteral("png"));
            record.title = QStringLiteral("image %1").arg(i);
            record.baseSize = StickerBoardRecord::Size{160, 100};
            record.frame = {double(40 + (i * 37) % 900), double(40 + (i * 23) % 500), 160, 100};
            document.stickers.append(record);
        }
        store.save(document);
    }
};

BoardFolder& folder(int count)
{
    static std::map<int, std::unique_ptr<BoardFolder>> folders;
    auto& made = folders[count];
    if (!made)
        made = std::make_unique<BoardFolder>(count);
    return *made;
}

struct Board {
    // The benchmark's own defaults (in memory) and clock, not the user's.
    Platform::UserDefaults defaults;
    Platform::SystemScheduler scheduler;
    NebrikShared::PinnedImageManager manager{NebrikShared::PinnedStickerEnvironment::standard(defaults, scheduler)};
    LockedPathSet paths;
    StickerBoardStore store;
    StickerBoardController controller;

    explicit Board(const QString& directory)
        : store(directory)
        , controller({manager, store, paths, scheduler, Platform::ScreenList::system(),
                      [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }})
    {}
    ~Board()
    {
        manager.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool allExposed() const
    {
        for (const auto& snapshot : manager.snapshots()) {
            auto* panel = static_cast<NebrikShared::PinnedImagePanel*>(manager.controller(snapshot.id)->window());
            if (!panel->windowHandle() || !panel->windowHandle()->isExposed())
                return false;
        }
        return true;
    }
};

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void BM_RestoreToMapped(benchmark::State& state)
{
    const int count = int(state.range(0));
    BoardFolder& board = folder(count);
    double restored = 0;
    double mapped = 0;
    for (auto _ : state) {
        settle(300);
        Board live(board.board);
        QElapsedTimer timer;
        timer.start();
        const int pinned = live.controller.restore();
        restored += double(timer.nsecsElapsed()) / 1e6;
        while (!live.allExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        mapped += double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (pinned != count) {
            state.SkipWithError("not every sticker was restored");
            break;
        }
    }
    state.counters["restored_ms"] = benchmark::Counter(restored, benchmark::Counter::kAvgIterations);
    state.counters["per_sticker_ms"] = benchmark::Counter(mapped / count, benchmark::Counter::kAvgIterations);
}

void BM_DecodeSequential(benchmark::State& state)
{
    const BoardFolder& board = folder(int(state.range(0)));
    for (auto _ : state)
        for (const QByteArray& png : board.images) {
            QImage image;
            image.loadFromData(png);
            benchmark::DoNotOptimize(image.constBits());
        }
}

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Sets the peak memory back to the memory in use now.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The callers of each X reply waited for in one turn, in order.
void printWaits(const std::vector<std::vector<void*>>& waits)
{
    std::fprintf(stderr, "the turn with the most X waits (%zu):\n", waits.size());
    for (const std::vector<void*>& stack : waits) {
        std::string line;
        int kept = 0;
        for (size_t i = 2; i < stack.size() && kept < 7; ++i) {
            const std::string function = StallSampling::StallSampler::functionName(stack[i]);
            if (function.rfind("??", 0) == 0 || function.rfind("std::", 0) == 0 || function.rfind("xcb_", 0) == 0)
                continue;
            line += (kept++ ? " < " : "") + function.substr(0, function.find('('));
        }
        std::fprintf(stderr, "  %s\n", line.c_str());
    }
}

void BM_SlicedRestoreToMapped(benchmark::State& state)
{
    const int count = int(state.range(0));
    BoardFolder& board = folder(count);
    double mapped = 0;
    double longestTurn = 0;
    double peak = 0;
    std::uint64_t mostTrips = 0;
    std::uint64_t allTrips = 0;
    for (auto _ : state) {
        settle(300);
        resetPeakMemory();
        Board live(board.board);
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer sinceTick;
        sinceTick.start();
        double longest = 0;
        std::optional<StallSampling::StallSampler> stalls;
        if (qEnvironmentVariableIsSet("STIKTO_STALL_SAMPLES"))
            stalls.emplace(50, 10);
        const bool keepStacks = qEnvironmentVariableIsSet("STIKTO_X_WAIT_STACKS");
        XRoundTrips::keepStacks(keepStacks);
        std::vector<std::vector<void*>> busiestTurn;
        const std::uint64_t tripsAtStart = XRoundTrips::ofThisThread();
        std::uint64_t tripsAtTick = tripsAtStart;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
            mostTrips = std::max(mostTrips, XRoundTrips::ofThisThread() - tripsAtTick);
            tripsAtTick = XRoundTrips::ofThisThread();
            if (keepStacks)
                if (std::vector<std::vector<void*>> turn = XRoundTrips::takeStacks(); turn.size() > busiestTurn.size())
                    busiestTurn = std::move(turn);
            if (stalls)
                stalls->beat();
        });
        tick.start(5);
        std::optional<int> pinned;
        live.controller.beginRestore([&](int n) { pinned = n; });
        while (!pinned || !live.allExposed())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        tick.stop();
        if (stalls) {
            stalls->stop();
            std::fprintf(stderr, "restore of %d stickers:\n", count);
            stalls->report(stderr);
        }
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        mostTrips = std::max(mostTrips, XRoundTrips::ofThisThread() - tripsAtTick);
        allTrips += XRoundTrips::ofThisThread() - tripsAtStart;
        XRoundTrips::keepStacks(false);
        if (keepStacks)
            printWaits(busiestTurn);
        mapped += elapsed;
        longestTurn = std::max(longestTurn, longest);
        peak = std::max(peak, double(statusKiB("VmHWM")) / 1024);
        state.SetIterationTime(elapsed / 1e3);
        if (pinned != count) {
            state.SkipWithError("not every sticker was restored");
            break;
        }
    }
    state.counters["mapped_ms"] = benchmark::Counter(mapped, benchmark::Counter::kAvgIterations);
    state.counters["per_sticker_ms"] = benchmark::Counter(mapped / count, benchmark::Counter::kAvgIterations);
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["peak_mib"] = peak;
    state.counters["most_x_waits_in_a_turn"] = double(mostTrips);
    state.counters["x_waits_per_sticker"] =
        benchmark::Counter(double(allTrips) / count, benchmark::Counter::kAvgIterations);
}

void BM_SlicedRestoreWithPins(benchmark::State& state)
{
    const int count = int(state.range(0));
    BoardFolder& board = folder(count);
    double mapped = 0;
    double longestTurn = 0;
    double longestSave = 0;
    double saves = 0;
    for (auto _ : state) {
        // The board of the folder, as it was before the last round's pins.
        const QString path = board.board + QStringLiteral("/board.json");
        QFile::remove(path + QStringLiteral(".kept"));
        QFile::copy(path, path + QStringLiteral(".kept"));
        settle(300);
        Board live(board.board);
        int savesNow = 0;
        live.controller.onSaved = [&] { ++savesNow; };
        QElapsedTimer timer;
        timer.start();
        QElapsedTimer sinceTick;
        sinceTick.start();
        double longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start(5);
        int pinned = 0;
        QTimer pins;
        QObject::connect(&pins, &QTimer::timeout, [&] {
            if (pinned == 20) {
                pins.stop();
                return;
            }
            NebrikShared::PinnedImageManager::PinOptions options;
            options.topLeft = QPointF(600, 600);
            live.manager.pin(NebrikShared::PinnedTextPayload{QStringLiteral("pin %1").arg(pinned++), QString(), false},
                             options);
        });
        pins.start(100);
        std::optional<int> restored;
        live.controller.beginRestore([&](int n) {
            restored = n;
            pins.stop();
        });
        int savesSeen = 0;
        while (!restored || !live.allExposed()) {
            const double before = double(timer.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // The turn of the event loop that saved.
            if (savesNow != savesSeen) {
                savesSeen = savesNow;
                longestSave = std::max(longestSave, double(timer.nsecsElapsed()) / 1e6 - before);
            }
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        tick.stop();
        pins.stop();
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        mapped += elapsed;
        saves += savesNow;
        longestTurn = std::max(longestTurn, longest);
        state.SetIterationTime(elapsed / 1e3);
        QFile::remove(path);
        QFile::rename(path + QStringLiteral(".kept"), path);
        if (restored != count) {
            state.SkipWithError("not every sticker was restored");
            break;
        }
    }
    state.counters["mapped_ms"] = benchmark::Counter(mapped, benchmark::Counter::kAvgIterations);
    state.counters["per_sticker_ms"] = benchmark::Counter(mapped / count, benchmark::Counter::kAvgIterations);
    state.counters["saves"] = benchmark::Counter(saves, benchmark::Counter::kAvgIterations);
    state.counters["longest_save_ms"] = longestSave;
    state.counters["longest_turn_ms"] = longestTurn;
}

void BM_PollUnchanged(benchmark::State& state)
{
    Board live(folder(int(state.range(0))).board);
    live.controller.restore();
    while (!live.allExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The first poll may write what the window manager changed; the ones after
    // it only compare.
    live.controller.saveNow();
    for (auto _ : state)
        live.controller.saveNow();
}

BENCHMARK(BM_DecodeSequential)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlicedRestoreToMapped)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_SlicedRestoreWithPins)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_RestoreToMapped)
    ->Arg(50)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_PollUnchanged)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
