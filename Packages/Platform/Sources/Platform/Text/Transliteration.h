#pragma once
// ICU's transliterators for the few text forms the program compares.
// Any thread: each call makes its own transliterator.
#include <QString>
#include <QStringView>
#include <optional>

namespace Platform::Transliteration {

// Full-width forms turned into their half-width ones and the other way round
// for half-width katakana ("ＡＢＣ１" → "ABC1"), by ICU's "Fullwidth-Halfwidth";
// none when ICU cannot make the transliterator.
std::optional<QString> fullwidthToHalfwidth(QStringView text);

}  // namespace Platform::Transliteration
