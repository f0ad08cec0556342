#include "LiveCanvasHistory.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

LiveCanvasHistory::~LiveCanvasHistory()
{
    m_runClose.cancel();
}

void LiveCanvasHistory::record(const AnnotationSnapshot& before)
{
    closeRun();
    m_stack.record(before);
}

std::optional<AnnotationSnapshot> LiveCanvasHistory::undo(const AnnotationSnapshot& current)
{
    closeRun();
    return m_stack.undo(current);
}

std::optional<AnnotationSnapshot> LiveCanvasHistory::redo(const AnnotationSnapshot& current)
{
    closeRun();
    return m_stack.redo(current);
}

void LiveCanvasHistory::continueRun(const AnnotationSnapshot& before)
{
    if (!m_runBaseline)
        m_runBaseline = before;
    m_runClose.cancel();
    m_runClose = m_clock.after(runPause, [this] { closeRun(); });
}

void LiveCanvasHistory::closeRun()
{
    m_runClose.cancel();
    m_runClose = {};
    if (m_runBaseline) {
        m_stack.record(*m_runBaseline);
        m_runBaseline.reset();
    }
}

void LiveCanvasHistory::beginGesture(const AnnotationSnapshot& before)
{
    closeRun();
    m_gestureBaseline = before;
    m_gestureChanged = false;
}

std::optional<AnnotationSnapshot> LiveCanvasHistory::abandonGesture()
{
    std::optional<AnnotationSnapshot> before = std::move(m_gestureBaseline);
    m_gestureBaseline.reset();
    return before;
}

void LiveCanvasHistory::finishGesture()
{
    if (m_gestureBaseline && m_gestureChanged)
        m_stack.record(*m_gestureBaseline);
    m_gestureBaseline.reset();
    m_gestureChanged = false;
}

}  // namespace NebrikShared
