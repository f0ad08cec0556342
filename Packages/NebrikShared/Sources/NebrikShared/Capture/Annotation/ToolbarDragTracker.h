#pragma once
// Dragging a floating toolbar by any point of it, buttons included: a press
// that moves `threshold` points or more starts a drag, and each further move
// reports the whole movement since the press with `isFirst` true exactly once
// per drag; a press released without that movement stays a click. Points are
// global, in whatever space the caller uses (the toolbars pass Qt's, y down).
// Pure: the toolbar's event filter feeds it points.
#include <QPointF>
#include <QSizeF>
#include <cmath>
#include <optional>

namespace NebrikShared {

class ToolbarDragTracker {
public:
    struct Step {
        QSizeF translation;
        bool isFirst = false;
        bool operator==(const Step&) const = default;
    };

    // A widget whose press became a drag carries this property (true): its
    // release is then no click.
    static constexpr const char* consumedPressProperty = "stikto.toolbarDragConsumedPress";

    explicit ToolbarDragTracker(double threshold = 4) : m_threshold(threshold) {}

    void press(QPointF global)
    {
        m_start = global;
        m_dragging = false;
        m_reported = false;
    }
    // The step to report, nothing while the press is still a click.
    std::optional<Step> move(QPointF global)
    {
        if (!m_start)
            return std::nullopt;
        const QPointF delta = global - *m_start;
        if (!m_dragging && std::hypot(delta.x(), delta.y()) < m_threshold)
            return std::nullopt;
        m_dragging = true;
        const Step step{QSizeF(delta.x(), delta.y()), !m_reported};
        m_reported = true;
        return step;
    }
    // True when the press had become a drag (its end is to be reported).
    bool release()
    {
        const bool dragged = m_dragging;
        m_start.reset();
        m_dragging = false;
        m_reported = false;
        return dragged;
    }
    bool isDragging() const { return m_dragging; }

private:
    double m_threshold;
    std::optional<QPointF> m_start;
    bool m_dragging = false;
    bool m_reported = false;
};

}  // namespace NebrikShared
