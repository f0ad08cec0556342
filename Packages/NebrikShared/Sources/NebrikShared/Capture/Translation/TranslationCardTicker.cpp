#include "NebrikShared/Capture/Translation/TranslationCardTicker.h"

namespace NebrikShared {

TranslationCardTicker::TranslationCardTicker(Platform::Scheduler& scheduler, std::function<bool()> working,
                                             std::function<void()> changed)
    : m_scheduler(scheduler), m_state(std::make_shared<State>())
{
    m_state->working = std::move(working);
    m_state->changed = std::move(changed);
}

TranslationCardTicker::~TranslationCardTicker()
{
    stop();
}

void TranslationCardTicker::restart()
{
    if (m_state->seconds != 0) {
        m_state->seconds = 0;
        if (m_state->changed)
            m_state->changed();
    }
    m_state->next.cancel();
    m_state->ticking = true;
    schedule(m_scheduler, m_state);
}

void TranslationCardTicker::stop()
{
    m_state->next.cancel();
    m_state->ticking = false;
}

void TranslationCardTicker::schedule(Platform::Scheduler& scheduler, const std::shared_ptr<State>& state)
{
    state->next = scheduler.after(1.0, [&scheduler, weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> alive = weak.lock();
        if (!alive || !alive->ticking)
            return;
        if (alive->working && alive->working()) {
            ++alive->seconds;
            if (alive->changed)
                alive->changed();
        }
        schedule(scheduler, alive);
    });
}

}  // namespace NebrikShared
