#pragma once
// What the session controller asks of the content view that shows an image
// sticker's transforms: showing a part of the zoomed image, spinning it a
// quarter turn, mirroring it, and settling on a transform once the controller
// has committed it.
//
// The controller holds its host weakly. A host that is destroyed while one of
// its animations runs (its content view was replaced) calls none of that
// animation's callbacks; it tells whoever watches its lifetime instead, so that
// the sticker does not stay "animating" for good. Main thread only.
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace NebrikShared {

class PinnedImageTransformAnimating {
public:
    // Shared with the controller, which learns from it that the host is gone.
    struct Lifetime {
        std::function<void()> onGone;
    };

    PinnedImageTransformAnimating() : m_lifetime(std::make_shared<Lifetime>()) {}
    PinnedImageTransformAnimating(const PinnedImageTransformAnimating&) = delete;
    PinnedImageTransformAnimating& operator=(const PinnedImageTransformAnimating&) = delete;
    virtual ~PinnedImageTransformAnimating() { notifyGone(); }

    // Show exactly this part of the image (unit rectangle of the whole zoomed
    // image, origin at the bottom left), or all of it. An unchanged value costs
    // nothing.
    virtual void applyViewportUnitRect(const std::optional<QRectF>& unitRect) = 0;
    // Spin a quarter turn clockwise; once the spin has ended call onSpinFinished,
    // put the window at targetWindowFrame, then call completion.
    virtual void animateRotation90Clockwise(const QRectF& targetWindowFrame, std::function<void()> onSpinFinished,
                                            std::function<void()> completion) = 0;
    virtual void animateFlipHorizontal(std::function<void()> completion) = 0;
    virtual void animateFlipVertical(std::function<void()> completion) = 0;
    // Show this transform steadily, replacing any temporary animation state.
    virtual void commitDisplayedTransform(int rotationQuarterTurns, bool flipHorizontal, bool flipVertical) = 0;

    std::weak_ptr<Lifetime> lifetime() const { return m_lifetime; }

protected:
    // Tells the watcher that the host is going; a derived host calls it first
    // thing in its destructor, while it is still whole. Once only.
    void notifyGone()
    {
        if (auto gone = std::exchange(m_lifetime->onGone, nullptr))
            gone();
    }

private:
    std::shared_ptr<Lifetime> m_lifetime;
};

}  // namespace NebrikShared
