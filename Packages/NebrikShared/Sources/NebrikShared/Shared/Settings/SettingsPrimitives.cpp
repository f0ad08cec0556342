#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace NebrikShared {

QFont settingsFont(double pixelSize, QFont::Weight weight, bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    font.setPixelSize(int(pixelSize + 0.5));
    font.setWeight(weight);
    return font;
}

QFont settingsFont(SettingsTextStyle style)
{
    switch (style) {
    case SettingsTextStyle::body: return settingsFont(13);
    case SettingsTextStyle::headline: return settingsFont(13, QFont::DemiBold);
    case SettingsTextStyle::caption: return settingsFont(11);
    case SettingsTextStyle::caption2: return settingsFont(10);
    case SettingsTextStyle::callout: return settingsFont(12);
    case SettingsTextStyle::title2: return settingsFont(17);
    }
    return settingsFont(13);
}

}  // namespace NebrikShared
