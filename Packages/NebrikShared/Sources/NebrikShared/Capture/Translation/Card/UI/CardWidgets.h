#pragma once
// The small widgets of a translation card: a symbol button, the source and
// translation editor (plain text; Return submits, Shift+Return breaks the
// line) and the resize grip of the card's corner.
#include <QAbstractButton>
#include <QColor>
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
