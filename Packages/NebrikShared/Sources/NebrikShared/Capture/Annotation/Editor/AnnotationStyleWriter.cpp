#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleWriter.h"

#include <utility>

namespace NebrikShared {

AnnotationStyleWriter::AnnotationStyleWriter(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                                             bool persists, double writeInterval)
    : m_defaults(defaults), m_scheduler(scheduler), m_persists(persists), m_writeInterval(writeInterval)
{}

AnnotationStyleWriter::~AnnotationStyleWriter()
{
    m_write.cancel();
}

void AnnotationStyleWriter::stage(AnnotationStyleStore record)
{
    if (!takes())
        return;
    m_pending = std::move(record);
    const double now = m_scheduler.uptime();
    const double wait = m_lastWrite ? *m_lastWrite + m_writeInterval - now : 0;
    if (wait <= 0 || m_writeInterval <= 0) {
        flush();
        return;
    }
    if (m_write.isValid())
        return;
    m_write = m_scheduler.after(wait, [this] {
        m_write = Platform::ScheduledAction();
        flush();
    });
}

void AnnotationStyleWriter::flush()
{
    m_write.cancel();
    m_write = Platform::ScheduledAction();
    if (!m_pending)
        return;
    // A command usually stages the record twice (a pending colour run is
    // closed first); the same record is not written again.
    if (m_pending != m_written) {
        m_pending->save(m_defaults);
        m_written = m_pending;
        m_lastWrite = m_scheduler.uptime();
    }
    m_pending.reset();
}

}  // namespace NebrikShared
