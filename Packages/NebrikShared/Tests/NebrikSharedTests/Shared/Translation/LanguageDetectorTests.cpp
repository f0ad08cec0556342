// Which language a text is in: the guess from Chinese, Japanese and Korean
// letters, the decision between the recogniser's hypotheses and that guess,
// and short sentences through the real recogniser (CLD2).
#include "NebrikShared/Shared/Translation/LanguageDetector.h"
#include "Platform/Language/LanguageRecognizer.h"
#include "Platform/Text/UnicodeText.h"

#include <QList>
#include <gtest/gtest.h>
#include <optional>

namespace Detector = NebrikShared::LanguageDetector;
using Platform::LanguageRecognizer::Hypothesis;

namespace {

std::optional<QString> none()
{
    return std::nullopt;
}

}  // namespace

TEST(LanguageDetector, ScriptGuessCountsOnlyLettersAndWantsAThirdOfThemCJK)
{
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"", none()},
        {"123 !? ...", none()},
        {"Hello world", none()},
        {"こんにちは", "ja"},
        {"今日は良い天気ですね", "ja"},
        {"안녕하세요", "ko"},
        {"你好世界", "zh-Hans"},
        {"漢字汉字", "zh-Hans"},
        // Kana at least a tenth of the CJK letters (1 of 10): Japanese.
        {"漢字漢字漢字漢字漢の", "ja"},
        // Below a tenth (1 of 11): Chinese.
        {"漢字漢字漢字漢字漢字の", "zh-Hans"},
        // Hangul at least half of the CJK letters: Korean; less: Chinese.
        {"韓國한국", "ko"},
        {"韓國語韓國語한국", "zh-Hans"},
        // CJK exactly a third of the letters counts; below a third does not.
        {"漢ab", "zh-Hans"},
        {"漢abc", none()},
        {"中文 and much more English text", none()},
        // Digits and punctuation are no letters.
        {"漢字 123 456 !!!", "zh-Hans"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Detector::scriptGuess(c.text), c.expected) << c.text.toStdString();
}

TEST(LanguageDetector, TheDecisionBetweenHypothesesAndTheScriptGuess)
{
    const QString latin20 = QStringLiteral("abcde fghij klmno pqrst");  // 20 letters
    const QString latin19 = QStringLiteral("abcde fghij klmno pqrs");
    struct Case {
        const char* name;
        QString text;
        QList<Hypothesis> hypotheses;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"three letters", "abc", {{"en", 0.99}}, none()},
        {"sure", latin19, {{"fr", 0.5}}, "fr"},
        {"best of several, first on a tie", latin19, {{"de", 0.2}, {"es", 0.6}, {"pt", 0.6}}, "es"},
        {"region dropped, script kept", latin19, {{"sr-Latn-RS", 0.9}}, "sr-Latn"},
        {"unsure, long", latin20, {{"it", 0.3}}, "it"},
        {"unsure, short", latin19, {{"it", 0.45}}, none()},
        {"too unsure", latin20, {{"it", 0.29}}, none()},
        {"no hypothesis", latin20, {}, none()},
        {"no hypothesis, kana", "ひらがなです", {}, "ja"},
        {"unsure, Hangul", "한국어입니다", {{"ja", 0.4}}, "ko"},
        {"unsure Chinese yields to a Chinese hypothesis", "漢字漢字", {{"zh-Hant", 0.4}}, "zh-Hant"},
        {"unsure Chinese, other hypothesis", "漢字漢字", {{"ja", 0.4}}, "zh-Hans"},
        {"sure Chinese hypothesis wins", "漢字漢字", {{"zh-Hant", 0.8}}, "zh-Hant"},
    };
    for (const Case& c : cases) {
        const auto recognizer = [&](QStringView) { return c.hypotheses; };
        EXPECT_EQ(Detector::detect(c.text, recognizer), c.expected) << c.name;
    }
}

TEST(LanguageDetector, TheRecogniserReadsTheFirst2000CharactersOnly)
{
    // Each "é" written as e and a combining accent: one character, two UTF-16 units.
    QString text;
    for (int i = 0; i < 2500; ++i)
        text += QStringLiteral("e\u0301");
    qsizetype seen = -1;
    Detector::detect(text, [&](QStringView sample) {
        seen = Platform::UnicodeText::graphemeCount(sample);
        return QList<Hypothesis>{};
    });
    EXPECT_EQ(seen, Detector::sampleLength);
}

TEST(LanguageDetector, RecognisesShortSentencesThroughCLD2)
{
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"The weather is lovely today and we are going for a walk in the park.", "en"},
        {"Le temps est magnifique aujourd'hui et nous allons nous promener dans le parc.", "fr"},
        {"Das Wetter ist heute herrlich und wir gehen im Park spazieren.", "de"},
        {"Hoy hace un tiempo estupendo y vamos a dar un paseo por el parque.", "es"},
        {"今日はとても良い天気なので、公園を散歩しましょう。", "ja"},
        {"오늘은 날씨가 정말 좋아서 공원에 산책하러 갑니다.", "ko"},
        {"今天天气很好，我们去公园散步吧。这里的风景非常美丽。", "zh-Hans"},
        {"今天天氣很好，我們去公園散步吧。這裡的風景非常美麗。", "zh-Hant"},
        {"Hi!", none()},
        {"a1 b2 c3", none()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Detector::detect(c.text), c.expected) << c.text.toStdString();
}

TEST(LanguageRecognizer, TodaysCodesForCLD2sOwn)
{
    const std::pair<QString, QString> cases[] = {
        {"zh", "zh-Hans"}, {"zh-Hant", "zh-Hant"}, {"iw", "he"}, {"in", "id"},
        {"jw", "jv"},      {"en", "en"},           {"un", ""},   {"", ""},
    };
    for (const auto& [cld2, today] : cases)
        EXPECT_EQ(Platform::LanguageRecognizer::modernCode(cld2), today) << cld2.toStdString();
    // Control characters and lone surrogates reach the recogniser harmlessly.
    const QString odd = QStringLiteral("The weather is lovely today\x01\x7f and we walk ") + QChar(0xD800) +
                        QStringLiteral(" in the park with our friends.");
    const QList<Hypothesis> found = Platform::LanguageRecognizer::hypotheses(odd);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first().code, "en");
    EXPECT_GT(found.first().probability, 0.5);
    EXPECT_LE(found.first().probability, 1.0);
}
