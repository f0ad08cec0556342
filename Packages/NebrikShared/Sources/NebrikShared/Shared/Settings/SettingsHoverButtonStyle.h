#pragma once
// The borderless button style of settings views and some panels: the button is
// its label, with a soft rounded highlight over it while the pointer is on it
// (the primary colour at 7 %) that deepens while it is pressed (14 %). Hovering
// fades in and out over 0.12 seconds with an ease-out curve; the pressed state
// shows at once. The rounded rectangle is also the button's hit area.
#include <QAbstractButton>
#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "Platform/Concurrency/Scheduler.h"

namespace NebrikShared {

struct SettingsHoverButtonStyle {
    qreal cornerRadius = 6;

    friend bool operator==(const SettingsHoverButtonStyle&, const SettingsHoverButtonStyle&) = default;

    // The style with radius 6, and with another radius.
    static SettingsHoverButtonStyle settingsHover() { return {}; }
    static SettingsHoverButtonStyle settingsHover(qreal cornerRadius) { return {cornerRadius}; }

    static constexpr qreal hoveredOpacity = 0.07;
    static constexpr qreal pressedOpacity = 0.14;
    static constexpr double hoverAnimationSeconds = 0.12;

    // Pressed wins over hovered; the two are never added. `hoverAmount` runs from
    // 0 (not hovered) to 1 (hovered) while the hover change is animated.
    static QColor highlight(bool pressed, qreal hoverAmount, const QColor& primary);
    // The rounded rectangle of the highlight and the hit area.
    QPainterPath shape(const QRectF& rect) const;
};

// A button drawn in the style: its label (paintLabel), then the highlight.
class SettingsHoverButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsHoverButton(QWidget* parent = nullptr);
    explicit SettingsHoverButton(SettingsHoverButtonStyle style, QWidget* parent = nullptr);
    ~SettingsHoverButton() override;

    const SettingsHoverButtonStyle& buttonStyle() const { return m_style; }
    void setButtonStyle(SettingsHoverButtonStyle style);

    bool isHovered() const { return m_hovered; }
    // The highlight's opacity as drawn now.
    qreal highlightOpacity() const;

    QSize sizeHint() const override;

protected:
    // The label as the caller makes it; the style adds no padding, font or colour.
    // By default the icon and the text, centred.
    virtual void paintLabel(QPainter& painter, const QRectF& rect);
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    qreal hoverAmount() const;
    void scheduleFrame();

    SettingsHoverButtonStyle m_style;
    bool m_hovered = false;
    // The hover animation: from this amount, towards m_hovered, since this time.
    qreal m_animationFrom = 0;
    double m_animationStart = -1;
    Platform::ScheduledAction m_frame;
};

}  // namespace NebrikShared
