#include "NebrikShared/Shared/Translation/LanguageDetector.h"

#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "Platform/Language/LanguageRecognizer.h"
#include "Platform/Text/UnicodeText.h"

#include <QList>

namespace NebrikShared::LanguageDetector {

namespace Unicode = Platform::UnicodeText;
using Platform::LanguageRecognizer::Hypothesis;

namespace {

struct LetterCounts {
    qsizetype letters = 0;
    qsizetype kana = 0;
    qsizetype hangul = 0;
    qsizetype han = 0;
};

bool isKana(char32_t c)
{
    return c >= 0x3040 && c <= 0x30FF;
}

bool isHangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF);
}

bool isHan(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F);
}

// Only letters (general categories L and M) count, in any class.
LetterCounts count(QStringView text)
{
    LetterCounts counts;
    for (const char32_t c : Unicode::codePoints(text)) {
        if (!Unicode::isLetterOrMark(c))
            continue;
        ++counts.letters;
        if (isKana(c))
            ++counts.kana;
        else if (isHangul(c))
            ++counts.hangul;
        else if (isHan(c))
            ++counts.han;
    }
    return counts;
}

std::optional<QString> guessFrom(const LetterCounts& counts)
{
    const qsizetype cjk = counts.kana + counts.hangul + counts.han;
    if (counts.letters == 0 || cjk * 3 < counts.letters)
        return std::nullopt;
    if (counts.kana > 0 && counts.kana * 10 >= cjk)
        return QStringLiteral("ja");
    if (counts.hangul == 0)
        return QStringLiteral("zh-Hans");
    return cjk > 2 * counts.hangul ? QStringLiteral("zh-Hans") : QStringLiteral("ko");
}

// A Chinese guess yields to the recogniser's own Chinese code (Traditional, say).
QString withScriptGuess(const QString& guess, const std::optional<Hypothesis>& best)
{
    if (guess != QLatin1String("zh-Hans"))
        return guess;
    if (best && best->code.startsWith(QLatin1String("zh")))
        return NebrikCore::TranslationLanguagePolicy::normalized(best->code);
    return guess;
}

}  // namespace

std::optional<QString> scriptGuess(QStringView text)
{
    return guessFrom(count(text));
}

std::optional<QString> detect(QStringView text, const Recognizer& recognizer)
{
    const LetterCounts counts = count(text);
    if (counts.letters < 4)
        return std::nullopt;
    const QList<Hypothesis> hypotheses = recognizer(Unicode::prefixGraphemes(text, sampleLength));
    std::optional<Hypothesis> best;
    for (const Hypothesis& hypothesis : hypotheses) {
        if (!best || hypothesis.probability > best->probability)
            best = hypothesis;
    }
    const std::optional<QString> guess = guessFrom(counts);
    if (!best)
        return guess ? std::optional(withScriptGuess(*guess, best)) : std::nullopt;
    if (best->probability >= 0.5)
        return NebrikCore::TranslationLanguagePolicy::normalized(best->code);
    if (guess)
        return withScriptGuess(*guess, best);
    if (best->probability >= 0.3 && counts.letters >= 20)
        return NebrikCore::TranslationLanguagePolicy::normalized(best->code);
    return std::nullopt;
}

std::optional<QString> detect(QStringView text)
{
    return detect(text, [](QStringView sample) { return Platform::LanguageRecognizer::hypotheses(sample); });
}

}  // namespace NebrikShared::LanguageDetector
