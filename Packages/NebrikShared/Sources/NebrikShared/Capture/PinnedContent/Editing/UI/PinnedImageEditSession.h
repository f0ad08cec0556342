#pragma once
// Annotating an image sticker in place: the annotation canvas takes the place
// of the sticker's content view, the toolbar floats under the sticker (above
// it near the screen's bottom) and the crop frame around it, both windows of
// their own at the chrome level that never take key focus, so keys still reach
// the sticker after a click on a tool.
//
// The session ends only through its owner: finish() hands the flattened PNG
// and the chosen action on; a flatten that fails keeps the editor open with
// the work and says so. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"
#include "NebrikShared/Capture/PinnedContent/Editing/PinnedImageCropChrome.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerInput.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Platform {
class Pasteboard;
class Scheduler;
class ScreenList;
class UserDefaults;
}  // namespace Platform

namespace NebrikShared {

class AnnotationCanvasView;
class AnnotationColorPanel;
class AnnotationEditorCanvasAdapter;
class AnnotationEditorController;
class AnnotationTooltip;
class AnnotationToolbar;
class ImageAnalyzing;
class PinnedImageCropOverlayWindow;
class PinnedImageEditRecognition;
class PinnedImageEditToolbarWindow;
class PinnedImagePanel;

class PinnedImageEditSession final : public QObject {
    Q_OBJECT
public:
    struct Services {
        Platform::UserDefaults& defaults;
        Platform::Scheduler& scheduler;
        Platform::ScreenList& screens;
        // Where recognised text is copied.
        Platform::Pasteboard& pasteboard;
        // Where the editor's drawing and flattening take their pictures.
        NebrikAnnotation::PixelBufferPool& pixelBuffers;
        // Recognises the picture in recognition mode; the program's shared
        // analyser when null.
        ImageAnalyzing* analyzer = nullptr;
        // None, or empty: the editor cannot translate.
        std::shared_ptr<const PinnedStickerTranslation> translation;
    };
    struct Callbacks {
        // False: the picture cannot be used; the editor stays open with the work.
        std::function<bool(const QByteArray& png, AnnotationAction action)> onFinished;
        std::function<void()> onCancelled;
    };

    // `base` is the sticker's picture as it shows (turns and mirrors applied).
    PinnedImageEditSession(PinnedImagePanel& panel, const QImage& base, bool showsPinAction, Services services,
                           Callbacks callbacks);
    ~PinnedImageEditSession() override;

    AnnotationEditorController& editor() const { return *m_editor; }
    AnnotationCanvasView* canvas() const;
    QWidget* toolbarWindow() const;
    QWidget* cropOverlayWindow() const;
    double cornerRadius() const { return m_cornerRadius; }

    // A key while the sticker is key; true when it finished, cancelled or
    // saved (the rest goes on to the canvas).
    bool handleKey(const PinnedStickerKeyPress& press);
    void finish(AnnotationAction action);
    void cancel();
    // The flattened picture: the crop applied, its corners rounded when a
    // radius above half a pixel was chosen. None when it cannot be made.
    std::optional<QByteArray> flattenedPNG() const;
    // The end of the session: the windows go at once, the rest with the
    // object (deleted later, since a toolbar button may be the caller).
    void hideWindows();
    // The sticker moved or resized, or was shown or hidden.
    void followSticker();
    // Replaces how the picture is flattened (tests make it fail).
    std::function<std::optional<QByteArray>()> flatten;
    // Set after a finish whose picture could not be made.
    bool showsFailure() const { return m_failed; }
    PinnedImageEditRecognition& recognition() const { return *m_recognition; }
    // The Live Text overlay over the canvas while recognition mode is on.
    LiveTextOverlayView* liveTextView() const { return m_liveTextView.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateCropOverlay();
    void reflowToolbar();
    void setUpRecognition();
    void connectRecognition(AnnotationToolbar& toolbar);
    // Keeps the overlay's boxes on the picture as the canvas lays it out.
    void syncLiveTextArea();

    QPointer<PinnedImagePanel> m_panel;
    Services m_services;
    Callbacks m_callbacks;
    std::unique_ptr<AnnotationTooltip> m_tooltip;
    std::unique_ptr<AnnotationColorPanel> m_colorPanel;
    AnnotationEditorController* m_editor = nullptr;
    std::unique_ptr<AnnotationEditorCanvasAdapter> m_adapter;
    QPointer<AnnotationCanvasView> m_canvas;
    std::unique_ptr<PinnedImageEditToolbarWindow> m_toolbar;
    std::unique_ptr<PinnedImageCropOverlayWindow> m_cropOverlay;
    std::unique_ptr<PinnedImageEditRecognition> m_recognition;
    QPointer<LiveTextOverlayView> m_liveTextView;
    double m_cornerRadius = 0;
    bool m_failed = false;
};

}  // namespace NebrikShared
