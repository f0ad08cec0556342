#include "NebrikShared/Capture/Annotation/GlyphControlInteraction.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <cmath>

namespace NebrikShared {

namespace {

double stepFor(Qt::KeyboardModifiers modifiers)
{
    return modifiers & Qt::ShiftModifier ? 10 : 1;
}

}  // namespace

GlyphControlInteraction::GlyphControlInteraction(Platform::Scheduler& scheduler, Host host)
    : m_scheduler(scheduler), m_host(std::move(host))
{}

GlyphControlInteraction::~GlyphControlInteraction()
{
    m_hoverWork.cancel();
}

void GlyphControlInteraction::apply(const AdjustableGlyphButton& description)
{
    const bool redraw = description.isActive != m_button.isActive || description.symbol != m_button.symbol;
    m_button = description;
    if (redraw && m_host.redraw)
        m_host.redraw();
}

QString GlyphControlInteraction::tooltipText(bool preferCurrentValue) const
{
    std::optional<QString> value = m_button.value ? m_button.value() : std::nullopt;
    if (!value && preferCurrentValue && m_button.hoverValue)
        value = m_button.hoverValue();
    if (!value)
        return m_button.caption;
    // The colon is the language's own: full-width in Chinese and Japanese only.
    return L(QStringLiteral("annotation.valueTooltip"), m_button.caption, *value);
}

void GlyphControlInteraction::showTooltip(bool preferCurrentValue)
{
    if (m_host.showTooltip)
        m_host.showTooltip(preferCurrentValue);
}

// --- Hover ---

void GlyphControlInteraction::entered()
{
    if (!m_hovering) {
        m_hovering = true;
        if (m_host.redraw)
            m_host.redraw();
    }
    if (m_host.takeKeyboard)
        m_host.takeKeyboard();
    showTooltip(false);
    m_hoverWork.cancel();
    if (m_button.adjustable) {
        std::weak_ptr<bool> alive = m_alive;
        m_hoverWork = m_scheduler.after(hoverDelay, [this, alive] {
            if (alive.expired())
                return;
            m_hoverDelayElapsed = true;
            if (m_host.setResizeCursor)
                m_host.setResizeCursor(true);
            showTooltip(true);
        });
    }
}

void GlyphControlInteraction::moved()
{
    if (m_button.adjustable && m_hoverDelayElapsed && m_host.setResizeCursor)
        m_host.setResizeCursor(true);
}

void GlyphControlInteraction::left()
{
    if (m_hovering) {
        m_hovering = false;
        if (m_host.redraw)
            m_host.redraw();
    }
    m_hoverWork.cancel();
    m_hoverWork = {};
    m_hoverDelayElapsed = false;
    if (m_host.returnKeyboard)
        m_host.returnKeyboard();
    if (m_host.hideTooltip)
        m_host.hideTooltip();
    if (m_host.setResizeCursor)
        m_host.setResizeCursor(false);
}

// --- Press, drag, release ---

void GlyphControlInteraction::pressed(QPointF at, quint64 time, ClickRules rules)
{
    const bool near = std::abs(at.x() - m_lastPressAt.x()) <= rules.distance &&
                      std::abs(at.y() - m_lastPressAt.y()) <= rules.distance;
    const bool quick = m_clickCount > 0 && time >= m_lastPressTime && time - m_lastPressTime <= rules.interval;
    m_clickCount = near && quick ? m_clickCount + 1 : 1;
    m_lastPressTime = time;
    m_lastPressAt = at;
    m_clickRules = rules;
    m_pressed = true;
    m_previous = at;
    m_travel = 0;
    m_remainder = 0;
}

void GlyphControlInteraction::dragged(QPointF at, QSizeF bounds, Qt::KeyboardModifiers modifiers)
{
    if (!m_pressed || !std::isfinite(at.x()) || !std::isfinite(at.y()))
        return;
    // A press that became a drag is no click: the next press starts a count.
    if (std::abs(at.x() - m_lastPressAt.x()) > m_clickRules.distance ||
        std::abs(at.y() - m_lastPressAt.y()) > m_clickRules.distance)
        m_clickCount = 0;
    const double dx = at.x() - m_previous.x();
    const double dy = at.y() - m_previous.y();
    m_travel += std::abs(dx) + std::abs(dy);
    const bool moved = m_travel > clickSlop;
    m_previous = at;
    if (const auto vector = m_button.onAdjustVector) {
        if (moved) {
            vector(QSizeF(at.x() - 0.5 * bounds.width(), 0.5 * bounds.height() - at.y()));
            showTooltip(true);
        }
        return;
    }
    // Right and up count positive; y grows downwards here.
    m_remainder += dx - dy;
    const double step = stepFor(modifiers);
    while (m_remainder >= dragStep) {
        adjust(step);
        m_remainder -= dragStep;
    }
    while (m_remainder <= -dragStep) {
        adjust(-step);
        m_remainder += dragStep;
    }
    if (moved)
        showTooltip(true);
}

void GlyphControlInteraction::released()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_travel <= clickSlop) {
        if (m_clickCount >= 2) {
            if (const auto call = m_button.onReset)
                call();
        } else if (const auto call = m_button.onToggle) {
            call();
        }
    }
    showTooltip(true);
}

// --- Wheel and keys ---

void GlyphControlInteraction::wheel(double delta, bool precise, Qt::KeyboardModifiers modifiers)
{
    if (delta == 0 || !std::isfinite(delta))
        return;
    m_scrollAccum += delta;
    const double threshold = precise ? 6 : 1;
    const double step = stepFor(modifiers);
    while (m_scrollAccum >= threshold) {
        adjust(step);
        m_scrollAccum -= threshold;
    }
    while (m_scrollAccum <= -threshold) {
        adjust(-step);
        m_scrollAccum += threshold;
    }
    showTooltip(true);
}

bool GlyphControlInteraction::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    const double step = stepFor(modifiers);
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Equal:
    case Qt::Key_Plus: adjust(step); break;
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Minus:
    case Qt::Key_Underscore: adjust(-step); break;
    case Qt::Key_0:
        if (const auto call = m_button.onReset)
            call();
        break;
    default: return false;
    }
    showTooltip(true);
    return true;
}

void GlyphControlInteraction::adjust(double amount)
{
    // A copy: the callback may hand the control a new description.
    if (const auto call = m_button.onAdjust)
        call(amount);
}

}  // namespace NebrikShared
