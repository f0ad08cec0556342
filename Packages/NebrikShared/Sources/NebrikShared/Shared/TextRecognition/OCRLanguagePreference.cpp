#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Recognition/RecognitionLanguages.h"
#include "Platform/Recognition/TextRecognition.h"

namespace NebrikShared::OCRLanguagePreference {

namespace {

bool hasEnglish(const QStringList& list)
{
    for (const QString& code : list) {
        if (code.startsWith(QLatin1String("en")))
            return true;
    }
    return false;
}

}  // namespace

QStringList defaultLanguages()
{
    return {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant"), QStringLiteral("en-US")};
}

QStringList languages(Platform::UserDefaults& defaults)
{
    QStringList list = defaults.stringArray(storageKey).value_or(QStringList());
    if (list.isEmpty())
        list = defaultLanguages();
    if (!hasEnglish(list))
        list.append(baselineLanguage);
    return list;
}

QStringList languages()
{
    return languages(Platform::UserDefaults::standard());
}

void setLanguages(const QStringList& list, Platform::UserDefaults& defaults)
{
    defaults.set(storageKey, list);
}

void setLanguages(const QStringList& list)
{
    setLanguages(list, Platform::UserDefaults::standard());
}

void modifyLanguages(const std::function<void(QStringList&)>& change, Platform::UserDefaults& defaults)
{
    QStringList list = languages(defaults);
    change(list);
    setLanguages(list, defaults);
}

QStringList supported()
{
    const QStringList installed = Platform::TextRecognition::installedDataNames();
    QStringList codes;
    for (const QString& code : Platform::RecognitionLanguages::offeredCodes()) {
        if (installed.contains(*Platform::RecognitionLanguages::dataName(code)))
            codes.append(code);
    }
    return codes.isEmpty() ? defaultLanguages() : codes;
}

void addForAppLanguage(const QString& code, Platform::UserDefaults& defaults)
{
    QStringList list = languages(defaults);
    if (!hasEnglish(list)) {
        list.append(baselineLanguage);
        if (!list.contains(code))
            list.append(code);
        setLanguages(list, defaults);
        return;
    }
    if (list.contains(code))
        return;
    list.append(code);
    setLanguages(list, defaults);
}

void addForAppLanguage(const QString& code)
{
    addForAppLanguage(code, Platform::UserDefaults::standard());
}

}  // namespace NebrikShared::OCRLanguagePreference
