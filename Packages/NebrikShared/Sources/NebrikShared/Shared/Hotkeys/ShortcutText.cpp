#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"

#include "NebrikShared/Shared/Localization/Localization.h"

namespace NebrikShared::ShortcutText {

Platform::KeyNames::Words words()
{
    Platform::KeyNames::Words out;
    out.ctrl = L(QStringLiteral("key.ctrl"));
    out.alt = L(QStringLiteral("key.alt"));
    out.shift = L(QStringLiteral("key.shift"));
    out.super = L(QStringLiteral("key.super"));
    out.returnKey = L(QStringLiteral("key.return"));
    out.enter = L(QStringLiteral("key.enter"));
    out.tab = L(QStringLiteral("key.tab"));
    out.space = L(QStringLiteral("key.space"));
    out.escape = L(QStringLiteral("key.escape"));
    out.backspace = L(QStringLiteral("key.backspace"));
    out.del = L(QStringLiteral("key.delete"));
    return out;
}

QString of(QKeyCombination combination)
{
    return Platform::KeyNames::text(combination, words());
}

}  // namespace NebrikShared::ShortcutText
