#pragma once
// One sticker on screen: its window, its session controller and, through the
// window, its content view. The sticker manager creates it for each pinned
// payload and keeps it until its window closes.
//
// Creation sizes and places the window for the payload's kind on the screen
// under the pointer (PinnedStickerPlacement), applies the sticker preferences
// and builds the content view; the window stays ordered
// out until show(). Every close ends in onClose, the manager's close path.
//
// Geometry in global points, y up. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerInput.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;
class QWindow;

namespace Platform {
class Pasteboard;
class SavePanel;
class ScreenList;
class UserDefaults;
struct ScreenInfo;
}  // namespace Platform

namespace NebrikShared {

class ImageAnalyzing;
class PinnedChromeRevealController;
class PinnedImageControlsOverlay;
class PinnedImageEditSession;
class PinnedImagePanel;
class PinnedImageSessionController;
class PinnedStickerChrome;
class PinnedStickerEditing;
class PinnedStickerKeys;
class PinnedStickerPixels;
class PinnedStickerWheel;
class PinnedStickerMagnifyEventRouter;
class PinnedStickerWindow;

class PinnedImageWindowController final : public QObject {
    Q_OBJECT
public:
    // What the manager hands each sticker. Each holds the manager weakly.
    struct Callbacks {
        std::function<void()> onClose;
        std::function<void()> onHideAllRequested;
        std::function<void()> onToggleAllVisibilityRequested;
        std::function<void()> onWillPresentModal;
        std::function<void()> onDidDismissModal;
        std::function<QList<QAction*>()> contextMenuExtras;
        // The sticker's picture was replaced (an applied annotation edit): the
        // board saves it.
        std::function<void()> onContentChanged;
    };

    // `id` names the sticker to other programs (on its X window). A preferred
    // frame gives only its origin.
    PinnedImageWindowController(const QUuid& id, PinnedContentPayload payload, const QWindow* sourceWindow,
                                std::optional<QRectF> preferredFrame, Callbacks callbacks,
                                const PinnedStickerEnvironment& environment);
    ~PinnedImageWindowController() override;

    const QUuid& id() const { return m_id; }
    const PinnedContentPayload& payload() const { return m_payload; }
    PinnedImageSessionController& sessionController() const { return *m_session; }
    PinnedStickerWindow* window() const { return m_window.get(); }
    // Whether its first drawing is still to finish: the window is not drawn
    // yet, or a large picture's reductions that follow the first draw on
    // workers are not done (a crash in one is still one of the first drawing).
    bool awaitsFirstDraw() const;
    bool showsShadow() const { return m_showsShadow; }
    // Whether it was made to be shown without key focus (see PinnedStickerEnvironment).
    bool showsPassively() const { return m_environment.showsPassively; }
    const Callbacks& callbacks() const { return m_callbacks; }

    // Orders the window in: as key window when allowed, else without key focus
    // and refusing key focus until the person clicks it. userTime is the X time
    // of the input that asked (0: the last event's).
    void show(bool allowsInitialKey, quint32 userTime = 0);
    // Orders the window out; the sticker stays.
    void orderOut();
    // How many pixels the picture keeps (PinnedStickerPixels): the content view
    // asks for the reduction once it has first drawn, and ordering out asks;
    // imageReduced and imageSharpened tell the view.
    void keepOnlyShowablePixels();
    void keepEnoughPixels();
    // The window is closing: tears down what the sticker installed, then onClose.
    void windowWillClose();
    void windowDidResize();

    std::optional<PinnedStickerSnapshot> snapshot(const QUuid& id) const;

    // The content view of the payload's kind for the panel (Window/UI).
    QWidget* contentView(const PinnedContentPayload& payload, PinnedImagePanel& panel);

    // Where the content views' pointer reports go: the hover chrome shows,
    // fades and hides (PinnedChromeRevealController), a right click opens the
    // context menu at a point of the screen (Qt's coordinates).
    void hideTransientUIIfPointerOutside();
    void updateChromeReveal(double alpha);
    void revealControlsTransiently();
    void showContextMenu(const QPoint& globalPosition);

    // The sticker's actions (context menu, keys, chrome). Each checks the kind
    // itself and does nothing for a kind it does not apply to: copying and
    // closing, hiding and zooming apply to all, text editing to notes, text
    // selection to still images where text can be recognised, turning and
    // mirroring to still images.
    void copyPinnedContent();
    // Recognises the image's text and copies it, unless the clipboard changed
    // meanwhile; nothing when no text is found.
    void copyAllPinnedImageText();
    void closePinnedContent();
    void hideAllPinnedContent();
    void togglePinnedTextEditing();
    void togglePinnedImageTextSelection();
    void zoomPinnedContentIn();
    void zoomPinnedContentOut();
    void resetPinnedContentZoom();
    void rotatePinnedImageClockwise();
    void flipPinnedImageHorizontally();
    void flipPinnedImageVertically();
    // Images only: a video's file is copied, any other image saved as PNG, with
    // every sticker lowered while the save panel is up.
    void savePinnedContentToFile();
    void togglePinnedShadow();
    // A still picture: opens the annotation editor (unless it is open) in
    // translate mode (unless it is in it). Other kinds only note the request.
    void translatePinnedImage();
    // The sticker can be translated: a still, not animated picture, and some
    // engine can translate now.
    bool allowsTranslation() const;

    // Annotating a still image in place (UI/PinnedStickerEditing says how);
    // beginAnnotating opens it for a caller that wants the picture rather than
    // the sticker (the manager's annotate entry). True when editing began;
    // userTime is the X time of the key or click that asked.
    bool beginEditing(quint32 userTime = 0);
    bool beginAnnotating(std::function<void(const AnnotationResult&)> onResult, bool translating, quint32 userTime = 0);
    // Ends editing without a result; the sticker shows what it showed before
    // (a sticker opened by the annotate entry closes).
    void cancelEditing();
    bool isEditing() const;
    PinnedImageEditSession* editSession() const;

    // A sticker that stands in for a picture not decoded yet (a card shown
    // after a crash): what needs the picture itself (annotating, translating,
    // copying, saving, reading its text) is handed to wantsPicture, which may
    // bring the picture back and do it there, or do nothing; it never works on
    // what the stand-in shows.
    void standInForPicture(std::function<void(PinnedImageContextMenu::Action)> wantsPicture)
    {
        m_wantsPicture = std::move(wantsPicture);
    }
    bool standsInForPicture() const { return bool(m_wantsPicture); }

    // The copy of every kind: a note's current text, else the payload's own copy.
    static void copy(const PinnedContentPayload& payload, const QString& currentText, Platform::Pasteboard& pasteboard);

    // Input aimed at the sticker; true when it was used (and goes no further).
    // Keys act only while the window is key (PinnedStickerKeys).
    bool handleKeyDown(const PinnedStickerKeyPress& press);
    // Command-wheel fades, Option-wheel zooms a note, over the sticker only
    // (PinnedStickerWheel).
    bool handleWheel(const PinnedStickerWheelStep& step);
    // A pinch over the sticker's visible, uncovered, not fully transparent window.
    bool handleMagnify(double magnification, QPointF pointer);
    // The window lost key focus: text editing and text selection end.
    void windowDidResignKey();

    // The sticker's chrome and its reveal logic; absent without a window or in
    // an environment that makes no chrome.
    PinnedImageControlsOverlay* controlsOverlay() const;
    PinnedChromeRevealController* chromeReveal() const;
    // Whether the environment's analyser can read the text of pictures.
    bool readsImageText() const;
    // The environment's scheduler, for the sticker's chrome.
    Platform::Scheduler* scheduler() const { return m_environment.scheduler; }
    // The environment's stacking order, for the sticker's windows.
    Platform::WindowStack* windowStack() const { return m_environment.windowStack; }
    // A video sticker's playback, owned by its content view.
    MediaPlayback* videoPlayback() const { return m_videoPlayback; }
    // The context menu's items for the sticker as it is now.
    QList<PinnedImageContextMenu::Item> contextMenuItems() const;
    // Runs what a context-menu item or its key asks.
    void performContextMenuAction(PinnedImageContextMenu::Action action);

Q_SIGNALS:
    // The payload's image was replaced by the same picture with fewer pixels.
    void imageReduced();
    // The payload's image was replaced by the same picture with more pixels.
    void imageSharpened();
    void showsShadowChanged(bool showsShadow);

private:
    bool isStillImage() const;
    // True when the action went to wantsPicture instead.
    bool handedToPicture(PinnedImageContextMenu::Action action);
    void installChrome(const PinnedStickerEnvironment& environment);
    void makeEditing(const PinnedStickerEnvironment& environment);

    QUuid m_id;
    PinnedContentPayload m_payload;
    Callbacks m_callbacks;
    // What the maker handed in: the desktop's services, how new windows and
    // chrome are made, the context menu and translation.
    PinnedStickerEnvironment m_environment;
    bool m_showsShadow = true;
    PinnedImageSessionController* m_session = nullptr;
    std::unique_ptr<PinnedStickerKeys> m_keys;
    std::unique_ptr<PinnedStickerPixels> m_pixels;
    std::unique_ptr<PinnedStickerWheel> m_wheel;
    std::unique_ptr<PinnedStickerEditing> m_editing;
    std::unique_ptr<PinnedStickerWindow> m_window;
    QPointer<MediaPlayback> m_videoPlayback;
    std::unique_ptr<PinnedStickerChrome> m_chrome;
    std::function<void(PinnedImageContextMenu::Action)> m_wantsPicture;
};

}  // namespace NebrikShared
