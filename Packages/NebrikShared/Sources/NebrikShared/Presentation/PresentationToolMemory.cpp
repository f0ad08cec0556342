#include "NebrikShared/Presentation/PresentationToolMemory.h"

#include "NebrikShared/Presentation/PresentationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

PresentationToolMemory::~PresentationToolMemory()
{
    *m_alive = false;
    cancel();
}

void PresentationToolMemory::cancel()
{
    m_timer.cancel();
    m_timer = {};
}

void PresentationToolMemory::picked(LiveAnnotationTool tool, Platform::Scheduler* clock,
                                    Platform::UserDefaults* defaults)
{
    cancel();
    if (!clock)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    m_timer = clock->after(delay, [this, alive, tool, defaults] {
        if (alive.expired())
            return;
        if (tool != m_saved) {
            m_previous = m_saved;
            m_saved = tool;
            if (tool != LiveAnnotationTool::eraser && defaults)
                PresentationPreferences::setLastTool(tool, *defaults);
        }
        m_timer = {};
    });
}

LiveAnnotationTool PresentationToolMemory::afterClearing() const
{
    return m_saved == LiveAnnotationTool::eraser ? m_previous : m_saved;
}

}  // namespace NebrikShared
