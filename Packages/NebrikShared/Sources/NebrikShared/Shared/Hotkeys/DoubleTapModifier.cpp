#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/KeyCodes.h"

namespace NebrikShared {

QString toRaw(DoubleTapModifier modifier)
{
    switch (modifier) {
    case DoubleTapModifier::off: return QStringLiteral("off");
    case DoubleTapModifier::command: return QStringLiteral("command");
    case DoubleTapModifier::option: return QStringLiteral("option");
    case DoubleTapModifier::control: return QStringLiteral("control");
    }
    return QStringLiteral("off");
}

std::optional<DoubleTapModifier> doubleTapModifierFromRaw(const QString& raw)
{
    for (DoubleTapModifier modifier : allDoubleTapModifiers())
        if (toRaw(modifier) == raw)
            return modifier;
    return std::nullopt;
}

QList<DoubleTapModifier> allDoubleTapModifiers()
{
    return {DoubleTapModifier::off, DoubleTapModifier::command, DoubleTapModifier::option, DoubleTapModifier::control};
}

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
