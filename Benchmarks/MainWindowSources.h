#pragma once
// What the benchmarks make the main window over: a board folder of their own,
// the sticker manager with real sticker windows, the board, the groups and the
// pin history, with the benchmark's own defaults (in memory) and clock, not the
// user's. The history is made by openHistory(), once the benchmark has written
// the history.json it wants read; it is not started, so it records nothing of
// the stickers pinned here.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/History/PinHistoryController.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

struct MainWindowSources {
    QTemporaryDir root;
    QString board = root.path() + QStringLiteral("/Board");
    Platform::UserDefaults defaults;
    Platform::SystemScheduler scheduler;
    NebrikShared::LocalizationManager localization;
    NebrikShared::PinnedImageManager manager{NebrikShared::PinnedStickerEnvironment::standard(defaults, scheduler)};
    StiktoApp::LockedPathSet paths;
    StiktoApp::StickerBoardStore store{board};
    StiktoApp::StickerBoardController boardController{
        {manager, store, paths, scheduler, Platform::ScreenList::system(),
         [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }}};
    std::unique_ptr<StiktoApp::PinHistoryController> history;
    StiktoApp::StickerGroupController groups{manager};

    QString historyFile() const { return board + QStringLiteral("/history.json"); }
    void openHistory()
    {
        history = std::make_unique<StiktoApp::PinHistoryController>(StiktoApp::PinHistoryController::Collaborators{
            StiktoApp::PinHistoryStore(historyFile()), store, manager, boardController, paths,
            [] {
                StiktoApp::StiktoPreferences preferences;
                preferences.recordsHistory = false;
                return preferences;
            },
            scheduler, Platform::ScreenList::system(),
            [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }});
    }
};
