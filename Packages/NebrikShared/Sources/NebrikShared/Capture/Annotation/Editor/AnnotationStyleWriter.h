#pragma once
// The writing of the annotation style defaults record, paced: a staged record
// is written at once when the last write is `writeInterval` seconds old, else
// when that time has passed (a slider drag stages one every frame). `flush`
// writes a staged record now; the same record is never written twice in a
// row. Nothing is written while held (the record is being loaded), nor ever
// when the writer does not persist.
#include "NebrikShared/Capture/Annotation/AnnotationStyleStore.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <optional>

namespace NebrikShared {

class AnnotationStyleWriter {
public:
    AnnotationStyleWriter(Platform::UserDefaults& defaults, Platform::Scheduler& scheduler, bool persists,
                          double writeInterval);
    ~AnnotationStyleWriter();
    AnnotationStyleWriter(const AnnotationStyleWriter&) = delete;
    AnnotationStyleWriter& operator=(const AnnotationStyleWriter&) = delete;

    // Something staged now may be written: the writer persists and is not held.
    bool takes() const { return m_persists && !m_held; }
    // Held, staged records are dropped.
    void setHeld(bool held) { m_held = held; }
    // Writes the record now or when its turn comes; a later one replaces it.
    void stage(AnnotationStyleStore record);
    // Writes a staged record now.
    void flush();

private:
    Platform::UserDefaults& m_defaults;
    Platform::Scheduler& m_scheduler;
    bool m_persists;
    bool m_held = false;
    double m_writeInterval;
    // The record waiting for its turn, the last one written, and when.
    std::optional<AnnotationStyleStore> m_pending;
    std::optional<AnnotationStyleStore> m_written;
    Platform::ScheduledAction m_write;
    std::optional<double> m_lastWrite;
};

}  // namespace NebrikShared
