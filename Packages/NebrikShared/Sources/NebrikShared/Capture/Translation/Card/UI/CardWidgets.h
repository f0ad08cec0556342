#pragma once
// The small widgets of a translation card: a symbol button, the source and
// translation editor (plain text; Return submits, Shift+Return breaks the
// line) and the resize grip of the card's corner.
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class CardSymbolButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardSymbolButton(const QString& symbol, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setTint(std::optional<QColor> tint);
    std::optional<QColor> tint() const { return m_tint; }
    void setRotation(double degrees) { m_rotation = degrees; }
    void setColors(QColor normal, QColor hovered, QColor hoverFill);
    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    std::optional<QColor> m_tint;
    double m_rotation = 0;
    bool m_hovered = false;
    QColor m_normal = Qt::gray, m_hoveredColor = Qt::black, m_hoverFill = Qt::transparent;
};

class CardTextEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CardTextEditor(QWidget* parent = nullptr);
    // Return (with any modifier but Shift) calls this instead of breaking the line.
    std::function<void()> onSubmit;
    // Replaces the text without it counting as the person's edit.
    void setTextQuietly(const QString& text);
    void setFontSize(double points);
    // The text, size, placeholder and colours the card gives it now.
    void show(const QString& text, double fontSize, const QString& placeholder, const PanelTheme& theme);
    using QPlainTextEdit::show;
    // The height the text needs, whole points.
    int contentHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The person changed the text.
    void edited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_quiet = false;
};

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

// A panel's pin and copy buttons, right-aligned in a row of fixed height; they
// show while the panel has text and the pointer is over it, and keep their
// place when hidden. After a copy the copy button is a green check mark.
class CardActionRow final : public QWidget {
    Q_OBJECT
public:
    CardActionRow(const QString& pinTooltip, const QString& copyTooltip, QWidget* parent = nullptr);
    CardSymbolButton* pin() const { return m_pin; }
    CardSymbolButton* copy() const { return m_copy; }
    void refresh(bool copied, const PanelTheme& theme);
    void setShown(bool hasText, bool hovered);

private:
    CardSymbolButton* m_pin;
    CardSymbolButton* m_copy;
};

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
