#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"

#include <utility>

namespace NebrikShared {

AnnotationEditHistory::AnnotationEditHistory(Platform::Scheduler& scheduler, std::function<Snapshot()> current,
                                             std::function<void(AnnotationEditorField)> announce)
    : m_scheduler(scheduler), m_current(std::move(current)), m_announce(std::move(announce))
{}

AnnotationEditHistory::~AnnotationEditHistory()
{
    m_runEnd.cancel();
}

void AnnotationEditHistory::publish()
{
    m_canUndo = m_undo.canUndo();
    m_announce(AnnotationEditorField::canUndo);
    m_canRedo = m_undo.canRedo();
    m_announce(AnnotationEditorField::canRedo);
}

void AnnotationEditHistory::record(const Snapshot& before)
{
    m_undo.record(before);
    publish();
}

void AnnotationEditHistory::recordIfChanged(const Snapshot& before)
{
    if (!(before == m_current()))
        record(before);
}

void AnnotationEditHistory::close(std::optional<Snapshot>& baseline)
{
    if (baseline)
        recordIfChanged(*baseline);
    baseline.reset();
}

std::optional<AnnotationEditHistory::Snapshot> AnnotationEditHistory::undo()
{
    return m_undo.undo(m_current());
}

std::optional<AnnotationEditHistory::Snapshot> AnnotationEditHistory::redo()
{
    return m_undo.redo(m_current());
}

void AnnotationEditHistory::transformAll(const std::function<void(Snapshot&)>& transform)
{
    m_undo.transformAll(transform);
}

void AnnotationEditHistory::beginStyleGesture(bool takes)
{
    if (takes)
        m_styleBaseline = m_current();
    else
        m_styleBaseline.reset();
}

void AnnotationEditHistory::endStyleGesture()
{
    close(m_styleBaseline);
}

void AnnotationEditHistory::runChange(const std::function<void()>& change)
{
    if (!m_runOpen) {
        m_runOpen = true;
        beginStyleGesture(true);
    }
    change();
    m_runEnd.cancel();
    m_runEnd = m_scheduler.after(runCloseDelay, [this] {
        m_runEnd = Platform::ScheduledAction();
        endStyleGesture();
        m_runOpen = false;
    });
}

void AnnotationEditHistory::closeRun()
{
    if (!m_runOpen)
        return;
    m_runEnd.cancel();
    m_runEnd = Platform::ScheduledAction();
    endStyleGesture();
    m_runOpen = false;
}

}  // namespace NebrikShared
