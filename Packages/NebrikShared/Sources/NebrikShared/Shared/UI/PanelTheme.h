#pragma once
// The colour set of the application's own panels (buttons, pills, tooltips, the
// settings window, cards): every colour follows from two facts, dark or light and
// the person's accent colour, with fixed values; nothing comes from the system's
// palette. A tree of widgets inherits its theme from the nearest ancestor that
// sets one; where none does, the light graphite theme applies.
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikShared/Shared/UI/AccentColor.h"

#include <QColor>
#include <QLinearGradient>
#include <QMetaType>
#include <QStringView>
#include <cstdint>
#include <optional>

class QObject;

namespace NebrikShared {

struct PanelTheme {
    bool isDark = false;
    AccentColor accentColor = AccentColor::graphite;

    // Text and icons.
    QColor fgPrimary() const;
    QColor fgSecondary() const;
    QColor fgTertiary() const;
    // Surfaces.
    QColor background() const;
    QColor backgroundSecondary() const;
    QColor card() const;
    QColor tooltipBackground() const;
    // Toasts are dark in both appearances.
    QColor toastBackground() const;
    QColor stroke() const;
    QColor line() const;
    // Fills behind a hovered icon, the search field, a hovered row.
    QColor iconHover() const;
    QColor searchBackground() const;
    QColor rowHover() const;
    QColor searchHighlightBackground() const;
    QColor searchHighlightForeground() const;
    // The accent, the same in both appearances; vividAccent is stronger for small
    // highlights (it differs from accent only for graphite); accentInk is text
    // drawn on an accent fill.
    QColor accent() const;
    QColor vividAccent() const;
    QColor accentSoft() const;
    QColor accentLine() const;
    QColor accentInk() const;
    // The background of windows that host themed panels.
    QColor windowBackgroundNSColor() const;

    // The two-colour tile of a clip kind, from the top-leading corner to the
    // bottom-trailing one of the shape it fills.
    static QLinearGradient tileGradient(NebrikCore::ClipKind kind);

    bool operator==(const PanelTheme&) const = default;
};

// The name of the property that carries a widget tree's theme.
inline constexpr char PanelThemeKey[] = "panelTheme";

// The theme the object sets, else the nearest ancestor's, else the light
// graphite theme.
PanelTheme panelTheme(const QObject* object);
void setPanelTheme(QObject* object, const PanelTheme& theme);

// An opaque colour from 0xRRGGBB; bits 24 to 31 are ignored.
QColor colorFromHex(std::uint32_t hex);
// "#RRGGBB" (either case), blanks and line breaks around it allowed; nothing for
// anything else.
std::optional<QColor> colorFromHexString(QStringView text);

}  // namespace NebrikShared

Q_DECLARE_METATYPE(NebrikShared::PanelTheme)
