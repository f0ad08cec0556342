#include "NebrikShared/Capture/Translation/TranslationCopyMarks.h"

namespace NebrikShared {

TranslationCopyMarks::TranslationCopyMarks(Platform::Scheduler& scheduler, std::function<void(Mark)> changed)
    : m_scheduler(scheduler), m_state(std::make_shared<State>(State{std::nullopt, std::nullopt, std::move(changed)}))
{}

void TranslationCopyMarks::markColumn(Column column)
{
    if (m_state->column != column) {
        m_state->column = column;
        if (m_state->changed)
            m_state->changed(Mark::column);
    }
    m_scheduler.after(seconds, [weak = std::weak_ptr<State>(m_state), column] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->column != column)
            return;
        state->column.reset();
        if (state->changed)
            state->changed(Mark::column);
    });
}

void TranslationCopyMarks::markEngine(const QString& id)
{
    if (m_state->engine != id) {
        m_state->engine = id;
        if (m_state->changed)
            m_state->changed(Mark::engine);
    }
    m_scheduler.after(seconds, [weak = std::weak_ptr<State>(m_state), id] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->engine != id)
            return;
        state->engine.reset();
        if (state->changed)
            state->changed(Mark::engine);
    });
}

}  // namespace NebrikShared
