#include "NebrikShared/Shared/Settings/AppearanceMode.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared {

QList<AppearanceMode> allAppearanceModes()
{
    return {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark};
}

QString toRaw(AppearanceMode value)
{
    switch (value) {
    case AppearanceMode::system: return QStringLiteral("system");
    case AppearanceMode::light: return QStringLiteral("light");
    case AppearanceMode::dark: return QStringLiteral("dark");
    }
    return {};
}

std::optional<AppearanceMode> appearanceModeFromRaw(const QString& raw)
{
    for (AppearanceMode value : allAppearanceModes())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

QString labelKey(AppearanceMode value)
{
    return QStringLiteral("appearance.") + toRaw(value);
}

QString label(AppearanceMode value)
{
    return L(labelKey(value));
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

}  // namespace NebrikShared
