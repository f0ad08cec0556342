#include "NebrikShared/Capture/PinnedContent/Settings/UI/PinnedStickerDefaultControls.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerPreferences.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared::PinnedStickerDefaultControls {

const QList<int>& opacityOptions()
{
    static const QList<int> options{100, 90, 80, 60};
    return options;
}

QString opacityOptionTitle(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

SettingsPopUpPicker<int>* opacityPicker(Platform::UserDefaults& defaults)
{
    auto binding = SettingsBinding<int>::over(
        &defaults, [&defaults] { return PinnedStickerPreferences::defaultOpacityPercent(defaults); },
        [&defaults](const int& percent) { PinnedStickerPreferences::setDefaultOpacityPercent(percent, defaults); },
        &Platform::UserDefaults::valueChanged);
    return new SettingsPopUpPicker<int>(binding, opacityOptions(), opacityOptionTitle);
}

SettingsSwitch* shadowSwitch(Platform::Scheduler& scheduler, Platform::UserDefaults& defaults)
{
    auto binding = SettingsBinding<bool>::over(
        &defaults, [&defaults] { return PinnedStickerPreferences::showsShadow(defaults); },
        [&defaults](const bool& shows) { PinnedStickerPreferences::setShowsShadow(shows, defaults); },
        &Platform::UserDefaults::valueChanged);
    return new SettingsSwitch(scheduler, binding);
}

}  // namespace NebrikShared::PinnedStickerDefaultControls
