#pragma once
// Reordering the rows of a vertical list by dragging a grip: rows may differ in
// height, the dragged row follows the pointer, the rows it passes slide out of
// its way by its height, and on release the list moves one row from its old
// place to its new one. The list keeps one VerticalReorder, stores the heights
// its rows report, draws each row offset by offset(for:) and performs the move
// in the commit callback. UI/VerticalReorderGrip drives it from a widget.
#include <QHash>
#include <functional>
#include <optional>

namespace NebrikShared {

struct VerticalReorder {
    struct Session {
        int startIndex = 0;
        int targetIndex = 0;
        // The drag's vertical travel, positive downwards.
        double translation = 0;
        bool operator==(const Session&) const = default;
    };

    std::optional<Session> session;
    // The latest height each row reported, by row index.
    QHash<int, double> heights;

    // Records a new translation for a list of `count` rows and moves the target:
    // it passes a row once the pointer has travelled half that row's height
    // beyond the rows already passed, and stops before a row whose height is
    // unknown. Nothing without a session.
    void update(double translation, int count);
    // Where the row is drawn now, relative to its place.
    double offset(int index) const;

    // A drag of the grip of row `index` moved by `translation`: starts a session
    // when there is none, then updates it.
    void dragChanged(int index, int count, double translation);
    // The drag ended: when the target differs from the start, calls
    // onCommit(start, target) while the session still stands; then clears it.
    void dragEnded(const std::function<void(int from, int to)>& onCommit);

    // Merges reported heights, the later value winning for an index in both.
    static QHash<int, double> combinedHeights(QHash<int, double> value, const QHash<int, double>& next);

    bool operator==(const VerticalReorder&) const = default;
};

}  // namespace NebrikShared
