#pragma once
// A round 20 pt button of a sticker's chrome: a white symbol on a white disc at
// 16 % (34 % while hovered), or, while its mode is on, on an accent-coloured disc
// with a glow. A press stays with the button (it never starts a chrome drag);
// releasing inside runs the action. No pressed look, no disabled state.
#include <QWidget>
#include <functional>

namespace NebrikShared {

class PinnedImageChromeIconButtonView final : public QWidget {
    Q_OBJECT
public:
    explicit PinnedImageChromeIconButtonView(QWidget* parent = nullptr);

    void setSymbol(const QString& systemSymbolName);
    void setActive(bool active);
    void setHelp(const QString& help);
    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

    QString systemSymbolName() const { return m_symbol; }
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }
    // The disc's colour as drawn now.
    QColor discColor() const;

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_active = false;
    bool m_hovered = false;
    bool m_pressed = false;
    std::function<void()> m_onClick;
};

}  // namespace NebrikShared
