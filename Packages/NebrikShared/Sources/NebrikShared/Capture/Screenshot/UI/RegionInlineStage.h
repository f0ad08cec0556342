#pragma once
// The inline annotation stage of a region session: once a region is committed
// in annotate mode, an annotation editor opens right over it on the frozen
// picture, a child of the overlay, with its toolbar floating beside the region.
// It finishes with copy, save or pin (the picture rendered with the region's
// rounded corners), follows the region when it is resized, moved or composed
// anew without losing the annotations, and runs text recognition with the QR
// badges when the editor's recognition mode is on.
//
// Rectangles are the overlay's points (y up); the overlay converts them to its
// widget through the hooks. Main thread.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationServices.h"
#include "NebrikShared/Capture/Screenshot/RegionToolbarPlacement.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Platform {
class Pasteboard;
class Scheduler;
class ScreenList;
class UserDefaults;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class AnnotationCanvasView;
class AnnotationColorPanel;
class AnnotationEditorCanvasAdapter;
class AnnotationEditorController;
class AnnotationTooltip;
class AnnotationToolbar;
class ImageAnalyzing;
class LiveTextOverlayView;
class PinnedImageEditRecognition;
class RegionFloatingBar;
class RegionQRBadge;
class RegionSizeBadge;
class WordSpeaker;

// What every inline stage of the process is given by the composition root.
struct RegionInlineStageServices {
    Platform::UserDefaults* defaults = nullptr;
    Platform::ScreenList* screens = nullptr;
    Platform::Pasteboard* pasteboard = nullptr;
    // Where the editor's drawing and flattening take their pictures.
    NebrikAnnotation::PixelBufferPool* pixelBuffers = nullptr;
    // Reads pictures in recognition mode; none: the mode is not offered.
    ImageAnalyzing* analyzer = nullptr;
    // The program's one tooltip for toolbars; none: the stage keeps its own.
    AnnotationTooltip* tooltip = nullptr;
    // None: the editor says translating is not available.
    std::function<AnnotationTranslationServices()> translation;
    WordSpeaker* speaker = nullptr;

    // The capture toolkit's: its defaults, screens, clipboard and pixel
    // buffers; a program's root fills in the rest. The program stops when no
    // toolkit was made.
    static RegionInlineStageServices& shared();
};

class RegionInlineStage final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // A rectangle of the overlay (y up) in its widget (y down).
        std::function<QRectF(const QRectF&)> toWidget;
        // The overlay takes a press at this point (a handle, the grip, the badge, a move).
        std::function<bool(QPointF viewPoint, Qt::KeyboardModifiers modifiers)> overlayTakesPress;
        // The region's corner radius now, in points.
        std::function<double()> cornerRadius;
        // The picture with the action; none when it could not be made (a cancellation then).
        std::function<void(const AnnotationResult&)> onFinish;
        std::function<void()> onSwitchToRecording;
        std::function<void()> onSwitchToScrollCapture;
        std::function<void(double factor)> onRegionZoom;
    };

    // A tooltip of its own (without the services') joins `stack`.
    RegionInlineStage(QWidget& overlay, QSizeF bounds, double scale, const QRectF& region, const QImage& image,
                      Platform::Scheduler& scheduler, Platform::WindowStack& stack, RegionInlineStageServices services,
                      Hooks hooks);
    ~RegionInlineStage() override;

    // Told when a stage has opened and placed its bar (the capture harness reports it).
    static void setOpenedObserver(std::function<void(RegionInlineStage&)> observer);

    AnnotationEditorController& editor() const { return *m_editor; }
    AnnotationCanvasView* canvas() const;
    // Space is held in the editor: a drag moves the region (or the selected annotations).
    bool spacePanning() const;
    RegionFloatingBar* bar() const;
    RegionSizeBadge* sizeBadge() const;
    AnnotationToolbar* toolbar() const;
    QRectF region() const { return m_region; }
    const QList<QPointer<RegionQRBadge>>& qrBadges() const { return m_badges; }

    // Copy, save or pin: the rendered picture with the region's corners cut.
    void finish(AnnotationAction action);
    // The flattened picture's PNG, its corners rounded by the hook's radius;
    // `image` receives the picture the PNG holds.
    std::optional<QByteArray> renderedPNG(QImage& image) const;
    // The region changed: the editor continues on the new base, its
    // annotations kept where they are on the screen.
    void applyRegionChange(const QRectF& from, const QRectF& to, const QImage& newBase);
    // The bar's frame (y up) and whether a point lies on it.
    std::optional<QRectF> barFrame() const;
    // Drops a manual place of the bar that would overlap the region.
    void dropManualBarPlaceOverlapping(const QRectF& region);
    void layoutBar();
    // Hides the bar and the badges while the region is dragged.
    void setChromeHidden(bool hidden);

    // The pixel offset of the annotations when the region moves from one
    // rectangle to another (integral pixel rectangles, top-left origin).
    static QSizeF elementOffsetPixels(const QRectF& from, const QRectF& to, double scale, double boundsHeight);

    // One badge per code found in the region (normalised boxes, origin bottom
    // left), replacing those before; each shows only inside the region.
    void installQRBadges(const QList<QRectF>& boxes, const QStringList& payloads);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpRecognition();
    void clearQRBadges();
    void placeCanvas();
    void layoutBadge();

    QPointer<QWidget> m_overlay;
    QSizeF m_bounds;
    double m_scale;
    QRectF m_region;
    Platform::Scheduler& m_scheduler;
    RegionInlineStageServices m_services;
    Hooks m_hooks;
    std::unique_ptr<AnnotationTooltip> m_ownTooltip;
    std::unique_ptr<AnnotationColorPanel> m_colorPanel;
    AnnotationEditorController* m_editor = nullptr;
    std::unique_ptr<AnnotationEditorCanvasAdapter> m_adapter;
    QPointer<AnnotationCanvasView> m_canvas;
    QPointer<RegionFloatingBar> m_bar;
    QPointer<RegionSizeBadge> m_badge;
    QPointer<AnnotationToolbar> m_toolbar;
    std::unique_ptr<PinnedImageEditRecognition> m_recognition;
    QPointer<LiveTextOverlayView> m_liveText;
    QList<QPointer<RegionQRBadge>> m_badges;
    quint64 m_qrGeneration = 0;
    std::optional<QPointF> m_manualAnchor;
    RegionToolbarPlacement::Drag m_drag;
    // A press the overlay took: its moves and release follow it there.
    bool m_forwarding = false;
};

}  // namespace NebrikShared
