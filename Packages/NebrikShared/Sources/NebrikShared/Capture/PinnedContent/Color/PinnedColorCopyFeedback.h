#pragma once
// The "copied" label of a colour sticker: the swatch last clicked shows it for
// 1.1 s; a click on any swatch meanwhile moves it there and starts the 1.1 s
// again. Its delay goes through the scheduler. Main thread.
#include "Platform/Concurrency/Scheduler.h"

#include <QObject>
#include <optional>

namespace NebrikShared {

class PinnedColorCopyFeedback final : public QObject {
    Q_OBJECT
public:
    static constexpr double duration = 1.1;

    explicit PinnedColorCopyFeedback(Platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~PinnedColorCopyFeedback() override;

    std::optional<int> copiedIndex() const { return m_copiedIndex; }
    void showCopied(int index);

Q_SIGNALS:
    void changed();

private:
    Platform::Scheduler& m_scheduler;
    std::optional<int> m_copiedIndex;
    Platform::ScheduledAction m_clear;
};

}  // namespace NebrikShared
