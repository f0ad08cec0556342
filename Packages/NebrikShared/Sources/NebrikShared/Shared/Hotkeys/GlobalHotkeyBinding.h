#pragma once
// A keyboard shortcut as stored: a virtual key code and a Carbon-style modifier
// mask (command 0x100, shift 0x200, option 0x800, control 0x1000).
#include <cstdint>

struct GlobalHotkeyBinding {
    static constexpr std::uint32_t commandMask = 0x0100;
    static constexpr std::uint32_t shiftMask = 0x0200;
    static constexpr std::uint32_t optionMask = 0x0800;
    static constexpr std::uint32_t controlMask = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t carbonModifiers = 0;

    // The mask holds command, option or control; shift alone is not enough.
    constexpr bool isValid() const { return (carbonModifiers & (commandMask | optionMask | controlMask)) != 0; }

    friend constexpr bool operator==(const GlobalHotkeyBinding&, const GlobalHotkeyBinding&) = default;

    static constexpr GlobalHotkeyBinding defaultOpenPanel() { return {9, 0x0300}; }
    static constexpr GlobalHotkeyBinding defaultPinFirstItem() { return {35, 0x0300}; }
    static constexpr GlobalHotkeyBinding defaultScreenshot() { return {19, 0x0300}; }
    static constexpr GlobalHotkeyBinding defaultRecording() { return {19, 0x1200}; }
    static constexpr GlobalHotkeyBinding defaultTranslateRegion() { return {19, 0x0A00}; }
};
