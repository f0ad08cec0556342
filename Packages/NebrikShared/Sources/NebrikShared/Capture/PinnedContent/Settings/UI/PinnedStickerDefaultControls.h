#pragma once
// The two defaults new stickers take, as settings controls: the opacity picker
// (100, 90, 80, 60 %) and the shadow switch. They write the user defaults
// themselves, where new stickers read them. Shared by every settings window
// that shows sticker defaults.
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"

namespace Platform {
class UserDefaults;
class Scheduler;
}  // namespace Platform

namespace NebrikShared::PinnedStickerDefaultControls {

const QList<int>& opacityOptions();
QString opacityOptionTitle(int percent);

SettingsPopUpPicker<int>* opacityPicker(Platform::UserDefaults& defaults);
SettingsSwitch* shadowSwitch(Platform::Scheduler& scheduler, Platform::UserDefaults& defaults);

}  // namespace NebrikShared::PinnedStickerDefaultControls
