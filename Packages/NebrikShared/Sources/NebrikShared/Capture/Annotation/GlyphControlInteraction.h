#pragma once
// The input handling of an adjustable glyph button (AdjustableGlyphButton)
// over plain values, which the widget (UI/GlyphControl) forwards to: hover with
// its delayed value tooltip, press and drag, the wheel, keys. Points are the
// widget's own (origin top left, y down); moving right or up counts positive,
// so a drag adds dx - dy.
//
// Main thread only; the hover delay runs through the scheduler.
#include "NebrikShared/Capture/Annotation/AdjustableGlyphButton.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class GlyphControlInteraction {
public:
    // What the interaction asks of its widget.
    struct Host {
        std::function<void(bool preferCurrentValue)> showTooltip;
        std::function<void()> hideTooltip;
        // The left-right resize cursor (true) or the arrow (false).
        std::function<void(bool resize)> setResizeCursor;
        std::function<void()> redraw;
        // Take the keyboard while hovered, give it back on leaving.
        std::function<void()> takeKeyboard;
        std::function<void()> returnKeyboard;
    };

    // Seconds the pointer rests before the value tooltip and the resize cursor.
    static constexpr double hoverDelay = 1.0;
    // Pointer travel beyond which a press is a drag, not a click.
    static constexpr double clickSlop = 3;
    // Drag distance per step.
    static constexpr double dragStep = 4;

    GlyphControlInteraction(Platform::Scheduler& scheduler, Host host);
    ~GlyphControlInteraction();
    GlyphControlInteraction(const GlyphControlInteraction&) = delete;
    GlyphControlInteraction& operator=(const GlyphControlInteraction&) = delete;

    // Copies the description in; the latest callbacks are always the ones
    // called.
    void apply(const AdjustableGlyphButton& description);
    const AdjustableGlyphButton& description() const { return m_button; }

    // The tooltip's text: the caption, or the caption and the value joined by
    // the interface language's colon.
    QString tooltipText(bool preferCurrentValue) const;

    bool hovering() const { return m_hovering; }
    bool hoverDelayElapsed() const { return m_hoverDelayElapsed; }

    void entered();
    void moved();
    void left();

    // How presses make a double click: within `interval` milliseconds of the
    // last and `distance` points of it, with no drag away in between.
    struct ClickRules {
        quint64 interval = 400;
        int distance = 5;
    };
    // `time` is the press's timestamp in milliseconds.
    void pressed(QPointF at, quint64 time, ClickRules rules);
    // `bounds` is the widget's size, for the centre of a vector drag.
    void dragged(QPointF at, QSizeF bounds, Qt::KeyboardModifiers modifiers);
    void released();

    // A wheel step: `delta` is the vertical delta, or the horizontal one when
    // the vertical is 0 (notches of 1 for a wheel, pixels for a trackpad).
    void wheel(double delta, bool precise, Qt::KeyboardModifiers modifiers);

    // True when the key adjusted or reset; false passes it on.
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);

private:
    void adjust(double amount);
    void showTooltip(bool preferCurrentValue);

    Platform::Scheduler& m_scheduler;
    Host m_host;
    AdjustableGlyphButton m_button;
    bool m_hovering = false;
    bool m_hoverDelayElapsed = false;
    Platform::ScheduledAction m_hoverWork;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    double m_scrollAccum = 0;
    // The press under way.
    bool m_pressed = false;
    QPointF m_previous;
    double m_travel = 0;
    double m_remainder = 0;
    // The clicks counted so far, toward a double click.
    int m_clickCount = 0;
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressAt;
    ClickRules m_clickRules;
};

}  // namespace NebrikShared
