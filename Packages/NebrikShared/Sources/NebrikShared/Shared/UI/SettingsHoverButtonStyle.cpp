#include "NebrikShared/Shared/UI/SettingsHoverButtonStyle.h"

#include <QEasingCurve>
#include <algorithm>

namespace NebrikShared {

namespace {

// The platform's standard ease-out: a cubic Bézier through (0.58, 1).
qreal easeOut(qreal progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

constexpr double frameSeconds = 1.0 / 60.0;

}  // namespace

QColor SettingsHoverButtonStyle::highlight(bool pressed, qreal hoverAmount, const QColor& primary)
{
    QColor color = primary;
    if (pressed)
        color.setAlphaF(float(pressedOpacity));
    else
        color.setAlphaF(float(hoveredOpacity * std::clamp(hoverAmount, 0.0, 1.0)));
    return color;
}

QPainterPath SettingsHoverButtonStyle::shape(const QRectF& rect) const
{
    QPainterPath path;
    const qreal radius = std::min({cornerRadius, rect.width() / 2, rect.height() / 2});
    if (radius <= 0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, radius, radius);
    return path;
}

HoverHighlightAnimation::HoverHighlightAnimation(Platform::Scheduler& scheduler, std::function<void()> onFrame)
    : m_scheduler(scheduler), m_onFrame(std::move(onFrame))
{}

HoverHighlightAnimation::~HoverHighlightAnimation()
{
    m_frame.cancel();
}

qreal HoverHighlightAnimation::amount() const
{
    const qreal target = m_hovered ? 1.0 : 0.0;
    if (m_start < 0)
        return target;
    const double progress = (m_scheduler.uptime() - m_start) / SettingsHoverButtonStyle::hoverAnimationSeconds;
    if (progress >= 1)
        return target;
    return m_from + (target - m_from) * easeOut(progress);
}

void HoverHighlightAnimation::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_from = amount();
    m_hovered = hovered;
    m_start = m_scheduler.uptime();
    scheduleFrame();
    if (m_onFrame)
        m_onFrame();
}

void HoverHighlightAnimation::scheduleFrame()
{
    m_frame.cancel();
    // The destructor cancels the frame, so it never runs on a destroyed animation.
    m_frame = m_scheduler.after(frameSeconds, [this] {
        if (m_scheduler.uptime() - m_start < SettingsHoverButtonStyle::hoverAnimationSeconds)
            scheduleFrame();
        else
            m_start = -1;
        if (m_onFrame)
            m_onFrame();
    });
}

}  // namespace NebrikShared
