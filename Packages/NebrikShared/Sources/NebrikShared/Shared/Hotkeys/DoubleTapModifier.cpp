#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"

QList<DoubleTapModifier> allDoubleTapModifiers()
{
    return {DoubleTapModifier::off, DoubleTapModifier::command, DoubleTapModifier::option, DoubleTapModifier::control};
}

QString toRaw(DoubleTapModifier modifier)
{
    switch (modifier) {
    case DoubleTapModifier::off: return QStringLiteral("off");
    case DoubleTapModifier::command: return QStringLiteral("command");
    case DoubleTapModifier::option: return QStringLiteral("option");
    case DoubleTapModifier::control: return QStringLiteral("control");
    }
    return {};
}

std::optional<DoubleTapModifier> doubleTapModifierFromRaw(const QString& raw)
{
    for (DoubleTapModifier modifier : allDoubleTapModifiers())
        if (toRaw(modifier) == raw)
            return modifier;
    return std::nullopt;
}
