#include "NebrikShared/Capture/Annotation/AnnotationCopiedFeedback.h"

namespace NebrikShared {

AnnotationCopiedFeedback::AnnotationCopiedFeedback(Platform::Scheduler& scheduler) : m_scheduler(scheduler) {}

AnnotationCopiedFeedback::~AnnotationCopiedFeedback()
{
    m_reset.cancel();
}

bool AnnotationCopiedFeedback::copy(const std::function<bool()>& copy)
{
    if (!copy || !copy())
        return false;
    m_reset.cancel();
    set(true);
    m_reset = m_scheduler.after(seconds, [this] { set(false); });
    return true;
}

void AnnotationCopiedFeedback::set(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (onChange)
        onChange();
}

}  // namespace NebrikShared
