#pragma once
// A small square toolbar button that switches a style option and adjusts its
// amount without a slider: a click toggles, a drag, the wheel or the keys
// adjust in steps, a double click (or the 0 key) resets, and the tooltip shows
// the caption with the current value. The button owns no value: it reads the
// value text through `value` and reports every change through its callbacks.
//
// This is the toolbar's description of one button; GlyphControlInteraction
// handles its input and UI/GlyphControl shows it.
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

struct AdjustableGlyphButton {
    QString symbol;
    bool isActive = false;
    // The tooltip's caption, also the glyph's accessible description.
    QString caption;
    // The current value text, shown after the caption.
    std::function<std::optional<QString>()> value;
    std::function<void()> onToggle;
    // Called with +step or −step for each adjustment step.
    std::function<void(double)> onAdjust;
    std::function<void()> onReset;
    // When set, a drag reports the pointer's offset from the button's centre
    // (y up) instead of steps.
    std::function<void(QSizeF)> onAdjustVector;
    // Whether hovering arms the value tooltip and the resize cursor.
    bool adjustable = true;
    // The value text used when `value` gives none.
    std::function<std::optional<QString>()> hoverValue;
};

}  // namespace NebrikShared
