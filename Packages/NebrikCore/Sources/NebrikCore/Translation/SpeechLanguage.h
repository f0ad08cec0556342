#pragma once
// The language to speak a word in: the detected language (its language and
// script, without the region) when there is one, else the language guessed from
// the word's script, else English. Pure: any thread.
#include <QString>
#include <optional>

namespace NebrikCore::SpeechLanguage {

QString resolve(const std::optional<QString>& detected, const QString& word);

}  // namespace NebrikCore::SpeechLanguage
