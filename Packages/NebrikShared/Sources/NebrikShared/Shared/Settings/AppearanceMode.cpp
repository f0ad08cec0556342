#include "NebrikShared/Shared/Settings/AppearanceMode.h"

namespace NebrikShared {

QString labelKey(AppearanceMode value)
{
    return QStringLiteral("appearance.") + toRaw(value);
}

std::optional<Platform::SystemColorScheme::Scheme> preferredColorScheme(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::system: return std::nullopt;
    case AppearanceMode::light: return Platform::SystemColorScheme::Scheme::light;
    case AppearanceMode::dark: return Platform::SystemColorScheme::Scheme::dark;
    }
    return std::nullopt;
}

std::optional<QPalette> windowAppearance(AppearanceMode mode)
{
    const auto scheme = preferredColorScheme(mode);
    if (!scheme)
        return std::nullopt;
    return Platform::SystemColorScheme::palette(*scheme);
}

bool resolvedIsDark(AppearanceMode mode, bool systemIsDark)
{
    switch (mode) {
    case AppearanceMode::system: return systemIsDark;
    case AppearanceMode::light: return false;
    case AppearanceMode::dark: return true;
    }
    return systemIsDark;
}

QPalette applicationPalette(AppearanceMode mode, bool systemIsDark)
{
    using Platform::SystemColorScheme::Scheme;
    QPalette palette =
        Platform::SystemColorScheme::palette(resolvedIsDark(mode, systemIsDark) ? Scheme::dark : Scheme::light);
    // One tooltip look in both themes: the editor's dark bubble with white text,
    // for the stickers' hints and the chrome's too.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::ToolTipBase, tooltipBackground);
        palette.setColor(group, QPalette::ToolTipText, Qt::white);
    }
    return palette;
}

}  // namespace NebrikShared
