#pragma once
// Shortcut texts in the interface language: the Linux form of
// Platform/Input/KeyNames.h with the key words looked up through L.
#include "Platform/Input/KeyNames.h"

#include <QString>
#include <Qt>

namespace NebrikShared::ShortcutText {

// The key words of the current interface language.
Platform::KeyNames::Words words();

// A shortcut of the program's own windows: "Ctrl+,", "Shift+T".
QString of(QKeyCombination combination);

}  // namespace NebrikShared::ShortcutText
