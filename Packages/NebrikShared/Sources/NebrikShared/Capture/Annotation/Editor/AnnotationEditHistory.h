#pragma once
// The annotation editor's undo history: the bounded stack of document
// snapshots and its published canUndo and canRedo, the baseline of a style
// gesture (a toolbar slider's drag), and the runs of small adjustments (wheel
// steps, nudges) that become one step each, closed `runCloseDelay` seconds
// after their last change.
//
// The history knows the document only through `current`, which answers its
// snapshot as it stands. A step is recorded from the state before the change;
// a gesture or run whose document ends as it began records none.
#include "NebrikAnnotation/AnnotationSnapshot.h"
#include "NebrikAnnotation/UndoStack.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditorField.h"
#include "Platform/Concurrency/Scheduler.h"

#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationEditHistory {
public:
    using Snapshot = NebrikAnnotation::AnnotationSnapshot;
    static constexpr int limit = 100;
    static constexpr double runCloseDelay = 0.6;

    AnnotationEditHistory(Platform::Scheduler& scheduler, std::function<Snapshot()> current,
                          std::function<void(AnnotationEditorField)> announce);
    ~AnnotationEditHistory();
    AnnotationEditHistory(const AnnotationEditHistory&) = delete;
    AnnotationEditHistory& operator=(const AnnotationEditHistory&) = delete;

    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    const NebrikAnnotation::UndoStack& stack() const { return m_undo; }

    // `before` as one step; canUndo and canRedo are published again.
    void record(const Snapshot& before);
    // `before` as one step when the document differs from it.
    void recordIfChanged(const Snapshot& before);
    // Records `baseline` when the document differs from it, then clears it.
    void close(std::optional<Snapshot>& baseline);
    // The state to show instead of the current one; publish() after applying it.
    std::optional<Snapshot> undo();
    std::optional<Snapshot> redo();
    void publish();
    // Every stored snapshot changed in place (the document moved onto a new base).
    void transformAll(const std::function<void(Snapshot&)>& transform);

    // A style gesture takes the document as its baseline when `takes`.
    void beginStyleGesture(bool takes);
    void endStyleGesture();

    // One change of a run of small adjustments. The run's baseline is the
    // document before its first change, whatever is selected: a wheel step
    // on a hovered element is a change of the document like any other.
    void runChange(const std::function<void()>& change);
    // Closes an open run now, as its timer would.
    void closeRun();
    bool isRunOpen() const { return m_runOpen; }
    // A style gesture or a run waits to be recorded.
    bool hasOpenStep() const { return m_styleBaseline.has_value() || m_runOpen; }

private:
    Platform::Scheduler& m_scheduler;
    std::function<Snapshot()> m_current;
    std::function<void(AnnotationEditorField)> m_announce;
    NebrikAnnotation::UndoStack m_undo{limit};
    bool m_canUndo = false;
    bool m_canRedo = false;
    std::optional<Snapshot> m_styleBaseline;
    bool m_runOpen = false;
    Platform::ScheduledAction m_runEnd;
};

}  // namespace NebrikShared
