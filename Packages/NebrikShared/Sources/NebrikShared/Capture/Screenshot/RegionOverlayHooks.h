#pragma once
// How one overlay's session parts reach each other: the selection handler, the
// completion, the session's keys, the inline stage, the armed bar and its
// previews. The overlay widget only translates events and paints; what a key,
// a drag or a bar button sets off in the other parts is decided here, against
// the widget's side (`Widget`) that tests fake. Regions are the overlay's y-up
// points unless said otherwise. Main thread.
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/Kit/RecordingFormat.h"
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"
#include "NebrikShared/Capture/Screenshot/RegionArmedPreviews.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionCompletion.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/RegionSessionKeys.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class ImageAnalyzing;
class RegionOverlayPreferences;

class RegionOverlayHooks {
public:
    // What the inline stage's own controls ask of the session.
    struct StageActions {
        std::function<void(const AnnotationResult&)> onFinish;
        std::function<void(double)> onRegionZoom;
        std::function<void()> onSwitchToRecording;
        std::function<void()> onSwitchToScrollCapture;
    };
    // What the armed recording's bar asks of the session.
    struct ArmedBarActions {
        std::function<void()> onStart;
        std::function<void()> onCancel;
        std::function<void()> onSwitchToScreenshot;
        std::function<void()> onCameraMenu;
        std::function<void(bool)> onCameraChanged;
        std::function<void()> onEffectsChanged;
    };
    // How an armed recording starts.
    struct ArmedStart {
        RecordingFormat format = RecordingFormat::mp4;
        bool pinAfterGIF = false;
        std::optional<uint32_t> window;
        // The diagnostics line of the start.
        QString logLine;
    };

    // The overlay widget's side: its windows, drawing and pointer.
    class Widget {
    public:
        virtual ~Widget() = default;
        // The session is on (between begin and dismiss).
        virtual bool isActive() const = 0;
        // The overlay is shown.
        virtual bool isShown() const = 0;
        virtual void repaint() = 0;
        virtual void repaint(const QRectF& view) = 0;
        virtual void refreshHints() = 0;
        virtual void toggleHints() = 0;
        virtual QPointF pointer() const = 0;
        virtual void warp(QPointF view) = 0;
        virtual void beep() = 0;
        virtual void takeFocus() = 0;
        // Another grab (a menu's) ended the session's: it is taken again.
        virtual void retakeKeyboard() = 0;
        virtual QImage frozenImage() const = 0;

        virtual bool hasStage() const = 0;
        virtual void openStage(const QRectF& rect, const QImage& image, StageActions actions) = 0;
        // Goes once the caller (perhaps the stage's own button) returned.
        virtual void closeStage() = 0;
        virtual void setStageChromeHidden(bool hidden) = 0;
        virtual void dropStageBarPlaceOverlapping(const QRectF& rect) = 0;
        virtual void applyStageRegionChange(const QRectF& from, const QRectF& to, const QImage& base) = 0;
        virtual void finishStage(AnnotationAction action) = 0;
        virtual bool stageEditsText() const = 0;
        // The selection tool with nothing selected and no text being typed.
        virtual bool stageIdleWithSelectionTool() const = 0;

        virtual bool hasArmedBar() const = 0;
        virtual void openArmedBar(const QRectF& rect, std::optional<uint32_t> window, RecordingHandOff* handOff,
                                  ArmedBarActions actions) = 0;
        virtual void closeArmedBar() = 0;
        virtual void setArmedBarHidden(bool hidden) = 0;
        virtual void setArmedRegion(const QRectF& rect) = 0;
        virtual std::optional<ArmedStart> armedStart() const = 0;
    };

    struct Services {
        ImageAnalyzing* analyzer = nullptr;
        Platform::Pasteboard* pasteboard = nullptr;
        RegionOverlayPreferences* preferences = nullptr;
        // None: armed with Return and a double click only.
        RecordingHandOff* recording = nullptr;
        // Whether an inline stage can be made at all.
        bool canAnnotate = false;
    };

    // `screenFrame`: the display's frame in global y-up points.
    RegionOverlayHooks(Widget& widget, QRectF screenFrame, Services services);

    // A session's parts, from its begin until its dismissal.
    void attach(RegionSelectionHandler& handler, RegionSelectionCompletion& completion, RegionOverlaySetup& setup);
    void detach();

    RegionSelectionHandler::Hooks handlerHooks();
    RegionSelectionCompletion::Hooks completionHooks();
    RegionSessionKeys::Hooks keyHooks(RegionSessionKeys& keys);
    RegionArmedPreviews& previews() { return m_previews; }

    // Ends the session with no region.
    void cancel();
    // Removes the stage and the armed bar; with a bar, its previews end first.
    void tearDown();
    // Opens the inline stage over a committed region.
    void beginAnnotation(const QRectF& rect, const QImage& image);
    void beginRecordArming(const QRectF& rect, std::optional<uint32_t> window);
    void startRecording();
    void switchToRecording();
    void switchToScreenshot();
    void switchToScrollCapture();

private:
    void commitRegionResize(const QRectF& rect);
    void applyRegionChange(const QRectF& from, const QRectF& to, const QImage& base);
    void finishResult(const AnnotationResult& result);
    void tearDownSessionUI();
    void setChromeHidden(bool hidden);
    std::optional<QRectF> onScreen(const QRectF& rect) const { return rect.translated(m_frame.topLeft()); }
    RecordingHandOff* handOff() const { return m_services.recording; }

    Widget& m_widget;
    QRectF m_frame;
    Services m_services;
    RegionSelectionHandler* m_handler = nullptr;
    RegionSelectionCompletion* m_completion = nullptr;
    RegionOverlaySetup* m_setup = nullptr;
    RegionSessionKeys* m_keys = nullptr;
    RegionArmedPreviews m_previews;
};

}  // namespace NebrikShared
