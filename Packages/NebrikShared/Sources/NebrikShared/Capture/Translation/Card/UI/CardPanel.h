#pragma once
#include <QColor>
#include <QFrame>

namespace NebrikShared {

// A column or section of a card: a rounded panel on the theme's second
// background that knows whether the pointer is over it.
class CardPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    void setPanelColor(const QColor& color);
    bool isHovered() const { return m_hovered; }

protected:
    // The pointer came or went.
    virtual void hoverChanged() {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hovered = false;
    QColor m_color;
};

}  // namespace NebrikShared
