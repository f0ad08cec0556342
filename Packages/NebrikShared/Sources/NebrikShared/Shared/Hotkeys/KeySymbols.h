#pragma once
// Spacing of shortcut texts for display: a thin space between adjacent symbols
// (⌘ ⇧ V), none inside words such as "Key122" or "Space".
#include <QString>

namespace NebrikShared {

namespace KeySymbols {

// Inserts U+2009 between two adjacent characters when neither is white space and
// at least one is a key symbol (an arrow or technical sign, U+2190 to U+23FF).
// Shortcuts written in words ("Ctrl+,", "Mayús+Intro") stay as they are.
QString spaced(const QString& text);

}  // namespace KeySymbols

}  // namespace NebrikShared
