// The one-word test, the language guessed from scripts and the language a word
// is spoken in.
#include "NebrikCore/Translation/ScriptLanguage.h"
#include "NebrikCore/Translation/SpeechLanguage.h"
#include "NebrikCore/Translation/WordLookup.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikCore;
using std::nullopt;

TEST(WordLookup, AWordIsOneLineOfLettersWithInnerJoinersOrAFewIdeographs)
{
    const struct {
        QString text;
        std::optional<QString> word;
    } cases[] = {
        {"  “Hello,”  ", "Hello"},
        {"don't", "don't"},
        {"well-known", "well-known"},
        {"rock’n’roll", "rock’n’roll"},
        {"（【Straße】）", "Straße"},
        {"-ish", nullopt},
        {"ice-", nullopt},
        {"a--b", nullopt},
        {"3D", nullopt},
        {"e.g.", nullopt},
        {"two words", nullopt},
        {"one\ntwo", nullopt},
        {"word\n", "word"},
        {"\u2028word", "word"},
        {"你好", "你好"},
        {"你好。", "你好"},
        {"五个汉字啊", nullopt},
        {"Hello世界", "Hello世界"},
        {"café", "café"},
        {"cafe\u0301", "cafe\u0301"},
        {QString(32, 'a'), QString(32, 'a')},
        {QString(33, 'a'), nullopt},
        {"", nullopt},
        {" …! ", nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordLookup::word(c.text), c.word) << c.text.toStdString();
        EXPECT_EQ(WordLookup::isSingleWord(c.text), c.word.has_value()) << c.text.toStdString();
    }
    EXPECT_TRUE(WordLookup::isCJK(u""));
    EXPECT_TRUE(WordLookup::isCJK(u"中文"));
    EXPECT_FALSE(WordLookup::isCJK(u"中文。"));
}

TEST(ScriptLanguage, TheFirstMatchingScriptInTableOrderGivesTheLanguage)
{
    const struct {
        QString text;
        std::optional<QString> language;
    } cases[] = {
        {"東京タワー", "ja"}, {"서울", "ko"},     {"中文", "zh-Hans"}, {"Привет world", "ru"},
        {"café", "en"},       {"مرحبا", "ar"},    {"สวัสดี", "th"},      {"नमस्ते", "hi"},
        {"123 !?", nullopt},  {" \n\t", nullopt}, {"", nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptLanguage::guess(c.text), c.language) << c.text.toStdString();
}

TEST(SpeechLanguage, TheDetectedLanguageElseTheScriptElseEnglish)
{
    EXPECT_EQ(SpeechLanguage::resolve("zh_hant_tw", "x"), "zh-Hant");
    EXPECT_EQ(SpeechLanguage::resolve("en-US", "x"), "en");
    EXPECT_EQ(SpeechLanguage::resolve(nullopt, "straße"), "en");
    EXPECT_EQ(SpeechLanguage::resolve("", "こんにちは"), "ja");
    EXPECT_EQ(SpeechLanguage::resolve(nullopt, "42"), "en");
}

}  // namespace
