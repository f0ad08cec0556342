#pragma once
// The application actions that can have a global hot key. The case order is the
// order in which hot keys are loaded, saved, registered and listed; the raw
// values are the case names.
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "StiktoApp/RawEnum.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace StiktoApp {

enum class StiktoHotkeyAction : std::uint8_t {
    pinClipboard,
    pinFile,
    compose,
    toggleAll,
    reopenClosed,
    showList,
    pickColor
};
RawTexts<u"pinClipboard", u"pinFile", u"compose", u"toggleAll", u"reopenClosed", u"showList", u"pickColor">
    rawValues(StiktoHotkeyAction);

// "stikto.action." followed by the raw value.
QString titleKey(StiktoHotkeyAction action);
// Control+Option+P for pinClipboard and Control+Option+L for showList; the
// other actions have none until the user records one.
std::optional<NebrikShared::GlobalHotkeyBinding> defaultBinding(StiktoHotkeyAction action);

}  // namespace StiktoApp
