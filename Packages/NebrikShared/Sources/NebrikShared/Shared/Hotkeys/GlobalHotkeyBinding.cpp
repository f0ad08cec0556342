#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"

#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/KeyCodes.h"

namespace NebrikShared {

using Platform::ModifierFlag::command;
using Platform::ModifierFlag::control;
using Platform::ModifierFlag::option;
using Platform::ModifierFlag::shift;

const GlobalHotkeyBinding GlobalHotkeyBinding::defaultOpenPanel{9, 0x300};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultPinFirstItem{35, 0x300};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultScreenshot{19, 0x300};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultRecording{19, 0x1200};
const GlobalHotkeyBinding GlobalHotkeyBinding::defaultTranslateRegion{19, 0xA00};

quint32 GlobalHotkeyBinding::carbonModifiersFrom(quint64 flags)
{
    quint32 mask = 0;
    if (flags & command)
        mask |= CarbonModifier::command;
    if (flags & shift)
        mask |= CarbonModifier::shift;
    if (flags & option)
        mask |= CarbonModifier::option;
    if (flags & control)
        mask |= CarbonModifier::control;
    return mask;
}

quint64 GlobalHotkeyBinding::menuKeyEquivalentModifierMask() const
{
    quint64 flags = 0;
    if (carbonModifiers & CarbonModifier::command)
        flags |= command;
    if (carbonModifiers & CarbonModifier::shift)
        flags |= shift;
    if (carbonModifiers & CarbonModifier::option)
        flags |= option;
    if (carbonModifiers & CarbonModifier::control)
        flags |= control;
    return flags;
}

std::optional<GlobalHotkeyBinding> GlobalHotkeyBinding::fromEvent(const Platform::KeyboardEvent& event)
{
    if (event.type != Platform::KeyboardEvent::Type::keyDown)
        return std::nullopt;
    const quint32 mask = carbonModifiersFrom(event.modifierFlags);
    if (!(mask & (CarbonModifier::command | CarbonModifier::option | CarbonModifier::control)))
        return std::nullopt;
    // A key without a code of its own could never be registered.
    if (Platform::KeyCodes::isModifierKey(event.keyCode) || event.keyCode == Platform::KeyCodes::unknown)
        return std::nullopt;
    return GlobalHotkeyBinding{event.keyCode, mask};
}

QString GlobalHotkeyBinding::menuKeyEquivalent() const
{
    return GlobalHotKey::menuKeyEquivalent(keyCode);
}

QString GlobalHotkeyBinding::displayName() const
{
    return GlobalHotKey::displayName(keyCode, carbonModifiers);
}

bool GlobalHotkeyBinding::isValid() const
{
    return (carbonModifiers & (CarbonModifier::command | CarbonModifier::option | CarbonModifier::control)) != 0;
}

QString GlobalHotkeyBinding::notSetLabel()
{
    return L(QStringLiteral("hotkey.notSet"));
}

QString settingsDisplayName(const std::optional<GlobalHotkeyBinding>& binding)
{
    return binding ? binding->displayName() : GlobalHotkeyBinding::notSetLabel();
}

}  // namespace NebrikShared
