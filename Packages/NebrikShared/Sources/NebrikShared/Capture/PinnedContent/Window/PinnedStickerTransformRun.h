#pragma once
// The content view that shows a sticker's turns, flips and viewport (its
// transform host), held weakly, and the one transform animation that may run
// on it. A run is a flip, a spin, or a spin that has ended and waits for its
// completion; it keeps the frame the spin started from, to go back to when the
// host goes away before the spin ended. Every run has a generation, so that
// late callbacks of an earlier run can tell they are stale.
//
// Main thread only.
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedImageTransformAnimating.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerOrientation.h"

#include <QRectF>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class PinnedStickerTransformRun {
public:
    enum class Phase { flipping, spinning, spun };
    struct Running {
        Phase phase = Phase::flipping;
        QRectF startFrame;
        QRectF targetFrame;
    };

    PinnedStickerTransformRun();
    ~PinnedStickerTransformRun();
    PinnedStickerTransformRun(const PinnedStickerTransformRun&) = delete;
    PinnedStickerTransformRun& operator=(const PinnedStickerTransformRun&) = delete;

    // The host; when it is gone, `resolve` (when set) is asked for a new one.
    PinnedImageTransformAnimating* host();
    void setHost(PinnedImageTransformAnimating* host);
    std::function<PinnedImageTransformAnimating*()> resolve;
    // Tells the host (when there is one) the turns and flips it shows from now on.
    void commitDisplayed(const PinnedStickerOrientation& orientation);
    // Hands the host (when there is one) the part of a zoomed image it shows,
    // none for all of it.
    void applyViewport(const std::optional<QRectF>& unitRect);

    bool isRunning() const { return m_running.has_value(); }
    const std::optional<Running>& running() const { return m_running; }
    // Starts a run on `host` and answers its generation. `hostGone` is called
    // when the host goes while this run is still the current one.
    quint64 begin(PinnedImageTransformAnimating& host, Running running, std::function<void()> hostGone);
    bool isCurrent(quint64 generation) const { return generation == m_generation; }
    // The spin has ended; the window moves to its target.
    void markSpun();
    // Ends the run: its late callbacks find a newer generation.
    void end();

private:
    PinnedImageTransformAnimating* m_host = nullptr;
    std::weak_ptr<PinnedImageTransformAnimating::Lifetime> m_hostLifetime;
    std::optional<Running> m_running;
    quint64 m_generation = 0;
    // What a host's going-away call finds, and finds empty once this is gone.
    std::shared_ptr<PinnedStickerTransformRun*> m_self;
};

}  // namespace NebrikShared
