// The stored recognition languages: the default that follows the interface
// and the desktop and the models installed, the rules of reading, writing as
// given, adding an application language, the languages this machine can read
// and the packages that add the others.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// An English interface on an Austrian German desktop with the English,
// German and both Chinese models installed (as the test fixture below sets).
const QStringList kDefaults{"en-US", "de-DE"};

// Models as files in a tessdata folder of the test's own, the desktop's
// locale in the gettext variables, and an English interface.
class RecognitionEnvironment {
public:
    explicit RecognitionEnvironment(const QStringList& models = {"eng", "deu", "chi_sim", "chi_tra", "osd"},
                                    const QByteArray& locale = "de_AT.UTF-8")
    {
        for (const QString& name : models)
            EXPECT_TRUE(TestSupport::writeFile(m_data.filePath(QStringLiteral("%1.traineddata").arg(name)), "x"));
        m_environment.set("TESSDATA_PREFIX", m_data.path().toUtf8())
            .set("LANGUAGE", std::nullopt)
            .set("LC_ALL", std::nullopt)
            .set("LC_MESSAGES", std::nullopt)
            .set("LANG", locale);
        LocalizationManager::shared().apply(AppLanguage::en);
    }

private:
    QTemporaryDir m_data;
    TestSupport::ScopedEnvironment m_environment;
};

struct ReadCase {
    const char* name;
    QVariant stored;  // invalid: nothing stored
    QStringList expected;
};
using TestSupport::PrintTo;

class ReadLanguages : public ::testing::TestWithParam<ReadCase> {
protected:
    RecognitionEnvironment environment;
};

TEST_P(ReadLanguages, AppliesTheRulesAndWritesNothingBack)
{
    Platform::UserDefaults defaults;
    if (GetParam().stored.isValid()) {
        ASSERT_TRUE(defaults.set(OCRLanguagePreference::storageKey, GetParam().stored));
    }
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
    const RecognitionEnvironment environment;
    Platform::UserDefaults defaults;
    OCRLanguagePreference::setLanguages({"ja"}, defaults);
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), QStringList{"ja"});
    EXPECT_EQ(OCRLanguagePreference::languages(defaults), (QStringList{"ja", "en-US"}));

    OCRLanguagePreference::setLanguages({}, defaults);
    EXPECT_TRUE(defaults.hasPersistentValue(OCRLanguagePreference::storageKey));
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), QStringList());
    EXPECT_EQ(OCRLanguagePreference::languages(defaults), kDefaults);

    // Changing in place starts from the ruled list.
    OCRLanguagePreference::modifyLanguages([](QStringList& list) { list.removeAll(QStringLiteral("de-DE")); },
                                           defaults);
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), (QStringList{"en-US"}));
}

struct AddCase {
    const char* name;
    std::optional<QStringList> stored;
    QString code;
    std::optional<QStringList> storedAfter;  // nullopt: nothing stored
};

class AddForAppLanguage : public ::testing::TestWithParam<AddCase> {
protected:
    RecognitionEnvironment environment;
};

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
                                                   .storedAfter = QStringList{"en-US", "de-DE", "ja"}},
                                           AddCase{.name = "DefaultAlreadyThere",
                                                   .stored = std::nullopt,
                                                   .code = "de-DE",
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
    const struct {
        QStringList installed;
        QStringList supported;
    } cases[] = {
        // No Cantonese: tesseract has no model of its own for it.
        {{"eng", "jpn", "chi_tra", "osd"}, {"en-US", "zh-Hant", "ja-JP"}},
        {{"chi_sim", "eng"}, {"en-US", "zh-Hans"}},
        // Nothing installed: English alone, the language always read.
        {{}, {"en-US"}},
        {{"osd", "equ"}, {"en-US"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OCRLanguagePreference::supported(c.installed), c.supported) << c.installed.join(',').toStdString();

    // From the tessdata folder.
    const RecognitionEnvironment environment({"eng", "jpn", "chi_tra", "osd"});
    EXPECT_EQ(OCRLanguagePreference::supported(), (QStringList{"en-US", "zh-Hant", "ja-JP"}));
}

struct DefaultCase {
    const char* name;
    QString interface;
    QStringList desktop;
    QStringList installed;
    QStringList expected;
};

class DefaultLanguages : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultLanguages, FollowTheInterfaceAndTheDesktopWhereAModelIsInstalled)
{
    EXPECT_EQ(OCRLanguagePreference::defaultLanguages(GetParam().interface, GetParam().desktop, GetParam().installed),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLanguages,
    ::testing::Values(
        // Both Chinese models installed on an English desktop: not read.
        DefaultCase{"InstalledModelsAloneDoNotCount", "en-US", {"en-US"}, {"chi_sim", "chi_tra", "eng"}, {"en-US"}},
        DefaultCase{"InterfaceThenDesktopThenEnglish",
                    "de-DE",
                    {"de-AT", "fr-CA", "en-GB"},
                    {"eng", "deu", "fra"},
                    {"de-DE", "fr-FR", "en-US"}},
        DefaultCase{"EnglishAlwaysLast", "fr-FR", {"fr_FR"}, {"eng", "fra"}, {"fr-FR", "en-US"}},
        DefaultCase{"MissingModelLeftOut", "en-US", {"es-ES"}, {"eng"}, {"en-US"}},
        DefaultCase{
            "TaiwanReadsTraditional", "zh-Hant", {"zh-TW"}, {"chi_sim", "chi_tra", "eng"}, {"zh-Hant", "en-US"}},
        DefaultCase{
            "MainlandReadsSimplified", "zh-Hans", {"zh-CN"}, {"chi_sim", "chi_tra", "eng"}, {"zh-Hans", "en-US"}},
        DefaultCase{
            "CantoneseDesktopReadsTraditionalChinese", "en-US", {"yue-HK"}, {"chi_tra", "eng"}, {"en-US", "zh-Hant"}},
        DefaultCase{"NothingInstalledStillEnglish", "ja-JP", {"ja-JP"}, {}, {"en-US"}},
        DefaultCase{"UnknownLanguagesIgnored", "en-US", {"tlh", "", "C"}, {"eng"}, {"en-US"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OCRLanguagePreference, TheSessionsDefaultComesFromTheInterfaceTheLocaleAndTheModels)
{
    {
        const RecognitionEnvironment environment;
        Platform::UserDefaults defaults;
        EXPECT_EQ(OCRLanguagePreference::defaultLanguages(), kDefaults);
        EXPECT_EQ(OCRLanguagePreference::languages(defaults), kDefaults);
    }
    {
        // A Spanish desktop without the Spanish model: English alone.
        const RecognitionEnvironment environment({"eng", "chi_sim", "chi_tra"}, "es_ES.UTF-8");
        EXPECT_EQ(OCRLanguagePreference::defaultLanguages(), QStringList{"en-US"});
    }
}

TEST(OCRLanguagePreference, InstallHintsNameThePackageOfEachLanguageWithoutAModel)
{
    const OCRLanguagePreference::InstallHints hints =
        OCRLanguagePreference::installHints("en-US", {"es-ES", "zh-TW"}, {"eng", "fra", "deu", "chi_sim"});
    // The desktop's languages first, each with its package.
    EXPECT_EQ(hints.wanted, (QList<OCRLanguagePreference::InstallHint>{{"es-ES", "tesseract-ocr-spa"},
                                                                       {"zh-Hant", "tesseract-ocr-chi-tra"}}));
    ASSERT_FALSE(hints.others.isEmpty());
    EXPECT_EQ(hints.others.first(), (OCRLanguagePreference::InstallHint{"it-IT", "tesseract-ocr-ita"}));
    QStringList packages;
    for (const auto& hint : hints.others) {
        EXPECT_FALSE(hint.code.startsWith("yue")) << hint.code.toStdString();
        packages.append(hint.package);
    }
    // Installed ones and the wanted ones are not among the others; a model read
    // by two offered codes is named once.
    for (const char* absent : {"tesseract-ocr-eng", "tesseract-ocr-fra", "tesseract-ocr-spa", "tesseract-ocr-chi-sim",
                               "tesseract-ocr-chi-tra"})
        EXPECT_FALSE(packages.contains(QString::fromLatin1(absent))) << absent;
    EXPECT_EQ(packages.count("tesseract-ocr-nor"), 1);
    EXPECT_EQ(packages.count("tesseract-ocr-ara"), 1);
    EXPECT_TRUE(packages.contains("tesseract-ocr-jpn"));

    // Everything installed that is offered: nothing to name.
    QStringList every;
    for (const auto& hint : hints.others)
        every.append(hint.package.mid(QStringLiteral("tesseract-ocr-").size()).replace('-', '_'));
    every << "eng"
          << "fra"
          << "deu"
          << "chi_sim"
          << "chi_tra"
          << "spa";
    EXPECT_EQ(OCRLanguagePreference::installHints("en-US", {"es-ES"}, every), OCRLanguagePreference::InstallHints());
}

}  // namespace
