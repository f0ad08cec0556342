#pragma once
// A language guessed from the writing systems in a text, where no detected
// language is at hand: kana → ja, Hangul → ko, Cyrillic → ru, Arabic → ar,
// Thai → th, Devanagari → hi, Han → zh-Hans, any other letter → en, tried in
// that order whatever the position in the text. Pure: any thread.
#include <QString>
#include <QStringView>
#include <optional>

namespace NebrikCore::ScriptLanguage {

// None for a blank text and for one of digits, punctuation and symbols only.
std::optional<QString> guess(QStringView text);

}  // namespace NebrikCore::ScriptLanguage
