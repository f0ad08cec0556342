#pragma once
// Keeps one overlay's hint panel in step with its session: merges refresh
// requests into one update per turn of the event loop, gives the panel new
// content when the state changes, places it in a free corner and fades it in,
// out and across corners. The panel itself is behind HintPanelSurface so the
// logic runs without widgets. Main thread.
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPlacement.h"

#include <QPointF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

// The panel as the presenter drives it: overlay points, y upwards.
class HintPanelSurface {
public:
    virtual ~HintPanelSurface() = default;
    // Takes the content and sizes itself to it.
    virtual void apply(const HintPanelContent& content) = 0;
    virtual QSizeF size() const = 0;
    virtual void setOrigin(QPointF origin) = 0;
    // The alpha shown now, and whether a fade towards 0 is running.
    virtual double alpha() const = 0;
    virtual bool fadingOut() const = 0;
    // Replaces any running fade; `done` runs when this fade ends (not when a
    // later fade replaces it).
    virtual void fadeTo(double alpha, double seconds, std::function<void()> done = {}) = 0;
    // Puts the panel in front of everything else on the overlay.
    virtual void bringToFront() = 0;
};

class ScreenshotHintPresenter {
public:
    static constexpr double fadeInSeconds = 0.15;
    static constexpr double fadeOutSeconds = 0.12;

    struct Hooks {
        std::function<ScreenshotHintPlacement::Inputs()> inputs;
        std::function<QSizeF()> bounds;
        // Made on the first update that shows a hint, at alpha 0.
        std::function<std::unique_ptr<HintPanelSurface>()> makeSurface;
        // Runs the function on a later turn of the event loop.
        std::function<void(std::function<void()>)> post;
    };

    explicit ScreenshotHintPresenter(Hooks hooks);
    ~ScreenshotHintPresenter();

    // Queues one update unless one is queued already.
    void scheduleRefresh();
    void update();
    void hide();

    // Reads and writes back the stored switch negated; the new value.
    static bool toggleHidden(Platform::UserDefaults& defaults);

    HintPanelSurface* surface() const { return m_surface.get(); }
    std::optional<HintPanelState> state() const { return m_state; }
    std::optional<ScreenshotHintPlacement::Corner> corner() const { return m_corner; }

private:
    Hooks m_hooks;
    std::unique_ptr<HintPanelSurface> m_surface;
    std::optional<HintPanelState> m_state;
    std::optional<ScreenshotHintPlacement::Corner> m_corner;
    bool m_refreshScheduled = false;
    // Queued refreshes and fade ends hold this weakly and do nothing once the presenter is gone.
    std::shared_ptr<ScreenshotHintPresenter*> m_self;
};

}  // namespace NebrikShared
