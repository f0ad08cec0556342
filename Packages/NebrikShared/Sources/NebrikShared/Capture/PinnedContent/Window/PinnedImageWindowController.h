#pragma once
// One sticker on screen: its window, its session controller and, through the
// window, its content view. The sticker manager creates it for each pinned
// payload and keeps it until its window closes.
//
// Creation sizes and places the window for the payload's kind on the screen
// under the pointer (an image at its size in points, shrunk to fit but never
// enlarged; a note to its text; the other kinds at their fixed sizes), applies
// the sticker preferences and builds the content view; the window stays ordered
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

    // The first frame of a sticker and its session's base size and scale.
    struct InitialLayout {
        QRectF frame;
        QSizeF initialSize;
        double initialScale = 1;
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
    bool showsShadow() const { return m_showsShadow; }
    // Whether it was made to be shown without key focus (see PinnedStickerEnvironment).
    bool showsPassively() const { return m_showsPassively; }
    const Callbacks& callbacks() const { return m_callbacks; }

    // Orders the window in: as key window when allowed, else without key focus
    // and refusing key focus until the person clicks it. userTime is the X time
    // of the input that asked (0: the last event's).
    void show(bool allowsInitialKey, quint32 userTime = 0);
    // Orders the window out; the sticker stays.
    void orderOut();
    // Drops the pixels of the image that no screen can show (twice its largest
    // screen's side), in the background; the content view calls it once it has
    // first drawn, and ordering out calls it. Once per sticker.
    void keepOnlyShowablePixels();
    // A picture decoded with fewer pixels than the sticker now shows of it (a
    // large board restores pictures past its budget at their frame's size) is
    // decoded again from its bytes, beside the main thread, at up to twice the
    // size shown and within imagePixelLimit; imageSharpened tells the view.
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

    // Annotating a still image in place:
    // the canvas replaces the content view, the toolbar and the crop frame float
    // by the sticker. Nothing for other kinds, a running turn or a sticker
    // without a panel. True when editing began. userTime is the X time of the
    // key or click that asked.
    bool beginEditing(quint32 userTime = 0);
    // Editing opened for a caller that wants the picture rather than the
    // sticker (the manager's annotate entry): the toolbar offers pin as well,
    // finishing hands the flattened PNG and the action to onResult and closes
    // the sticker without changing it; cancelling closes it and calls nothing.
    // `translating` switches the editor to translation when it can translate.
    // The receiver replaces an earlier one; true when editing began.
    bool beginAnnotating(std::function<void(const AnnotationResult&)> onResult, bool translating, quint32 userTime = 0);
    // Ends editing without a result; the sticker shows what it showed before
    // (a sticker opened by the annotate entry closes).
    void cancelEditing();
    bool isEditing() const { return m_editSession != nullptr; }
    PinnedImageEditSession* editSession() const { return m_editSession; }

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
    // Keys act only while the window is key.
    bool handleKeyDown(const PinnedStickerKeyPress& press);
    // Command-wheel fades, Option-wheel zooms a note, over the sticker only.
    bool handleWheel(const PinnedStickerWheelStep& step);
    bool handleCommandScrollWheel(const PinnedStickerWheelStep& step);
    bool handleOptionZoomScrollWheel(const PinnedStickerWheelStep& step);
    // A pinch over the sticker's visible, uncovered, not fully transparent window.
    bool handleMagnify(double magnification, QPointF pointer);
    // The window lost key focus: text editing and text selection end.
    void windowDidResignKey();

    // The sticker's chrome and its reveal logic; absent without a window or in
    // an environment that makes no chrome.
    PinnedImageControlsOverlay* controlsOverlay() const { return m_controlsOverlay.get(); }
    PinnedChromeRevealController* chromeReveal() const { return m_chromeReveal.get(); }
    // Whether the environment's analyser can read the text of pictures.
    bool readsImageText() const;
    // The environment's scheduler, for the sticker's chrome.
    Platform::Scheduler* scheduler() const { return m_scheduler; }
    // A video sticker's playback, owned by its content view.
    MediaPlayback* videoPlayback() const { return m_videoPlayback; }
    // The context menu's items for the sticker as it is now.
    QList<PinnedImageContextMenu::Item> contextMenuItems() const;
    // Runs what a context-menu item or its key asks.
    void performContextMenuAction(PinnedImageContextMenu::Action action);

    // Placement on the screen under the pointer (else the source window's, else
    // the main one); without any screen the area is 960 × 640 at the origin.
    static std::optional<Platform::ScreenInfo> targetScreen(const QWindow* sourceWindow,
                                                            const Platform::ScreenList& screens);
    static InitialLayout initialLayout(const PinnedContentPayload& payload, const QWindow* sourceWindow,
                                       const PinnedStickerEnvironment& environment);
    static QRectF initialFrame(const QString& text, bool isCode, const QWindow* sourceWindow,
                               const Platform::ScreenList& screens);
    static QRectF centeredInitialFrame(QSizeF size, const QWindow* sourceWindow, const Platform::ScreenList& screens);
    static QSizeF pdfInitialSize(const QString& path, const QWindow* sourceWindow,
                                 const PinnedStickerEnvironment& environment);

    // The most device pixels a sticker keeps on the longer side of its image:
    // twice the longest side of the largest screen, enough to stay sharp on any
    // screen and when zoomed in twofold.
    static int imagePixelLimit(const Platform::ScreenList& screens);
    // The image reduced to that many pixels on its longer side, keeping its size
    // in points (its device-independent size); a smaller image as it is.
    static QImage limitedImage(const QImage& image, int longerSide);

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
    bool moveWindowByKeyboard(const PinnedStickerKeyPress& press);
    bool handleEditShortcut();
    bool handleSingleKeyShortcut(const QString& characters);
    bool handleCommandShortcut(const QString& characters, const PinnedStickerKeyPress& press);
    // Where the pointer counts as over the sticker.
    QRectF pointerRegion() const;
    QPointF pointerLocation() const;
    void installInputMonitors();
    void removeInputMonitors();
    void updateGlobalWheelMonitor();
    // Chrome, context menu and transparent-sticker watching.
    void installChrome(const PinnedStickerEnvironment& environment);
    void removeChrome();
    void setPointerHoverMonitor(bool installed);
    void pollPointerHover();
    // The edited picture arrived: false when it cannot be shown (the editor
    // stays open); else the sticker shows it, editing ends and the action runs.
    bool finishEditing(const QByteArray& png, AnnotationAction action);
    bool applyEditedImage(const QByteArray& png);
    // `showContent` false: the window is closing, no new content view is built.
    void teardownEditing(bool showContent = true);
    void followStickerWhileEditing();
    bool routeEditingKey(const PinnedStickerKeyPress& press);

    QUuid m_id;
    PinnedContentPayload m_payload;
    Callbacks m_callbacks;
    bool m_showsShadow = true;
    bool m_showsPassively = false;
    int m_imagePixelLimit = 0;
    bool m_reductionStarted = false;
    bool m_sharpening = false;
    // The longer side last asked of a sharper decode: only a larger one is tried again.
    int m_sharpenedTo = 0;
    PinnedImageSessionController* m_session = nullptr;
    std::unique_ptr<PinnedStickerWindow> m_window;
    Platform::ScreenList* m_screens = nullptr;
    Platform::Pasteboard* m_pasteboard = nullptr;
    Platform::SavePanel* m_savePanel = nullptr;
    PinnedStickerMagnifyEventRouter* m_pinches = nullptr;
    ImageAnalyzing* m_analyzer = nullptr;
    Platform::Scheduler* m_scheduler = nullptr;
    bool m_monitorsInstalled = false;
    // Watching the wheel desktop-wide while the sticker lets clicks through.
    std::optional<quint64> m_globalWheelToken;
    QPointer<MediaPlayback> m_videoPlayback;
    std::unique_ptr<PinnedImageControlsOverlay> m_controlsOverlay;
    std::unique_ptr<PinnedChromeRevealController> m_chromeReveal;
    PinnedStickerEnvironment::ContextMenuPresenter m_popUpContextMenu;
    QList<quint64> m_commandRevealMonitors;
    bool m_pointerHoverPolling = false;
    Platform::UserDefaults* m_defaults = nullptr;
    NebrikAnnotation::PixelBufferPool* m_pixelBuffers = nullptr;
    std::shared_ptr<const PinnedStickerTranslation> m_translation;
    // Owned (a child); deleted later when editing ends.
    PinnedImageEditSession* m_editSession = nullptr;
    // Set by the annotate entry, never cleared: the sticker closes when its
    // edit ends.
    bool m_annotateOrigin = false;
    std::function<void(const AnnotationResult&)> m_editOnResult;
    std::function<void(PinnedImageContextMenu::Action)> m_wantsPicture;
};

}  // namespace NebrikShared
