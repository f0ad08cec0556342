#pragma once
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

namespace NebrikShared {

// The bottom-right corner's grip: reports the pointer's travel since the press
// (y up, as the card's size rules take it) and the release.
class CardResizeGrip final : public QWidget {
    Q_OBJECT
public:
    explicit CardResizeGrip(QWidget* parent = nullptr);
    std::function<void()> onPress;
    std::function<void(QSizeF deltaYUp)> onDrag;
    std::function<void()> onRelease;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QPointF> m_press;
};

}  // namespace NebrikShared
