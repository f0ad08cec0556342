#pragma once
// The desktop's semantic colours as the settings window draws them: label
// colours in three strengths, the fills behind controls and text, the separator
// and a few status colours, each in a light and a dark form. Beside PanelTheme,
// and like it fixed values derived only from dark or light and the accent, so
// that a window looks the same on every desktop and follows our own appearance
// setting rather than the desktop's palette.
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QColor>

class QObject;

namespace NebrikShared {

struct SemanticColors {
    bool isDark = false;
    QColor accent;

    static SemanticColors of(const PanelTheme& theme) { return {theme.isDark, theme.accent()}; }

    // Text and symbols: primary (titles), secondary (descriptions, captions),
    // tertiary (decorations such as a trailing chevron).
    QColor primary() const;
    QColor secondary() const;
    QColor tertiary() const;
    // The primary colour at a given opacity, for the many fine fills and strokes
    // that are "primary at n %".
    QColor primary(double opacity) const;
    QColor secondary(double opacity) const;
    QColor accentAt(double opacity) const;
    // The fill of cards and controls, and of a focused text field.
    QColor controlBackground() const;
    QColor textBackground() const;
    QColor separator() const;
    // Status: granted or ready, attention, failure.
    QColor green() const;
    QColor orange() const;
    QColor red() const;

    friend bool operator==(const SemanticColors&, const SemanticColors&) = default;
};

// The colours of the theme a widget tree carries (panelTheme()).
SemanticColors semanticColors(const QObject* object);

}  // namespace NebrikShared
