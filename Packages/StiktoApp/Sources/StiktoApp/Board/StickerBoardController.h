#pragma once
// Keeps board.json in step with the live stickers. At launch it pins the saved
// board again, each sticker with its content, frame, opacity, transform,
// visibility and group, and brings back the groups and the scene. Afterwards it
// saves 0.4 s after every change the sticker manager announces, yet never more
// than 1 s after the first change not saved yet (a steady stream of changes
// would otherwise put every save off to the poll), and polls every 5 s for what
// the manager does not announce (moving, resizing, zooming, editing text); a
// save writes only when the board differs from what was last written (or read).
//
// Until a board has been restored or written (lastSaved absent) the first save
// always writes: without a restore at launch the first poll replaces the board
// of the previous run with the stickers of this one.
//
// A save either writes every live sticker or nothing: when a sticker's image
// cannot be stored, the save fails, the last good board stays, and the next
// change or poll tries again. While the store's guard locks this copy out of
// the data folder nothing is saved.
//
// Restoring decodes the stored images on worker threads and pins in board
// order as each one is ready; each image's asset name is computed there too,
// so the first poll after a restore hashes nothing.
//
// The announced changes reach onStickersChanged at most once per turn of the
// event loop (scene switches and restores announce a change per sticker).
//
// Main thread only. Every delay goes through the scheduler; the callbacks
// scheduled there do nothing once the controller is gone.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardDocument.h"

#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {
class PinnedImageManager;
}
namespace Platform {
class Scheduler;
class ScheduledAction;
class ScreenList;
}  // namespace Platform

namespace StiktoApp {

class LockedPathSet;
class StickerBoardStore;
class StickerGroupController;

class StickerBoardController {
public:
    static constexpr double saveDelay = 0.4;
    // The longest a change waits for its save, however many follow it.
    static constexpr double longestSaveWait = 1;
    static constexpr double pollInterval = 5;

    struct Collaborators {
        NebrikShared::PinnedImageManager& stickers;
        StickerBoardStore& store;
        LockedPathSet& referencedPaths;
        Platform::Scheduler& scheduler;
        Platform::ScreenList& screens;
        // The payload of a file-backed record (main thread).
        StickerBoardCodec::ResolveFile resolveFile;
    };

    explicit StickerBoardController(Collaborators collaborators);
    ~StickerBoardController();
    StickerBoardController(const StickerBoardController&) = delete;
    StickerBoardController& operator=(const StickerBoardController&) = delete;

    // Held weakly; its groups, scene and memberships are restored and saved.
    void setGroups(StickerGroupController* groups);

    // Pins the saved board again; the number of stickers pinned. Records whose
    // content cannot be rebuilt are skipped.
    int restore();
    // Takes the manager's change callback and starts the poll. Once, after restore().
    void start();
    // A save 0.4 s from now, replacing an earlier request, but no later than 1 s
    // after the first unsaved change; nothing while restoring.
    void scheduleSave();
    // Saves at once when the board differs from lastSaved.
    void saveNow();

    bool isRestoring() const { return m_isRestoring; }
    const std::optional<StickerBoardDocument>& lastSaved() const { return m_lastSaved; }
    // The asset names of lastSaved; empty while it is absent.
    QSet<QString> referencedAssets() const;

    // Whether the point 20 points right of and below the frame's top-left
    // corner lies on some screen (frames in y-up screen points).
    static bool isOnSomeScreen(const QRectF& frame, const Platform::ScreenList& screens);

    // After the board's own handling of announced changes, once per event-loop turn.
    std::function<void()> onStickersChanged;
    // After every successful write of board.json.
    std::function<void()> onSaved;

private:
    std::optional<StickerBoardDocument> currentDocument();
    void poll();
    void stickersChanged();

    Collaborators m_c;
    QPointer<StickerGroupController> m_groups;
    std::optional<StickerBoardDocument> m_lastSaved;
    std::unique_ptr<Platform::ScheduledAction> m_pendingSave;
    // Scheduler uptime of the first change the pending save is for.
    std::optional<double> m_firstUnsavedChange;
    bool m_isRestoring = false;
    bool m_started = false;
    bool m_changeQueued = false;
    // Scheduled callbacks hold this weakly.
    std::shared_ptr<StickerBoardController*> m_self;
};

}  // namespace StiktoApp
