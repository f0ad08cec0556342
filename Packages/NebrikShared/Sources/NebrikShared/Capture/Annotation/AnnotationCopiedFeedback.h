#pragma once
// The copied look of a toolbar's copy button: on after a copy that wrote
// something, off again 2 s after the latest one. A copy within those 2 s
// starts the wait anew, so the look never ends early. Main thread only.
#include "Platform/Concurrency/Scheduler.h"

#include <functional>

namespace NebrikShared {

class AnnotationCopiedFeedback final {
public:
    static constexpr double seconds = 2.0;

    explicit AnnotationCopiedFeedback(Platform::Scheduler& scheduler);
    ~AnnotationCopiedFeedback();
    AnnotationCopiedFeedback(const AnnotationCopiedFeedback&) = delete;
    AnnotationCopiedFeedback& operator=(const AnnotationCopiedFeedback&) = delete;

    bool isShown() const { return m_shown; }
    // Runs the copy; shows the look when it answered true. Answers the copy.
    bool copy(const std::function<bool()>& copy);

    // After each change of isShown().
    std::function<void()> onChange;

private:
    void set(bool shown);

    Platform::Scheduler& m_scheduler;
    Platform::ScheduledAction m_reset;
    bool m_shown = false;
};

}  // namespace NebrikShared
