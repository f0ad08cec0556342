#pragma once
// What one overlay does with a chosen region by the session's mode: finds its
// picture (the frozen display, a window's own picture grabbed ahead or on
// demand, trimmed to its opaque content, or a multi-window composite) and hands
// it on: to the inline annotation stage, to text recognition, to translation,
// to scroll capture or to record arming. Also the composition of several
// windows for the inline stage.
//
// Rectangles are the overlay's points (y up); pictures are pixels with a
// top-left origin. The receivers and the stages come in as hooks. Main thread.
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/WindowComposite.h"
#include "NebrikShared/Capture/Screenshot/WindowImageTrimmer.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class RegionSelectionCompletion {
public:
    using Mode = RegionSelectionHandler::Mode;
    using Delivery = std::function<void(const QImage&, const QRectF&, const CaptureComposition::Layer&)>;
    // A window's own picture, asked for now and answered once on the main thread.
    using WindowCapture = std::function<void(uint32_t, std::function<void(std::optional<QImage>)>)>;

    struct Hooks {
        // The overlay's rectangle on the screen (global points, y up); nothing
        // when the overlay is not in a window.
        std::function<std::optional<QRectF>(const QRectF&)> toScreen;
        std::function<void(const QString&)> onTextCaptured;
        std::function<void(const QImage&, const QRectF&)> onRegionTranslate;
        std::function<void(const QRectF&, std::optional<uint32_t>)> onScrollRegion;
        // The cancelled end of the session.
        std::function<void()> onCancel;
        // The stages of modes annotate and record (the inline stage, record arming).
        std::function<void(const QRectF&, const QImage&)> beginAnnotation;
        std::function<void(const QRectF&, std::optional<uint32_t>)> beginRecordArming;
        // Recognises the picture's text (nothing: none was found).
        std::function<void(const QImage&, std::function<void(std::optional<QString>)>)> recognizeText;
        // Puts recognised text on the clipboard as a derived write of ours.
        std::function<void(const QString&)> copyText;
        // The inline stage's seam: the region and its base picture changed.
        std::function<void(const QRectF& from, const QRectF& to, const QImage& newBase)> applyRegionChange;
        // The diagnostics log.
        std::function<void(const QString&)> log;
    };

    RegionSelectionCompletion(Mode mode, QSizeF bounds, double scale);
    ~RegionSelectionCompletion();

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    void setFrozen(const QImage& frozen) { m_frozen = frozen; }
    const QImage& frozen() const { return m_frozen; }
    void setWindowCapture(WindowCapture capture) { m_captureWindow = std::move(capture); }
    QHash<uint32_t, QImage>& preCapturedImages() { return m_images; }
    QHash<uint32_t, TrimmedWindowImage>& preCapturedTrims() { return m_trims; }
    // The window's place front to back (for a layer's z).
    void setPick(std::function<std::optional<WindowPick>(std::optional<uint32_t>)> pick) { m_pick = std::move(pick); }

    // A rectangle without a window (the whole display, an element).
    void commitSelection(const QRectF& rect);
    // A rectangle that may belong to a picked window.
    void completeSelection(const QRectF& rect, std::optional<uint32_t> window);

    // Calls the delivery once with the region's picture, now or after a window
    // capture; never when no picture can be had.
    void resolveCaptureImage(const QRectF& rect, std::optional<uint32_t> window, Delivery delivery);
    // The picture of a view rectangle: the composite's while there is one, else
    // the frozen display's integral pixel rectangle.
    std::optional<QImage> croppedImage(const QRectF& rect) const;
    // A window picture to deliver at the picked rectangle: a trimmed pre-grab
    // moves onto its opaque content, anything else is anchored at the pick.
    std::pair<QImage, QRectF> trimmedWindowDelivery(const QImage& image, const QRectF& picked,
                                                    std::optional<uint32_t> window) const;

    // Composition of the inline stage.
    const CaptureComposition& composition() const { return m_composition; }
    void setComposition(CaptureComposition composition) { m_composition = std::move(composition); }
    const std::optional<WindowComposite::Layer>& compositeBase() const { return m_compositeBase; }
    // Adds a picked window to the composition of the committed region.
    void appendWindow(const WindowPick& pick, const QRectF& committed);
    // Removes a window; false when the composition refuses.
    bool removeWindow(uint32_t window, const QRectF& committed);
    // Renders the composition into the region and hands it to the inline stage.
    void applyComposition(const CaptureComposition& composition, const QRectF& region, const QRectF& committed);
    // The layer of a picked window (its own picture, else its frozen crop).
    void grabLayer(const WindowPick& pick, std::function<void(std::optional<CaptureComposition::Layer>)> done);

    bool textCaptureInFlight() const { return m_textCaptureInFlight; }

private:
    void deliver(const QImage& image, const QRectF& rect, const CaptureComposition::Layer& layer);
    void captureTextAndFinish(const QImage& image);
    void finishTranslateRegion(const QRectF& rect, const QImage& image);
    QRect pixelRect(const QRectF& rect) const;

    Mode m_mode;
    QSizeF m_bounds;
    double m_scale;
    Hooks m_hooks;
    QImage m_frozen;
    WindowCapture m_captureWindow;
    QHash<uint32_t, QImage> m_images;
    QHash<uint32_t, TrimmedWindowImage> m_trims;
    std::function<std::optional<WindowPick>(std::optional<uint32_t>)> m_pick;
    CaptureComposition m_composition;
    std::optional<WindowComposite::Layer> m_compositeBase;
    bool m_textCaptureInFlight = false;
    // Cleared when this object goes: late window captures then deliver nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
