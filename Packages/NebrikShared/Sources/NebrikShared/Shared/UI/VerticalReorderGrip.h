#pragma once
// The grip of one row of a reorderable list: dragging it (from 2 pt of travel)
// drives the list's VerticalReorder, so the row follows the pointer and the
// rows it passes make way; releasing it moves the row in the list through
// onCommit. The list owns the VerticalReorder, keeps its rows' heights in it
// and lays the rows out again (offset(for:)) whenever onChanged runs.
#include "NebrikShared/Shared/UI/VerticalReorder.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace NebrikShared {

class VerticalReorderGrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumDistance = 2;

    VerticalReorderGrip(int index, std::function<int()> count, VerticalReorder& reorder,
                        std::function<void(int from, int to)> onCommit, std::function<void()> onChanged,
                        QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    QSize sizeHint() const override { return {16, 24}; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    std::function<int()> m_count;
    VerticalReorder& m_reorder;
    std::function<void(int, int)> m_onCommit;
    std::function<void()> m_onChanged;
    std::optional<QPointF> m_pressGlobal;
    bool m_dragging = false;
};

}  // namespace NebrikShared
