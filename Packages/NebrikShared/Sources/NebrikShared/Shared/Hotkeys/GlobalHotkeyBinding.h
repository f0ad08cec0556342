#pragma once
// A keyboard shortcut as stored: a virtual key code and a Carbon-style modifier
// mask (command 0x100, shift 0x200, option 0x800, control 0x1000).
#include <QtGlobal>

struct GlobalHotkeyBinding {
    quint32 keyCode = 0;
    quint32 carbonModifiers = 0;

    friend bool operator==(const GlobalHotkeyBinding&, const GlobalHotkeyBinding&) = default;

    // Factory defaults of the settings record.
    static const GlobalHotkeyBinding defaultOpenPanel;        // ⌘⇧V
    static const GlobalHotkeyBinding defaultPinFirstItem;     // ⌘⇧P
    static const GlobalHotkeyBinding defaultScreenshot;       // ⌘⇧2
    static const GlobalHotkeyBinding defaultRecording;        // ⌃⇧2
    static const GlobalHotkeyBinding defaultTranslateRegion;  // ⌥⇧2

    // Command, Option or Control is held; Shift alone is not enough.
    bool isValid() const;
};
