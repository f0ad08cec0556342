#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/KeyCodes.h"

namespace NebrikShared {

QString label(DoubleTapModifier modifier)
{
    switch (modifier) {
    case DoubleTapModifier::off: return L(QStringLiteral("doubletap.off"));
    case DoubleTapModifier::command: return L(QStringLiteral("doubletap.command"));
    case DoubleTapModifier::option: return L(QStringLiteral("doubletap.option"));
    case DoubleTapModifier::control: return L(QStringLiteral("doubletap.control"));
    }
    return L(QStringLiteral("doubletap.off"));
}

std::optional<quint64> eventFlag(DoubleTapModifier modifier)
{
    switch (modifier) {
    case DoubleTapModifier::off: return std::nullopt;
    case DoubleTapModifier::command: return Platform::ModifierFlag::command;
    case DoubleTapModifier::option: return Platform::ModifierFlag::option;
    case DoubleTapModifier::control: return Platform::ModifierFlag::control;
    }
    return std::nullopt;
}

}  // namespace NebrikShared
