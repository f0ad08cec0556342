// The stored recognition languages: the rules of reading, writing as given,
// adding an application language, and the languages this machine can read.
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

const QStringList kDefaults{"zh-Hans", "zh-Hant", "en-US"};

struct ReadCase {
    const char* name;
    QVariant stored;  // invalid: nothing stored
    QStringList expected;
};
using TestSupport::PrintTo;

class ReadLanguages : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLanguages, AppliesTheRulesAndWritesNothingBack)
{
    Platform::UserDefaults defaults;
    if (GetParam().stored.isValid())
        ASSERT_TRUE(defaults.set(OCRLanguagePreference::storageKey, GetParam().stored));
    const QVariant before = defaults.object(OCRLanguagePreference::storageKey);
    EXPECT_EQ(OCRLanguagePreference::languages(defaults), GetParam().expected);
    EXPECT_EQ(defaults.object(OCRLanguagePreference::storageKey), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLanguages,
    ::testing::Values(ReadCase{"NothingStored", QVariant(), kDefaults},
                      ReadCase{"EmptyList", QVariant(QStringList()), kDefaults},
                      ReadCase{"OnlyJapaneseGetsEnglishAppended", QStringList{"ja"}, {"ja", "en-US"}},
                      ReadCase{"AnyEnglishCounts", QStringList{"fr-FR", "en-GB"}, {"fr-FR", "en-GB"}},
                      ReadCase{"PrefixIsCaseSensitive", QStringList{"EN-us"}, {"EN-us", "en-US"}},
                      ReadCase{"NotAList", QVariant(QStringLiteral("en-US")), kDefaults},
                      ReadCase{"NotAllStrings", QVariantList{QStringLiteral("ja"), 7}, kDefaults}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OCRLanguagePreference, WritingStoresTheListAsGiven)
{
    Platform::UserDefaults defaults;
    OCRLanguagePreference::setLanguages({"ja"}, defaults);
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), QStringList{"ja"});
    EXPECT_EQ(OCRLanguagePreference::languages(defaults), (QStringList{"ja", "en-US"}));

    OCRLanguagePreference::setLanguages({}, defaults);
    EXPECT_TRUE(defaults.hasPersistentValue(OCRLanguagePreference::storageKey));
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), QStringList());
    EXPECT_EQ(OCRLanguagePreference::languages(defaults), kDefaults);

    // Changing in place starts from the ruled list.
    OCRLanguagePreference::modifyLanguages([](QStringList& list) { list.removeAll(QStringLiteral("zh-Hant")); },
                                           defaults);
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), (QStringList{"zh-Hans", "en-US"}));
}

struct AddCase {
    const char* name;
    std::optional<QStringList> stored;
    QString code;
    std::optional<QStringList> storedAfter;  // nullopt: nothing stored
};

class AddForAppLanguage : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddForAppLanguage, AppendsANewCodeToTheRuledListOnly)
{
    Platform::UserDefaults defaults;
    if (GetParam().stored)
        OCRLanguagePreference::setLanguages(*GetParam().stored, defaults);
    QSignalSpy writes(&defaults, &Platform::UserDefaults::valueChanged);
    OCRLanguagePreference::addForAppLanguage(GetParam().code, defaults);
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), GetParam().storedAfter);
    const bool changed = GetParam().storedAfter != GetParam().stored;
    EXPECT_EQ(writes.size(), changed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddForAppLanguage,
                         ::testing::Values(AddCase{.name = "DefaultsBecomeStored",
                                                   .stored = std::nullopt,
                                                   .code = "ja",
                                                   .storedAfter = QStringList{"zh-Hans", "zh-Hant", "en-US", "ja"}},
                                           AddCase{.name = "DefaultAlreadyThere",
                                                   .stored = std::nullopt,
                                                   .code = "zh-Hant",
                                                   .storedAfter = std::nullopt},
                                           AddCase{.name = "PresentCodeStoresNothing",
                                                   .stored = QStringList{"fr-FR", "en-GB"},
                                                   .code = "fr-FR",
                                                   .storedAfter = QStringList{"fr-FR", "en-GB"}},
                                           AddCase{.name = "AfterTheBaseline",
                                                   .stored = QStringList{"ja"},
                                                   .code = "ko",
                                                   .storedAfter = QStringList{"ja", "en-US", "ko"}},
                                           AddCase{.name = "ExactComparison",
                                                   .stored = QStringList{"de-DE", "en-US"},
                                                   .code = "de",
                                                   .storedAfter = QStringList{"de-DE", "en-US", "de"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OCRLanguagePreference, SupportedAreTheOfferedLanguagesWithInstalledData)
{
    QTemporaryDir data;
    for (const char* name : {"eng", "jpn", "chi_tra", "osd"})
        ASSERT_TRUE(TestSupport::writeFile(data.filePath(QStringLiteral("%1.traineddata").arg(name)), "x"));
    TestSupport::ScopedEnvironment environment;
    environment.set("TESSDATA_PREFIX", data.path().toUtf8());
    EXPECT_EQ(OCRLanguagePreference::supported(), (QStringList{"en-US", "zh-Hant", "yue-Hant", "ja-JP"}));

    QTemporaryDir empty;
    environment.set("TESSDATA_PREFIX", empty.path().toUtf8());
    EXPECT_EQ(OCRLanguagePreference::supported(), kDefaults);
}

}  // namespace
