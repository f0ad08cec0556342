#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"

const GlobalHotkeyBinding GlobalHotkeyBinding::defaultOpenPanel{9, 0x0300};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultPinFirstItem{35, 0x0300};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultScreenshot{19, 0x0300};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultRecording{19, 0x1200};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultTranslateRegion{19, 0x0A00};

bool GlobalHotkeyBinding::isValid() const
{
    constexpr quint32 command = 0x0100;
    constexpr quint32 option = 0x0800;
    constexpr quint32 control = 0x1000;
    return (carbonModifiers & (command | option | control)) != 0;
}
