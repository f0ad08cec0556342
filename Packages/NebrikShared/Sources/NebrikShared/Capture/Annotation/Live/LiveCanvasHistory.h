#pragma once
// The live canvas's undo history: one step per gesture, recorded at its end
// only when it changed something; runs of wheel notches or nudges closer than
// half a second apart as one step; every other change one step of its own.
// Main thread only.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/UndoStack.h"
#include "Platform/Concurrency/Scheduler.h"

#include <optional>

namespace NebrikShared {

class LiveCanvasHistory {
public:
    static constexpr double runPause = 0.5;

    explicit LiveCanvasHistory(Platform::Scheduler& clock) : m_clock(clock) {}
    ~LiveCanvasHistory();
    LiveCanvasHistory(const LiveCanvasHistory&) = delete;
    LiveCanvasHistory& operator=(const LiveCanvasHistory&) = delete;

    const NebrikAnnotation::UndoStack& stack() const { return m_stack; }
    // A new canvas: nothing to go back to.
    void forget() { m_stack = NebrikAnnotation::UndoStack(100); }

    // A change about to be made to `before`. A run still open is its own step,
    // recorded first, so that the history keeps the order the changes were
    // made in.
    void record(const NebrikAnnotation::AnnotationSnapshot& before);
    // An open run closes first.
    std::optional<NebrikAnnotation::AnnotationSnapshot> undo(const NebrikAnnotation::AnnotationSnapshot& current);
    std::optional<NebrikAnnotation::AnnotationSnapshot> redo(const NebrikAnnotation::AnnotationSnapshot& current);

    // A wheel notch or nudge about to change `before`: the first opens a run,
    // each keeps it open another half second.
    void continueRun(const NebrikAnnotation::AnnotationSnapshot& before);
    void closeRun();

    // A gesture from a press to its release.
    void beginGesture(const NebrikAnnotation::AnnotationSnapshot& before);
    // Typed text records its own step when it is committed.
    void dropGesture() { m_gestureBaseline.reset(); }
    void markChanged() { m_gestureChanged = true; }
    // The state before the gesture, which then leaves no step (a draft too
    // small to keep).
    std::optional<NebrikAnnotation::AnnotationSnapshot> abandonGesture();
    void finishGesture();

private:
    Platform::Scheduler& m_clock;
    NebrikAnnotation::UndoStack m_stack{100};
    std::optional<NebrikAnnotation::AnnotationSnapshot> m_runBaseline;
    Platform::ScheduledAction m_runClose;
    std::optional<NebrikAnnotation::AnnotationSnapshot> m_gestureBaseline;
    bool m_gestureChanged = false;
};

}  // namespace NebrikShared
