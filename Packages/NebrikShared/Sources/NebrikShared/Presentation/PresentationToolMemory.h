#pragma once
// Which drawing tool a presentation remembers. A tool picked and kept for the
// delay becomes the saved tool (the one before it is kept too, so clearing the
// ink after erasing goes back to drawing) and is stored for the next start;
// the eraser is saved but never stored. Main thread only.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "Platform/Concurrency/Scheduler.h"

#include <memory>

namespace Platform {
class UserDefaults;
}  // namespace Platform

namespace NebrikShared {

class PresentationToolMemory {
public:
    static constexpr double delay = 0.3;

    PresentationToolMemory() = default;
    ~PresentationToolMemory();
    PresentationToolMemory(const PresentationToolMemory&) = delete;
    PresentationToolMemory& operator=(const PresentationToolMemory&) = delete;

    // A start read the stored tool.
    void load(LiveAnnotationTool tool) { m_saved = tool; }
    // A tool was picked: remembered once it stays for the delay on `clock`
    // (none: never), stored in `defaults` when given.
    void picked(LiveAnnotationTool tool, Platform::Scheduler* clock, Platform::UserDefaults* defaults);
    // The pending remembering is dropped.
    void cancel();

    LiveAnnotationTool saved() const { return m_saved; }
    LiveAnnotationTool previous() const { return m_previous; }
    // The tool a cleared canvas goes back to: never the eraser when another was saved before it.
    LiveAnnotationTool afterClearing() const;

private:
    LiveAnnotationTool m_saved = LiveAnnotationTool::pen;
    LiveAnnotationTool m_previous = LiveAnnotationTool::pen;
    Platform::ScheduledAction m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
