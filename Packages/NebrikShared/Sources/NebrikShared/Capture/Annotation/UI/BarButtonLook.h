#pragma once
// How a toolbar glyph button looks, apart from its widget: the accent fill
// at 25 % while it stands for a state that is on, a 12 % fill while hovered,
// the glyph in its tint (else the accent when prominent, else the label
// colour) at 35 % while disabled, and the glyph's point size.
#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>

namespace NebrikShared {

struct BarButtonLook {
    bool active = false;
    bool prominent = false;
    std::optional<QColor> tint;
    // Drawn instead of the symbol; the glyph scale and rotation do not apply.
    std::optional<QString> textGlyph;
    // Side of the square in points.
    int side = 34;
    double glyphScale = 1.0;
    double rotation = 0;

    // The fill behind the glyph, transparent when none.
    QColor fillColor(const QPalette& palette, bool hovering) const
    {
        QColor fill = Qt::transparent;
        if (active) {
            fill = palette.color(QPalette::Highlight);
            fill.setAlphaF(0.25f);
        } else if (hovering) {
            fill = palette.color(QPalette::WindowText);
            fill.setAlphaF(0.12f);
        }
        return fill;
    }
    QColor glyphColor(const QPalette& palette, bool enabled) const
    {
        QColor color = tint ? *tint : palette.color(prominent ? QPalette::Highlight : QPalette::WindowText);
        if (!enabled)
            color.setAlphaF(color.alphaF() * 0.35f);
        return color;
    }
    // The text at side × 20 / 34, the symbol at side × 0.5 × glyph scale.
    double glyphPointSize() const { return textGlyph ? side * 20.0 / 34.0 : side * 0.5 * glyphScale; }
};

}  // namespace NebrikShared
