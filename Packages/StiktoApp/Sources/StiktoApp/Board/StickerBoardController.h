#pragma once
// Keeps board.json in step with the live stickers. At launch it pins the saved
// board again, each sticker with its content, frame, opacity, transform,
// visibility and group, and brings back the groups and the scene. Afterwards it
// saves 0.4 s after every change the sticker manager announces and polls every
// 5 s for what the manager does not announce (moving, resizing, zooming,
// editing text); a save writes only when the board differs from what was last
// written (or read).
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
// Restoring reads the board and decodes its stored images on worker threads
// and pins in board order, a slice at a time (see StickerBoardRestore); each
// image's asset name is computed there too, so the first poll after a restore
// hashes nothing. Nothing is saved until the restore has finished.
//
// The announced changes reach onStickersChanged at most once per turn of the
// event loop (scene switches and restores announce a change per sticker).
//
// Main thread only. Every delay goes through the scheduler; the callbacks
// scheduled there do nothing once the controller is gone.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Groups/StickerGroups.h"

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
class StickerBoardRestore;
class StickerBoardStore;
class StickerGroupController;

class StickerBoardController {
public:
    static constexpr double saveDelay = 0.4;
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

    // A record's text beyond this many bytes of UTF-8 is not restored, as a
    // text file longer than that is not pinned.
    static constexpr qint64 maxRecordTextBytes = 262144;

    // Pins the saved board again, in slices on the event loop between which
    // the program keeps answering; finished gets the number of stickers pinned.
    // Records whose content cannot be rebuilt are skipped.
    void beginRestore(std::function<void(int pinned)> finished = {});
    // The same at once, before returning; the number of stickers pinned.
    int restore();
    // Takes the manager's change callback and starts the poll. Once, after restore().
    void start();
    // A save 0.4 s from now, replacing an earlier request; nothing while restoring.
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

    std::unique_ptr<StickerBoardRestore> beginRun();
    // True once the run has pinned every record.
    bool runSlice(StickerBoardRestore& run);
    void restoreSlice();

    Collaborators m_c;
    std::unique_ptr<StickerBoardRestore> m_run;
    std::function<void(int)> m_restoreFinished;
    StickerGroups m_restoredGroups;
    QPointer<StickerGroupController> m_groups;
    std::optional<StickerBoardDocument> m_lastSaved;
    std::unique_ptr<Platform::ScheduledAction> m_pendingSave;
    bool m_isRestoring = false;
    bool m_started = false;
    bool m_changeQueued = false;
    // Scheduled callbacks hold this weakly.
    std::shared_ptr<StickerBoardController*> m_self;
};

}  // namespace StiktoApp
