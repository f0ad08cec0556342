#pragma once
// The registry of every live sticker of the process. It turns a payload into a
// sticker window, gives it its identity (a random UUID), places and shows it,
// and answers for all stickers at once: show, hide, reveal, close, snapshots,
// count and overall visibility. It reports to the application through three
// signals, which any number of parties connect to (the board, the history, the
// groups, the interface), always emitted synchronously from within the
// operation that caused them. The application's items of a sticker's context
// menu are a question with one answer, asked of extraContextMenuItems.
//
// Wherever the order of the stickers is open it is the order they were pinned
// in. The manager keeps no visibility of its own; it asks each sticker. A
// sticker leaves the registry only through its close path, which every way of
// closing takes. Unknown ids are ignored. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRestoreState.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerVisibilityState.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QWindow;

namespace NebrikShared {

class PinnedImageWindowController;

class PinnedImageManager : public QObject {
    Q_OBJECT
public:
    // Points between stickers pinned together, right and down.
    static constexpr double cascadeStep = 28;

    // How one payload is pinned. A user action that pins several payloads gives
    // the i-th a cascade of i × cascadeStep and initial key focus to the last
    // only; the board restores with its stored opacity, transform and top-left
    // corner, without key focus, hidden when stored hidden. A sticker placed
    // where its content puts it (no preferred frame, corner or restore given)
    // moves on by cascadeStep while it would hide a visible sticker: its
    // top-left corner or centre less than a step from that sticker's in both
    // directions, or that sticker wholly inside it. The walk stops before a
    // step would take it past the work area's right or bottom edge.
    //
    // A sticker allowed initial key focus takes it only when no other window of
    // the program (the main window, a panel) has the keyboard: the person types
    // there, and a pin made from it must not take their next keys.
    struct PinOptions {
        const QWindow* near = nullptr;
        bool allowsInitialKey = false;
        // Only its origin is used.
        std::optional<QRectF> preferredFrame;
        // Moves the sticker right and down by this many points.
        double cascadeOffset = 0;
        // Clamped to 0...1; overrides the default opacity.
        std::optional<double> opacity;
        // The top-left corner (y up: the frame's maximum y).
        std::optional<QPointF> topLeft;
        std::optional<PinnedStickerRestoreState> restoring;
        bool startsHidden = false;
        // The X time of the key press or click that asked for the pin, so that a
        // sticker allowed initial key focus may take it from another program
        // (0: the last event's).
        quint32 userTime = 0;
    };

    explicit PinnedImageManager(PinnedStickerEnvironment environment);
    // How stickers translate their pictures, shared with every sticker made
    // here, before or after it is filled in.
    PinnedStickerTranslation& translation() { return *m_environment.translation; }
    // Where the stickers' copies go; none: nothing is copied.
    Platform::Pasteboard* pasteboard() const { return m_environment.pasteboard; }
    // Where the stickers' windows stack.
    Platform::WindowStack* windowStack() const { return m_environment.windowStack; }
    ~PinnedImageManager() override;
    PinnedImageManager(const PinnedImageManager&) = delete;
    PinnedImageManager& operator=(const PinnedImageManager&) = delete;

    // Creates, places and shows a sticker; onStickerPinned (with its final
    // snapshot), then onStickersChanged.
    QUuid pin(const PinnedContentPayload& payload, const PinOptions& options);
    QUuid pin(const PinnedContentPayload& payload) { return pin(payload, PinOptions()); }

    // Pins the payload as a key sticker and opens it at once in the annotation
    // editor, for a caller that wants the edited picture back: the toolbar
    // offers pin beside copy and save, finishing calls onResult with the PNG
    // and the action and closes the sticker (nothing is applied to it);
    // cancelling closes it and calls nothing. With `translating` the editor
    // starts in translation when it can translate. A payload that cannot be
    // annotated stays pinned as an ordinary sticker. Neither onStickerPinned
    // nor onStickersChanged is emitted. userTime as in PinOptions.
    void annotate(const PinnedContentPayload& payload, const QWindow* near, bool translating,
                  std::function<void(const AnnotationResult&)> onResult, quint32 userTime = 0);

    // One per live sticker with a window, in pinning order.
    QList<PinnedStickerSnapshot> snapshots() const;
    // The same stickers' ids and whether each is visible, without copying
    // their content: what the groups ask at every change of the interface.
    struct LiveSticker {
        QUuid id;
        bool isVisible = true;
        friend bool operator==(const LiveSticker&, const LiveSticker&) = default;
    };
    QList<LiveSticker> liveStickers() const;
    int stickerCount() const { return int(m_controllers.size()); }
    PinnedStickerVisibilityState visibilityState() const;

    // Runs body with every sticker at the normal window level (so that the
    // program's own panels are not hidden behind them) and puts the stickers
    // registered afterwards back to the sticker level.
    template <typename Body>
    auto withStickersLowered(Body&& body) -> decltype(body())
    {
        setAllLevels(PinnedStickerWindow::normalLevel);
        struct Restore {
            PinnedImageManager* manager;
            ~Restore() { manager->setAllLevels(PinnedStickerWindow::stickerLevel); }
        } restore{this};
        return body();
    }

    // The same for as long as a panel that does not wait is open: lowered
    // until called again with false.
    void setStickersLowered(bool lowered)
    {
        setAllLevels(lowered ? PinnedStickerWindow::normalLevel : PinnedStickerWindow::stickerLevel);
    }

    // Each calls onStickersChanged, also for an unknown id.
    void showSticker(const QUuid& id);
    void hideSticker(const QUuid& id);
    void setTextIsCode(bool isCode, const QUuid& id);
    // Closes the sticker's window; the close path reports it.
    void closeSticker(const QUuid& id);
    // Makes the sticker visible, at least 15 % opaque, on a screen (centred on
    // the main screen when it lies beside all of them) and in front. Its frame;
    // none (and no callback) for an unknown id.
    std::optional<QRectF> revealSticker(const QUuid& id);

    // These report per sticker through the close path only, or not at all.
    void closeAll();
    void hideAll();
    // No sticker becomes key; each refuses key focus until clicked.
    void showAll();
    void toggleAllVisibility();
    // No visible sticker may take key focus until the person clicks it.
    void suppressPassiveKeyRestorationForVisiblePinnedWindows();

    // The controller of a sticker, for the application's own per-sticker actions.
    PinnedImageWindowController* controller(const QUuid& id) const;

    // The application's items of a sticker's context menu; set once, by the
    // application's delegate.
    std::function<QList<QAction*>(const QUuid&)> extraContextMenuItems;

Q_SIGNALS:
    // The set of stickers or what the application shows of them changed.
    void onStickersChanged();
    void onStickerPinned(const NebrikShared::PinnedStickerSnapshot& snapshot);
    // The closing sticker's last snapshot, while it is still registered.
    void onStickerWillClose(const NebrikShared::PinnedStickerSnapshot& snapshot);

private:
    PinnedImageWindowController& createSticker(const PinnedContentPayload& payload, const QWindow* near,
                                               std::optional<QRectF> preferredFrame, bool restoring = false,
                                               bool showsPassively = false);
    void closePath(const QUuid& id);
    void hide(PinnedImageWindowController& controller);
    void setAllLevels(int level);
    void reportStickersChanged();
    // A window of the program's that is no sticker has the key focus.
    bool keyboardIsElsewhereInTheProgram() const;
    // The frame moved on by cascadeStep while it would hide a visible sticker,
    // the sticker `self` aside, as far as the work area goes.
    QRectF clearOfVisibleStickers(QRectF frame, const QUuid& self) const;
    // The visible frame of the screen holding the point, else of the first.
    QRectF workArea(QPointF point) const;

    PinnedStickerEnvironment m_environment;
    std::map<QUuid, std::unique_ptr<PinnedImageWindowController>> m_controllers;
    QList<QUuid> m_creationOrder;
    // The callbacks handed to stickers hold this weakly.
    std::shared_ptr<PinnedImageManager*> m_self;
};

}  // namespace NebrikShared
