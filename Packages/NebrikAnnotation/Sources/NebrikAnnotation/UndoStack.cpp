#include "NebrikAnnotation/UndoStack.h"

#include <algorithm>

namespace NebrikAnnotation {

UndoStack::UndoStack(int limit) : m_limit(std::max(limit, 1)) {}

void UndoStack::record(const AnnotationSnapshot& snapshot)
{
    m_past.append(snapshot);
    if (m_past.size() > m_limit)
        m_past.remove(0, m_past.size() - m_limit);
    m_future.clear();
}

std::optional<AnnotationSnapshot> UndoStack::undo(const AnnotationSnapshot& current)
{
    if (m_past.isEmpty())
        return std::nullopt;
    AnnotationSnapshot previous = m_past.takeLast();
    m_future.append(current);
    return previous;
}

std::optional<AnnotationSnapshot> UndoStack::redo(const AnnotationSnapshot& current)
{
    if (m_future.isEmpty())
        return std::nullopt;
    AnnotationSnapshot next = m_future.takeLast();
    m_past.append(current);
    return next;
}

void UndoStack::transformAll(const std::function<void(AnnotationSnapshot&)>& transform)
{
    for (AnnotationSnapshot& snapshot : m_past)
        transform(snapshot);
    for (AnnotationSnapshot& snapshot : m_future)
        transform(snapshot);
}

}  // namespace NebrikAnnotation
