#pragma once
// A keyboard shortcut as the settings store it: a virtual key code of the ANSI
// layout and a modifier mask (command 0x100, shift 0x200, option 0x800, control
// 0x1000). On Linux the modifiers are the physical keys Super, Shift, Alt and
// Ctrl (see Platform/Input/KeyCodes.h); they are shown as Linux writes them
// ("Ctrl+Alt+P", ShortcutText.h).
#include "Platform/Input/KeyboardEvent.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace NebrikShared {

namespace CarbonModifier {
constexpr quint32 command = 0x100;
constexpr quint32 shift = 0x200;
constexpr quint32 option = 0x800;
constexpr quint32 control = 0x1000;
}  // namespace CarbonModifier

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

    // The binding a key press stands for: a key-down of a non-modifier key with
    // Command, Option or Control held. Nothing otherwise.
    static std::optional<GlobalHotkeyBinding> fromEvent(const Platform::KeyboardEvent& event);
    // The mask of the four shortcut modifiers among the event flags; Caps Lock,
    // Function and the numeric-pad flag are ignored.
    static quint32 carbonModifiersFrom(quint64 modifierFlags);

    // The event flags of the mask, for showing the shortcut in a menu.
    quint64 menuKeyEquivalentModifierMask() const;
    // The character of the key in a menu ("v", "\r" ...); empty for keys
    // without one.
    QString menuKeyEquivalent() const;
    // The modifiers then the key, as Linux writes them: "Shift+Super+V".
    QString displayName() const;
    // Command, Option or Control is held; Shift alone is not enough.
    bool isValid() const;

    static QString notSetLabel();
};

// The binding's display name, or the "not set" text when there is none.
QString settingsDisplayName(const std::optional<GlobalHotkeyBinding>& binding);

}  // namespace NebrikShared
