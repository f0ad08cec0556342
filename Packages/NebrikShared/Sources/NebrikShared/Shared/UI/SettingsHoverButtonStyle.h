#pragma once
// The borderless button style of settings views and some panels: the button is
// its label, with a soft rounded highlight over it while the pointer is on it
// (the primary colour at 7 %) that deepens while it is pressed (14 %). Hovering
// fades in and out over 0.12 seconds with an ease-out curve; the pressed state
// shows at once. The rounded rectangle is also the button's hit area.
//
// The style and its hover animation; the widgets that draw them are
// Settings/UI/SettingsHoverButton (a button) and Settings/UI/SettingsHoverHighlight (the hover
// highlight over any other widget, without the pressed state).
#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <functional>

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

// The hover state of one button or view and its fade. Each change starts a fade
// from wherever the previous one had got to; while it runs, `onFrame` is called
// on the scheduler about 60 times a second, and once more when it ends.
class HoverHighlightAnimation {
public:
    HoverHighlightAnimation(Platform::Scheduler& scheduler, std::function<void()> onFrame);
    ~HoverHighlightAnimation();
    HoverHighlightAnimation(const HoverHighlightAnimation&) = delete;
    HoverHighlightAnimation& operator=(const HoverHighlightAnimation&) = delete;

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);
    // 0 (not hovered) to 1 (hovered) as the fade stands now.
    qreal amount() const;

private:
    void scheduleFrame();

    Platform::Scheduler& m_scheduler;
    std::function<void()> m_onFrame;
    bool m_hovered = false;
    // The fade: from this amount towards m_hovered, since this uptime.
    qreal m_from = 0;
    double m_start = -1;
    Platform::ScheduledAction m_frame;
};

}  // namespace NebrikShared
