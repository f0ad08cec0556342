// Restoring a board whose one note is a text file of 200 MB (NUL characters,
// as a sparse file gives them), on the test desktop: the board, the pin
// history and the main window's sticker and history lists as a launch connects
// them (BoardServices), each list made again whenever the interface is asked
// to refresh, as the shown main window does.
//
// BM_LongNoteRestore: from launch() until the restore has finished and the
// note's window is exposed ("restored_ms"); "longest_turn_ms" is the longest
// the event loop went without running a 5 ms tick (what a D-Bus call or the
// tray menu would have waited at most) from launch until a second after the
// restore, and "peak_growth_mib" how far the process's peak memory rose
// above what it held before launch().
//
// BM_LongNoteReadAndDecode is its reference in the same run: the same file
// read whole and decoded from UTF-8 on one thread, the least any program
// showing the note does. The restore does more on its worker (it names the
// text by its digest), so its time is a small multiple of this; the longest
// turn should be a small fraction of it.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "StiktoApp/MainWindow/RowThumbnail.h"
#include "StiktoApp/MainWindow/StickerListModel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

using namespace StiktoApp;

namespace {

constexpr qint64 noteBytes = qint64(200) * 1000 * 1000;

// A board folder naming one note of noteBytes NUL characters, its file named
// by its digest as the board names its texts; made once.
struct LongNoteFolder {
    QTemporaryDir root;
    QString board = root.path() + QStringLiteral("/Board");
    QString notePath;
    QByteArray boardJson;

    LongNoteFolder()
    {
        QDir().mkpath(board + QStringLiteral("/assets"));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const QByteArray zeros(1 << 20, '\0');
        for (qint64 done = 0; done < noteBytes; done += zeros.size())
            hash.addData(QByteArrayView(zeros).first(qsizetype(std::min<qint64>(zeros.size(), noteBytes - done))));
        const QByteArray name = hash.result().toHex().left(32) + ".txt";
        notePath = board + QStringLiteral("/assets/") + QString::fromLatin1(name);
        QFile note(notePath);
        // Sparse: it costs no disk.
        if (note.open(QIODevice::WriteOnly))
            note.resize(noteBytes);
        boardJson = R"({"version": 1, "stickers": [{"kind": "text", "textAsset": ")" + name +
                    R"(", "frame": {"x": 300, "y": 500, "width": 260, "height": 160}, "opacity": 1}]})";
    }
    // board.json as the last run left it, no history yet.
    void reset() const
    {
        QFile::remove(board + QStringLiteral("/history.json"));
        QFile file(board + QStringLiteral("/board.json"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(boardJson);
    }
};

LongNoteFolder& folder()
{
    static LongNoteFolder made;
    return made;
}

void BM_LongNoteRestore(benchmark::State& state)
{
    LongNoteFolder& note = folder();
    double restored = 0;
    double longestTurn = 0;
    double peak = 0;
    const auto statusMiB = [](const QByteArray& field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith(QByteArray(field + ':')))
                    return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        return 0.0;
    };
    for (auto _ : state) {
        note.reset();
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const double before = statusMiB("VmRSS");
        Platform::UserDefaults defaults;
        Platform::SystemScheduler scheduler;
        NebrikShared::LocalizationManager localization;
        NebrikShared::PinnedImageManager manager{NebrikShared::PinnedStickerEnvironment::standard(defaults, scheduler)};
        std::optional<int> pinned;
        {
            BoardServices services({manager, scheduler, Platform::ScreenList::system(),
                                    [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); },
                                    [] { return StiktoPreferences(); }, note.board, [](const QString&) {}});
            StickerListModel stickers(
                manager, [](const QUuid&) {}, localization, Platform::ScreenList::system(), RowThumbnails::standard());
            // The history is made by launch().
            std::optional<PinHistoryModel> history;
            services.onInterfaceChanged = [&] {
                stickers.refresh();
                if (history)
                    history->refresh();
            };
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
            if (!services.launch()) {
                state.SkipWithError("the board folder is locked");
                break;
            }
            history.emplace(services.history(), services.store(), false, scheduler, localization);
            const auto exposed = [&] {
                const QList<NebrikShared::PinnedStickerSnapshot> snapshots = manager.snapshots();
                if (snapshots.isEmpty())
                    return false;
                const auto* panel =
                    static_cast<NebrikShared::PinnedImagePanel*>(manager.controller(snapshots.first().id)->window());
                return panel && panel->windowHandle() && panel->windowHandle()->isExposed();
            };
            while ((services.board().isRestoring() || !exposed()) && timer.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            // The first second after it: the lists and the history catch up.
            QElapsedTimer after;
            after.start();
            while (after.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            tick.stop();
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            pinned = int(manager.snapshots().size());
            restored += elapsed;
            longestTurn = std::max(longestTurn, longest);
            state.SetIterationTime(elapsed / 1e3);
            services.onInterfaceChanged = nullptr;
            services.terminate();
        }
        manager.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        peak = std::max(peak, statusMiB("VmHWM") - before);
        if (pinned != 1) {
            state.SkipWithError("the note was not restored");
            break;
        }
    }
    state.counters["restored_ms"] = benchmark::Counter(restored, benchmark::Counter::kAvgIterations);
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["peak_growth_mib"] = peak;
}

void BM_LongNoteReadAndDecode(benchmark::State& state)
{
    const LongNoteFolder& note = folder();
    for (auto _ : state) {
        QFile file(note.notePath);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the note cannot be read");
            break;
        }
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        benchmark::DoNotOptimize(text.constData());
    }
}

BENCHMARK(BM_LongNoteReadAndDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongNoteRestore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
