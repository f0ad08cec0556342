#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"

#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Locale/PreferredLanguages.h"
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

// The offered codes of the interface's and the desktop's languages, in that
// order, each once.
QStringList wantedCodes(const QString& interfaceLanguage, const QStringList& desktopLanguages)
{
    QStringList codes;
    QStringList candidates{interfaceLanguage};
    candidates += desktopLanguages;
    for (const QString& candidate : std::as_const(candidates)) {
        const std::optional<QString> offered = Platform::RecognitionLanguages::offeredCode(candidate);
        if (offered && !codes.contains(*offered))
            codes.append(*offered);
    }
    return codes;
}

bool isInstalled(const QString& code, const QStringList& installedDataNames)
{
    const std::optional<QString> data = Platform::RecognitionLanguages::dataName(code);
    return data && installedDataNames.contains(*data);
}

}  // namespace

QStringList defaultLanguages(const QString& interfaceLanguage, const QStringList& desktopLanguages,
                             const QStringList& installedDataNames)
{
    QStringList list;
    for (const QString& code : wantedCodes(interfaceLanguage, desktopLanguages)) {
        if (isInstalled(code, installedDataNames))
            list.append(code);
    }
    if (!hasEnglish(list))
        list.append(baselineLanguage);
    return list;
}

QStringList defaultLanguages()
{
    return defaultLanguages(ocrLanguage(interfaceLanguage()), Platform::PreferredLanguages::current(),
                            Platform::TextRecognition::installedDataNames());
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

QStringList supported(const QStringList& installedDataNames)
{
    QStringList codes;
    for (const QString& code : Platform::RecognitionLanguages::offeredCodes()) {
        if (isInstalled(code, installedDataNames))
            codes.append(code);
    }
    return codes.isEmpty() ? QStringList{baselineLanguage} : codes;
}

QStringList supported()
{
    return supported(Platform::TextRecognition::installedDataNames());
}

InstallHints installHints(const QString& interfaceLanguage, const QStringList& desktopLanguages,
                          const QStringList& installedDataNames)
{
    InstallHints hints;
    const QStringList wanted = wantedCodes(interfaceLanguage, desktopLanguages);
    QStringList named;
    const auto hint = [&named](const QString& code) -> std::optional<InstallHint> {
        const QString data = *Platform::RecognitionLanguages::dataName(code);
        // Two offered codes read by one model name its package once.
        if (named.contains(data))
            return std::nullopt;
        named.append(data);
        return InstallHint{code, Platform::RecognitionLanguages::packageName(data)};
    };
    for (const QString& code : wanted) {
        if (!isInstalled(code, installedDataNames))
            if (const std::optional<InstallHint> made = hint(code))
                hints.wanted.append(*made);
    }
    for (const QString& code : Platform::RecognitionLanguages::offeredCodes()) {
        if (!wanted.contains(code) && !isInstalled(code, installedDataNames))
            if (const std::optional<InstallHint> made = hint(code))
                hints.others.append(*made);
    }
    return hints;
}

InstallHints installHints()
{
    return installHints(ocrLanguage(interfaceLanguage()), Platform::PreferredLanguages::current(),
                        Platform::TextRecognition::installedDataNames());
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
