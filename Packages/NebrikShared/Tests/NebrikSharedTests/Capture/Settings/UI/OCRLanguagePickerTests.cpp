// The recognition-language picker of the screenshot settings: only languages
// with an installed model can be switched, English stays on, and each language
// without a model names the package that adds it.
#include "NebrikShared/Capture/Settings/UI/OCRLanguagePicker.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (const QAction* action : actions)
        if (!action->isSeparator() && !action->menu())
            list.append(action->text());
    return list;
}

QString install(const char* code, const char* package)
{
    return L("ocr.languages.install", LanguageDisplayName::of(QString::fromLatin1(code)), package);
}

TEST(OCRLanguagePicker, OffersInstalledLanguagesAndNamesThePackagesOfTheOthers)
{
    LocalizationManager::shared().apply(AppLanguage::en);
    Platform::UserDefaults defaults;
    OCRLanguagePreference::setLanguages({"en-US"}, defaults);
    const OCRLanguagePreference::InstallHints hints{{{"es-ES", "tesseract-ocr-spa"}},
                                                    {{"it-IT", "tesseract-ocr-ita"}, {"ja-JP", "tesseract-ocr-jpn"}}};
    OCRLanguagePicker picker({"en-US", "zh-Hans"}, hints, defaults);

    QStringList toggles;
    QList<QAction*> hintsShown;
    QMenu* others = nullptr;
    for (QAction* action : picker.menu()->actions()) {
        if (action->isCheckable())
            toggles.append(action->data().toString());
        else if (action->menu())
            others = action->menu();
        else if (!action->isSeparator())
            hintsShown.append(action);
    }
    // Switches for the installed models only; English on and fixed.
    EXPECT_EQ(toggles, (QStringList{"en-US", "zh-Hans"}));
    const QAction* english = picker.menu()->actions().first();
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(english->isEnabled());

    // The desktop's language without a model, in the menu itself; the rest below.
    ASSERT_EQ(hintsShown.size(), 1);
    EXPECT_EQ(hintsShown.first()->text(), install("es-ES", "tesseract-ocr-spa"));
    EXPECT_EQ(hintsShown.first()->text(), "Spanish: install tesseract-ocr-spa");
    EXPECT_FALSE(hintsShown.first()->isEnabled());
    ASSERT_NE(others, nullptr);
    EXPECT_EQ(others->title(), L("ocr.languages.more"));
    EXPECT_EQ(texts(others->actions()),
              (QStringList{install("it-IT", "tesseract-ocr-ita"), install("ja-JP", "tesseract-ocr-jpn")}));
    for (const QAction* action : others->actions())
        EXPECT_FALSE(action->isEnabled());

    // Switching still stores the switched languages only.
    picker.toggle("zh-Hans", true);
    EXPECT_EQ(defaults.stringArray(OCRLanguagePreference::storageKey), (QStringList{"en-US", "zh-Hans"}));
    EXPECT_EQ(picker.menu()->actions().at(1)->isChecked(), true);

    // Every model installed: switches alone.
    OCRLanguagePicker complete({"en-US", "zh-Hans"}, {}, defaults);
    EXPECT_EQ(complete.menu()->actions().size(), 2);
}

}  // namespace
