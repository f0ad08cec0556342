#pragma once
// Which language a text is written in, as translation writes codes ("en",
// "zh-Hans"): the recogniser's statistics (Platform::LanguageRecognizer, over
// CLD2), backed by a guess from the share of Chinese, Japanese and Korean
// letters. None when the text is too short or the evidence too weak.
//
// Stateless and pure apart from the recogniser: any thread, several at once.
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace Platform::LanguageRecognizer {
struct Hypothesis;
}

namespace NebrikShared::LanguageDetector {

// At most this many characters (grapheme clusters) reach the recogniser.
inline constexpr qsizetype sampleLength = 2000;

// "ja", "ko" or "zh-Hans" when at least a third of the letters are kana,
// Hangul or Han; none otherwise.
std::optional<QString> scriptGuess(QStringView text);

// None for fewer than 4 letters, and when neither the recogniser nor the
// script guess is sure enough.
std::optional<QString> detect(QStringView text);

// detect() with another recogniser, for tests of the decision.
using Recognizer = std::function<QList<Platform::LanguageRecognizer::Hypothesis>(QStringView sample)>;
std::optional<QString> detect(QStringView text, const Recognizer& recognizer);

}  // namespace NebrikShared::LanguageDetector
