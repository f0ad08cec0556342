#pragma once
// Undo of whole states: two bounded lists of snapshots, the past and the
// future. It knows nothing of documents; the host records the state from before
// each committed change (a continuous gesture once, from before the gesture) and
// applies what undo() and redo() give back.
//
// After every record() the past holds at most `limit` snapshots and the future
// is empty. redo() does not trim the past.
#include "NebrikAnnotation/AnnotationSnapshot.h"

#include <QList>
#include <functional>
#include <optional>

namespace NebrikAnnotation {

class UndoStack {
public:
    // The limit is at least 1.
    explicit UndoStack(int limit = 100);

    int limit() const { return m_limit; }
    bool canUndo() const { return !m_past.isEmpty(); }
    bool canRedo() const { return !m_future.isEmpty(); }
    qsizetype pastCount() const { return m_past.size(); }
    qsizetype futureCount() const { return m_future.size(); }

    void record(const AnnotationSnapshot& snapshot);
    // The state to show instead of `current`, or nothing when there is none.
    std::optional<AnnotationSnapshot> undo(const AnnotationSnapshot& current);
    std::optional<AnnotationSnapshot> redo(const AnnotationSnapshot& current);
    // Changes every stored snapshot in place, past oldest first, then the future.
    void transformAll(const std::function<void(AnnotationSnapshot&)>& transform);

private:
    QList<AnnotationSnapshot> m_past;    // oldest first
    QList<AnnotationSnapshot> m_future;  // the one to redo next last
    int m_limit;
};

}  // namespace NebrikAnnotation
