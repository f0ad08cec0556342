#pragma once
// The small widgets of a translation card: a symbol button, the source and
// translation editor (plain text; Return submits, Shift+Return breaks the
// line) and the resize grip of the card's corner.
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/ProgressSpinner.h"

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace NebrikShared {

// A scroll area's bars drawn in the card's appearance: the style draws them
// from their palette, which the card's style sheets keep from inheriting.
void themeScrollBars(QAbstractScrollArea& area, const PanelTheme& theme);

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

// A symbol drawn in a colour, filling the widget; it takes no clicks.
class CardSymbol final : public QWidget {
    Q_OBJECT
public:
    CardSymbol(const QString& symbol, QSize size, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color = Qt::gray;
};

// The state mark at the end of an engine section's header: nothing, a small
// turning spinner, a dot, or a symbol.
class CardStatusBadge final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { none, spinner, dot, symbol };
    CardStatusBadge(Platform::Scheduler* scheduler, QWidget* parent = nullptr);
    void showNothing();
    void showSpinner(const QColor& color);
    void showDot(const QColor& color);
    void showSymbol(const QString& symbol, const QColor& color);
    Kind kind() const { return m_kind; }
    // The symbol's name, for Kind::symbol; else empty.
    QString symbol() const { return m_kind == Kind::symbol ? m_symbol->symbol() : QString(); }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void become(Kind kind, const QColor& color);

    Kind m_kind = Kind::none;
    QColor m_color;
    CardSymbol* m_symbol;
    ProgressSpinner* m_spinner = nullptr;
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
    // The last height reported through neededHeightChanged; 0 before the first.
    int reportedHeight() const { return m_reported; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The person changed the text.
    void edited(const QString& text);
    // The height the text needs changed (text, font or width). An editor
    // narrower than 60 points reports nothing: its wrapping means nothing yet.
    void neededHeightChanged(int height);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int extraVerticalInset = 2;
    void reportHeight();

    bool m_quiet = false;
    int m_reported = 0;
    bool m_measuring = false;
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
// are there while the panel has text, keep their place when not, and fade in
// while the pointer is over the panel and out when it leaves. After a copy the
// copy button is a green check mark.
class CardActionRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMilliseconds = 120;

    CardActionRow(const QString& pinTooltip, const QString& copyTooltip, QWidget* parent = nullptr);
    CardSymbolButton* pin() const { return m_pin; }
    CardSymbolButton* copy() const { return m_copy; }
    void refresh(bool copied, const PanelTheme& theme);
    void setShown(bool hasText, bool hovered);
    // The buttons' opacity now, and the one it is heading for.
    double opacity() const;
    double targetOpacity() const { return m_target; }

private:
    CardSymbolButton* m_pin;
    CardSymbolButton* m_copy;
    QGraphicsOpacityEffect* m_fade;
    QPropertyAnimation* m_fading;
    double m_target = 0;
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
