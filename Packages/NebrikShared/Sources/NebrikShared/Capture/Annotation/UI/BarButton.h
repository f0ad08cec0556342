#pragma once
// The square glyph button of the floating toolbars: a symbol (or a short text)
// in a rounded square, an accent fill at 25 % while it stands for a state that
// is on, a 12 % fill while hovered, and its caption in the shared tooltip
// bubble while the pointer is over it. A click hides the bubble first, then
// runs the action. A disabled button shows no hover fill and no tooltip and
// ignores clicks; a button that was disabled when the pointer came stays
// without them until the pointer leaves and comes back.
//
// The setters repaint only when the value changed, so the toolbar refreshes
// its buttons in place at drag rate. Main thread only.
#include "NebrikShared/Capture/Annotation/UI/BarButtonLook.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationTooltip;

class BarButton : public QWidget {
    Q_OBJECT
public:
    explicit BarButton(AnnotationTooltip& tooltip, QWidget* parent = nullptr);
    ~BarButton() override;

    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    void setActive(bool active);
    bool isActive() const { return m_look.active; }
    void setProminent(bool prominent);
    void setTint(std::optional<QColor> tint);
    // Drawn instead of the symbol; the glyph scale and rotation do not apply.
    void setTextGlyph(std::optional<QString> text);
    std::optional<QString> textGlyph() const { return m_look.textGlyph; }
    // Side of the square in points (34 by default).
    void setSide(int side);
    int side() const { return m_look.side; }
    void setGlyphScale(double scale);
    void setIconRotationDegrees(double degrees);
    // A disabled button that says why it is disabled: its caption still shows
    // while the pointer is over it (no hover fill, no click).
    void setExplainsWhenDisabled(bool explains) { m_explainsWhenDisabled = explains; }

    std::function<void()> action;

    bool isHovering() const { return m_hovering; }
    // The fill behind the glyph, transparent when none.
    QColor fillColor() const;
    QColor glyphColor() const;
    // The point size of the glyph: the text at side × 20 / 34, the symbol at
    // side × 0.5 × glyph scale.
    double glyphPointSize() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Runs the action after the tooltip was hidden; the menu button shows its menu.
    virtual void trigger();

    AnnotationTooltip& tooltip() const { return m_tooltip; }

private:
    AnnotationTooltip& m_tooltip;
    QString m_symbol;
    QString m_caption;
    BarButtonLook m_look;
    bool m_hovering = false;
    bool m_explainsWhenDisabled = false;
    bool m_pressed = false;
};

}  // namespace NebrikShared
