#pragma once
// The modifier key of a double-tap or drawing action, stored by its raw value.
// Command is the Super key, Option is Alt and Control is Ctrl.
#include "NebrikShared/RawEnum.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace NebrikShared {

enum class DoubleTapModifier { off, command, option, control };
RawTexts<u"off", u"command", u"option", u"control"> rawValues(DoubleTapModifier);

// The identity in lists: the raw value.
inline QString id(DoubleTapModifier modifier)
{
    return toRaw(modifier);
}
// The localised name of the key.
QString label(DoubleTapModifier modifier);
// The key's modifier flag (Platform::ModifierFlag); nothing for off.
std::optional<quint64> eventFlag(DoubleTapModifier modifier);

}  // namespace NebrikShared
