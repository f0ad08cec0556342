#pragma once
// The ring that shows where a sticker is: a passive panel 8 points larger than
// the sticker on every side that fades in (0.18 s) and out (0.42 s) twice and
// is then ordered out. Clicks pass through it to whatever lies below.
//
// The panel is made on the first flash and kept; a flash while another runs
// moves the panel at once and starts its own pulses, and the older sequence
// stops at its next check (a fade-in it is in still gets its fade-out). Every
// step of the fades runs on the shared scheduler. Main thread only.
#include "Platform/Concurrency/Scheduler.h"

#include <QRectF>
#include <functional>
#include <memory>

namespace StiktoApp {

// What the ring is drawn in; the real one is an override-redirect window
// (MainWindow/UI/HighlightRingWindow.h).
class HighlightPanel {
public:
    virtual ~HighlightPanel() = default;
    // Global points, y up.
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void setAlpha(double alpha) = 0;
    // In front of everything, without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

class StickerHighlight {
public:
    using MakePanel = std::function<std::unique_ptr<HighlightPanel>()>;

    static constexpr double margin = 8;
    static constexpr double fadeInSeconds = 0.18;
    static constexpr double fadeOutSeconds = 0.42;
    static constexpr int pulses = 2;
    static constexpr double frameSeconds = 1.0 / 60.0;

    explicit StickerHighlight(MakePanel makePanel, Platform::Scheduler& scheduler);
    ~StickerHighlight();
    StickerHighlight(const StickerHighlight&) = delete;
    StickerHighlight& operator=(const StickerHighlight&) = delete;

    // Shows the ring around `frame` (global points, y up) and starts the pulses.
    void flash(const QRectF& frame);

    HighlightPanel* panel() const { return m_panel.get(); }
    int generation() const { return m_generation; }

private:
    struct Fade;
    void pulse(int token, int remaining);
    void fade(double from, double to, double seconds, std::function<void()> done);
    void fadeStep(const std::shared_ptr<Fade>& state);

    MakePanel m_makePanel;
    Platform::Scheduler& m_scheduler;
    std::unique_ptr<HighlightPanel> m_panel;
    int m_generation = 0;
    // Lets pending steps notice that the highlight is gone.
    std::shared_ptr<StickerHighlight*> m_self;
};

}  // namespace StiktoApp
