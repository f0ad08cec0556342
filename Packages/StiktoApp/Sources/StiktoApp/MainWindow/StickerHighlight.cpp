#include "StiktoApp/MainWindow/StickerHighlight.h"

#include <QEasingCurve>
#include <algorithm>

namespace StiktoApp {

StickerHighlight::StickerHighlight(MakePanel makePanel, Platform::Scheduler& scheduler)
    : m_makePanel(std::move(makePanel)), m_scheduler(scheduler), m_self(std::make_shared<StickerHighlight*>(this))
{}

StickerHighlight::~StickerHighlight()
{
    *m_self = nullptr;
}

void StickerHighlight::flash(const QRectF& frame)
{
    const int token = ++m_generation;
    if (!m_panel) {
        if (m_makePanel)
            m_panel = m_makePanel();
        if (!m_panel)
            return;
    }
    m_panel->setFrame(frame.adjusted(-margin, -margin, margin, margin));
    m_panel->setAlpha(0);
    m_panel->orderFront();
    pulse(token, pulses);
}

void StickerHighlight::pulse(int token, int remaining)
{
    if (token != m_generation)
        return;
    if (remaining < 1) {
        m_panel->orderOut();
        return;
    }
    fade(0, 1, fadeInSeconds, [this, token, remaining] {
        fade(1, 0, fadeOutSeconds, [this, token, remaining] {
            const int left = remaining - 1;
            if (token != m_generation)
                return;
            if (left < 1) {
                m_panel->orderOut();
                return;
            }
            pulse(token, left);
        });
    });
}

struct StickerHighlight::Fade {
    double from;
    double to;
    double seconds;
    double start;
    std::function<void()> done;
};

// One fade in frames on the scheduler, eased in and out; `done` runs after the
// last frame unless the highlight is gone by then.
void StickerHighlight::fade(double from, double to, double seconds, std::function<void()> done)
{
    auto state = std::make_shared<Fade>(Fade{from, to, seconds, m_scheduler.uptime(), std::move(done)});
    const std::weak_ptr<StickerHighlight*> weak = m_self;
    m_scheduler.after(0, [weak, state] {
        if (const auto self = weak.lock(); self && *self)
            (*self)->fadeStep(state);
    });
}

void StickerHighlight::fadeStep(const std::shared_ptr<Fade>& state)
{
    const double progress = std::clamp((m_scheduler.uptime() - state->start) / state->seconds, 0.0, 1.0);
    const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
    m_panel->setAlpha(state->from + (state->to - state->from) * eased);
    if (progress >= 1.0) {
        state->done();
        return;
    }
    const std::weak_ptr<StickerHighlight*> weak = m_self;
    m_scheduler.after(frameSeconds, [weak, state] {
        if (const auto self = weak.lock(); self && *self)
            (*self)->fadeStep(state);
    });
}

}  // namespace StiktoApp
