// Opening the card of a note of 60 MB, beside pinning the same note from
// memory, on the test desktop, with the board, the pin history and the main
// window's sticker and history lists as a launch connects them
// (BoardServices), each list made again whenever the interface is asked to
// refresh, as the shown main window does.
//
// BM_NoteCardOpen: a board whose one note is past what a start reads of texts
// (the budget is set below the note's size), so that it comes back as a card;
// the card is opened as a click opens it, and "opened_ms" is the time until
// the note's window is exposed in its place. "longest_turn_ms" is the longest
// the event loop went without running a 5 ms tick (what a key or a D-Bus call
// would have waited at most) from the click until a second after the window
// was exposed.
//
// BM_PlainNoteOpen is its reference in the same run: the same text, already in
// memory and named by its digest (as a pin's intake names it on a worker),
// pinned as a note, measured the same way from the pin. What the card does
// besides (reading, decoding and naming 60 MB) is done on a worker, so its
// longest turn should be of the same size as the reference's.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/TextDigest.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "StiktoApp/MainWindow/RowThumbnail.h"
#include "StiktoApp/MainWindow/StickerListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

using namespace StiktoApp;

namespace {

constexpr qint64 noteBytes = qint64(60) * 1000 * 1000;

// A board folder naming one note of noteBytes of words, its file named by its
// digest as the board names its texts; made once.
struct NoteCardFolder {
    QTemporaryDir root;
    QString board = root.path() + QStringLiteral("/Board");
    QString text;
    QByteArray boardJson;

    NoteCardFolder()
    {
        QDir().mkpath(board + QStringLiteral("/assets"));
        const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again.\n");
        text = line.repeated(qsizetype(noteBytes / line.size()));
        const QByteArray utf8 = text.toUtf8();
        const QString name = TextDigest::ofBytes(utf8) + QStringLiteral(".txt");
        QFile note(board + QStringLiteral("/assets/") + name);
        if (note.open(QIODevice::WriteOnly))
            note.write(utf8);
        boardJson = R"({"version": 1, "stickers": [{"kind": "text", "textAsset": ")" + name.toUtf8() +
                    R"(", "frame": {"x": 300, "y": 500, "width": 260, "height": 160}, "opacity": 1}]})";
    }
    // board.json as the last run left it (or an empty board), no history yet.
    void reset(bool withNote) const
    {
        QFile::remove(board + QStringLiteral("/history.json"));
        QFile file(board + QStringLiteral("/board.json"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(withNote ? boardJson : QByteArray(R"({"version": 1, "stickers": []})"));
    }
};

NoteCardFolder& folder()
{
    static NoteCardFolder made;
    return made;
}

bool noteExposed(NebrikShared::PinnedImageManager& manager)
{
    for (const NebrikShared::PinnedStickerSnapshot& snapshot : manager.snapshots()) {
        if (!snapshot.text)
            continue;
        const auto* panel = static_cast<NebrikShared::PinnedImagePanel*>(manager.controller(snapshot.id)->window());
        if (panel && panel->windowHandle() && panel->windowHandle()->isExposed())
            return true;
    }
    return false;
}

// Launches the services over the folder (the note as a card, or an empty
// board), waits for the restore, then measures `open` until the note's
// window is exposed and the second after it.
void measure(benchmark::State& state, bool card)
{
    NoteCardFolder& note = folder();
    double opened = 0;
    double longestTurn = 0;
    for (auto _ : state) {
        note.reset(card);
        Platform::UserDefaults defaults;
        Platform::SystemScheduler scheduler;
        NebrikShared::LocalizationManager localization;
        NebrikShared::PinnedImageManager manager{NebrikShared::PinnedStickerEnvironment::standard(defaults, scheduler)};
        bool shown = false;
        {
            BoardServices services({manager, scheduler, Platform::ScreenList::system(),
                                    [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); },
                                    [] { return StiktoPreferences(); }, note.board, [](const QString&) {}});
            // Past what a start reads: the note comes back as a card.
            services.store().setRestoreTextBudget(noteBytes / 2);
            StickerListModel stickers(
                manager, [](const QUuid&) {}, localization, Platform::ScreenList::system(), RowThumbnails::standard());
            std::optional<PinHistoryModel> history;
            services.onInterfaceChanged = [&] {
                stickers.refresh();
                if (history)
                    history->refresh();
            };
            if (!services.launch()) {
                state.SkipWithError("the board folder is locked");
                break;
            }
            history.emplace(services.history(), services.store(), false, scheduler, localization);
            QElapsedTimer waiting;
            waiting.start();
            while ((services.board().isRestoring() || (card && manager.snapshots().isEmpty())) &&
                   waiting.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // The lists and the history settle before the click.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (card && services.board().cards().size() != 1) {
                state.SkipWithError("the note did not come back as a card");
                break;
            }

            QElapsedTimer timer;
            QElapsedTimer sinceTick;
            double longest = 0;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
                sinceTick.restart();
            });
            tick.start(5);
            timer.start();
            sinceTick.start();
            if (card) {
                services.board().restorePicture(services.board().cards().first());
            } else {
                // Named ahead, as a pin's intake names its text on a worker
                // before the pin (see TextDigest).
                TextDigest::of(note.text);
                timer.restart();
                sinceTick.restart();
                manager.pin(NebrikShared::PinnedTextPayload{note.text, QString(), false});
            }
            while (!(shown = noteExposed(manager)) && timer.elapsed() < 120000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            QElapsedTimer after;
            after.start();
            while (after.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            tick.stop();
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            opened += elapsed;
            longestTurn = std::max(longestTurn, longest);
            state.SetIterationTime(elapsed / 1e3);
            services.onInterfaceChanged = nullptr;
            services.terminate();
        }
        manager.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!shown) {
            state.SkipWithError("the note was not shown");
            break;
        }
    }
    state.counters["opened_ms"] = benchmark::Counter(opened, benchmark::Counter::kAvgIterations);
    state.counters["longest_turn_ms"] = longestTurn;
}

void BM_PlainNoteOpen(benchmark::State& state)
{
    measure(state, false);
}

void BM_NoteCardOpen(benchmark::State& state)
{
    measure(state, true);
}

BENCHMARK(BM_PlainNoteOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_NoteCardOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
