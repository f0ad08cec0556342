#include "NebrikShared/Shared/TextRecognition/NewestRequestChain.h"

namespace NebrikShared {

NewestRequestChain::NewestRequestChain() : m_state(std::make_shared<State>()) {}

qint64 NewestRequestChain::supersede()
{
    ++m_state->generation;
    if (m_state->runningFlag)
        m_state->runningFlag->store(true);
    return m_state->generation;
}

void NewestRequestChain::run(Body body)
{
    if (m_state->running) {
        // Replaces any request already waiting: it belongs to an older generation.
        m_state->queued = State::Queued{m_state->generation, std::move(body)};
        return;
    }
    start(m_state, std::move(body));
}

void NewestRequestChain::start(const std::shared_ptr<State>& state, Body body)
{
    state->running = true;
    auto flag = std::make_shared<std::atomic<bool>>(false);
    state->runningFlag = flag;
    std::weak_ptr<State> weak = state;
    auto finishedOnce = std::make_shared<bool>(false);
    body(flag, [weak, flag, finishedOnce] {
        if (*finishedOnce)
            return;
        *finishedOnce = true;
        const auto state = weak.lock();
        if (!state || state->runningFlag != flag)
            return;
        state->running = false;
        state->runningFlag.reset();
        if (!state->queued)
            return;
        State::Queued next = std::move(*state->queued);
        state->queued.reset();
        if (next.generation == state->generation)
            start(state, std::move(next.body));
    });
}

}  // namespace NebrikShared
