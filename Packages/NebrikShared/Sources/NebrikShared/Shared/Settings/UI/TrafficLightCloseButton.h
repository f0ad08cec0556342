#pragma once
// The red close button at the start of the settings window's title bar, with
// its cross shown while the pointer is on it.

#include <QAbstractButton>
#include <QWidget>

namespace NebrikShared {

class TrafficLightCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TrafficLightCloseButton(QWidget* parent = nullptr);
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override { return {25, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

}  // namespace NebrikShared
