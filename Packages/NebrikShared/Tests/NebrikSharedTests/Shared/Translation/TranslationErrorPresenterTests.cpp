// The one line shown for each way a translation fails, in English and in
// German, and for errors that are not translation errors.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationErrorPresenter.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace NebrikShared;
using NebrikCore::TranslationError;
namespace Presenter = NebrikShared::TranslationErrorPresenter;

namespace {

class TranslationErrorPresenterTest : public ::testing::Test {
protected:
    TranslationErrorPresenterTest()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        LocalizationManager::shared().apply(AppLanguage::en);
    }
    ~TranslationErrorPresenterTest() override
    {
        LocalizationManager::shared().apply(AppLanguage::en);
        BuildTarget::setCurrentForTesting(std::nullopt);
        TranslationAvailability::Testing::setAppleEngineSupported(std::nullopt);
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }
    Platform::UserDefaults defaults;
};

}  // namespace

TEST_F(TranslationErrorPresenterTest, EveryCaseHasItsLine)
{
    struct Case {
        TranslationError error;
        QString english;
        QString german;
    };
    const QString timeout = QStringLiteral("The translation took too long.");
    const Case cases[] = {
        {.error = {TranslationError::LanguagePackMissing{"fr", "de"}},
         .english = "The language data for French → German is not installed.",
         .german = "Die Sprachdaten für Französisch → Deutsch sind nicht installiert."},
        {.error = {TranslationError::LanguagePackMissing{std::nullopt, "zh-Hans"}},
         .english = "The language data for ? → Chinese (Simplified) is not installed.",
         .german = "Die Sprachdaten für ? → Chinesisch (Vereinfacht) sind nicht installiert."},
        {.error = {TranslationError::UnsupportedPair{std::nullopt, "ja"}},
         .english = "Translating from ? to Japanese is not supported.",
         .german = "Die Übersetzung von ? nach Japanisch wird nicht unterstützt."},
        {.error = {TranslationError::TargetUndecided{"en"}},
         .english = "The text is already in English. Choose a language to translate it into.",
         .german = "Der Text ist bereits auf Englisch. Wählen Sie eine Zielsprache."},
        {.error = {TranslationError::Network{"Host api.deepl.com not found"}},
         .english = "The translation service could not be reached: Host api.deepl.com not found",
         .german = "Der Übersetzungsdienst ist nicht erreichbar: Host api.deepl.com not found"},
        // A finished message (the service's time-out, an engine's own words) as carried.
        {.error = {TranslationError::Provider{timeout}}, .english = timeout, .german = timeout},
        {.error = {TranslationError::Provider{"100% of quota used: %@"}},
         .english = "100% of quota used: %@",
         .german = "100% of quota used: %@"},
        {.error = {TranslationError::Unavailable{}},
         .english = "Translation needs the Apertium engine installed (the apertium package).",
         .german = "Für die Übersetzung muss die Apertium-Engine installiert sein (Paket apertium)."},
        {.error = {TranslationError::LanguageUndetermined{}},
         .english = "The language of the text could not be determined.",
         .german = "Die Sprache des Textes konnte nicht erkannt werden."},
        {.error = {TranslationError::NothingToTranslate{}},
         .english = "There is no text to translate.",
         .german = "Es gibt keinen Text zum Übersetzen."},
        {.error = {TranslationError::MissingCredentials{}},
         .english = "Add the API key of a translation engine in Settings to translate.",
         .german =
             "Hinterlegen Sie in den Einstellungen den API-Schlüssel eines Übersetzungsdienstes, um zu übersetzen."},
        {.error = {TranslationError::Cancelled{}},
         .english = "Translation was cancelled.",
         .german = "Die Übersetzung wurde abgebrochen."},
    };
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    for (const Case& c : cases) {
        LocalizationManager::shared().apply(AppLanguage::en);
        EXPECT_EQ(Presenter::message(c.error), c.english) << c.error.caseName();
        EXPECT_EQ(Presenter::message(NebrikCore::TranslationFailure(c.error)), c.english) << c.error.caseName();
        LocalizationManager::shared().apply(AppLanguage::de);
        EXPECT_EQ(Presenter::message(c.error), c.german) << c.error.caseName();
    }
}

TEST_F(TranslationErrorPresenterTest, UnavailableSaysWhatIsMissingNow)
{
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    TranslationAvailability::Testing::setAppleEngineSupported(false);
    EXPECT_EQ(Presenter::message(TranslationError{TranslationError::Unavailable{}}),
              "Translation needs the Apertium engine (the apertium package), or a cloud engine with its API key in "
              "Settings.");
    TranslationAvailability::Testing::setAppleEngineSupported(true);
    EXPECT_EQ(Presenter::message(TranslationError{TranslationError::Unavailable{}}),
              "Add the API key of a translation engine in Settings to translate.");
}

TEST_F(TranslationErrorPresenterTest, OtherErrorsShowTheirOwnDescription)
{
    // A cancellation that is not a translation error keeps its own words.
    EXPECT_EQ(Presenter::message(std::runtime_error("Operation canceled")), "Operation canceled");
    EXPECT_EQ(Presenter::message(std::runtime_error("Process crashed: apertium")), "Process crashed: apertium");
}
