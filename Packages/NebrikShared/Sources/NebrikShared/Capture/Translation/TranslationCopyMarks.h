#pragma once
// A translation card's copy marks: the column, or the engine, whose text was
// just copied, each cleared 1.5 s after the copy that set it unless another
// copy has marked something else by then. Clears that come after the marks are
// gone do nothing.
#include "Platform/Concurrency/Scheduler.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class TranslationCopyMarks {
public:
    enum class Column { source, translation };
    enum class Mark { column, engine };
    static constexpr double seconds = 1.5;

    // `changed` hears of each mark set or cleared.
    TranslationCopyMarks(Platform::Scheduler& scheduler, std::function<void(Mark)> changed);

    std::optional<Column> column() const { return m_state->column; }
    std::optional<QString> engine() const { return m_state->engine; }
    void markColumn(Column column);
    void markEngine(const QString& id);

private:
    struct State {
        std::optional<Column> column;
        std::optional<QString> engine;
        std::function<void(Mark)> changed;
    };

    Platform::Scheduler& m_scheduler;
    std::shared_ptr<State> m_state;
};

}  // namespace NebrikShared
