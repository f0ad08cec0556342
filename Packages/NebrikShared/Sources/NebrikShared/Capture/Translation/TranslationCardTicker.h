#pragma once
// A translation card's elapsed seconds: each run that starts counts again from
// 0, and every second adds one while the card says it is working, until the
// ticker is stopped. Destroying it stops it.
#include "Platform/Concurrency/Scheduler.h"

#include <functional>
#include <memory>

namespace NebrikShared {

class TranslationCardTicker {
public:
    // `working` is asked at each tick; `changed` hears of each new count.
    TranslationCardTicker(Platform::Scheduler& scheduler, std::function<bool()> working, std::function<void()> changed);
    ~TranslationCardTicker();
    TranslationCardTicker(const TranslationCardTicker&) = delete;
    TranslationCardTicker& operator=(const TranslationCardTicker&) = delete;

    int seconds() const { return m_state->seconds; }
    bool isTicking() const { return m_state->ticking; }
    // Back to 0, the next tick a second away.
    void restart();
    void stop();

private:
    struct State {
        int seconds = 0;
        bool ticking = false;
        std::function<bool()> working;
        std::function<void()> changed;
        Platform::ScheduledAction next;
    };
    static void schedule(Platform::Scheduler& scheduler, const std::shared_ptr<State>& state);

    Platform::Scheduler& m_scheduler;
    std::shared_ptr<State> m_state;
};

}  // namespace NebrikShared
