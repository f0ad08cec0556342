#pragma once
// The window of one capture card as the card controller drives it: placed
// exactly (global points, y up), faded, animated and given its content. The
// real one is a floating widget (UI/CaptureCardWindow.h); tests use a fake.
#include "NebrikShared/Capture/CaptureCard/CaptureCardModel.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

// What the card's view reports to the controller.
struct CaptureCardViewPorts {
    // Whether the card counts as hovered (the pointer on it, or an audio preview playing).
    std::function<void(bool)> onHoverChange;
    std::function<void()> onDismiss;
    // The outward offset while a swipe is in progress.
    std::function<void(double)> onSwipe;
    // The release of a swipe: offset and velocity.
    std::function<void(double, double)> onSwipeEnd;
    std::function<void()> onSwipeCancel;
    // A file drag started from the card is running; the card must stay until it ends.
    std::function<void(bool)> onFileDrag;
};

class CaptureCardPanel {
public:
    enum class Timing { easeOut, easeIn, linear };

    virtual ~CaptureCardPanel() = default;

    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Shows the window above the others without activating anything.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Moves the frame and/or the alpha to the targets over `seconds`; `done`
    // runs on the main thread once they are reached. A new animation replaces
    // a running one, whose `done` then does not run; a target the new one
    // leaves out is still reached.
    virtual void animate(std::optional<QRectF> frame, std::optional<double> alpha, double seconds, Timing timing,
                         std::function<void()> done) = 0;
    // Builds the card's view afresh (fresh hover and drag state).
    virtual void render(const CaptureCardItem& item, CaptureCardCorner corner, const PanelTheme& theme,
                        CaptureCardViewPorts actions) = 0;
    virtual void clearContent() = 0;
    // The visible frame of the screen that shows the panel, if any.
    virtual std::optional<QRectF> screenVisibleFrame() const = 0;
};

}  // namespace NebrikShared
