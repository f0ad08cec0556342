#include "NebrikShared/Shared/UI/VerticalReorder.h"

#include <cmath>

namespace NebrikShared {

void VerticalReorder::update(double translation, int count)
{
    if (!session)
        return;
    const int start = session->startIndex;
    int target = start;
    const int direction = translation < 0 ? -1 : 1;
    const auto inRange = [count](int index) { return index >= 0 && index < count; };
    if (count >= 1 && inRange(start) && inRange(start + direction)) {
        double remaining = std::abs(translation);
        do {
            const int next = target + direction;
            if (heights.isEmpty() || !heights.contains(next))
                break;
            const double height = heights.value(next);
            if (!(height / 2 > 0) || height / 2 > remaining)
                break;
            target = next;
            remaining -= height;
        } while (inRange(target + direction));
    }
    session = Session{start, target, translation};
}

double VerticalReorder::offset(int index) const
{
    if (!session)
        return 0;
    if (index == session->startIndex)
        return session->translation;
    const double h = heights.value(session->startIndex, 0);
    const int start = session->startIndex;
    const int target = session->targetIndex;
    if (start < target && start < index && index <= target)
        return -h;
    if (target < start && target <= index && index < start)
        return h;
    return 0;
}

void VerticalReorder::dragChanged(int index, int count, double translation)
{
    if (!session)
        session = Session{index, index, 0};
    update(translation, count);
}

void VerticalReorder::dragEnded(const std::function<void(int, int)>& onCommit)
{
    // The list still shows the drag while it moves the row, so that it moves
    // the row and drops the offsets in one go.
    if (session && session->targetIndex != session->startIndex && onCommit)
        onCommit(session->startIndex, session->targetIndex);
    session.reset();
}

QHash<int, double> VerticalReorder::combinedHeights(QHash<int, double> value, const QHash<int, double>& next)
{
    for (auto it = next.begin(); it != next.end(); ++it)
        value.insert(it.key(), it.value());
    return value;
}

}  // namespace NebrikShared
