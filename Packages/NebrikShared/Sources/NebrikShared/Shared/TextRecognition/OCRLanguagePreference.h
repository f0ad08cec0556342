#pragma once
// The user's list of recognition languages, in order of priority, stored in the
// user defaults. Every recognition that is not given languages of its own reads
// it afresh. Reading applies the rules below; writing stores the list as given.
#include <QString>
#include <QStringList>
#include <functional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared::OCRLanguagePreference {

inline const QString storageKey = QStringLiteral("ocrRecognitionLanguages");
inline const QString baselineLanguage = QStringLiteral("en-US");
// "zh-Hans", "zh-Hant", "en-US".
QStringList defaultLanguages();

// The stored list (a missing key or anything but an array of strings counts as
// empty); the default list when it is empty; with "en-US" appended when no
// entry begins with "en". Nothing is written back.
QStringList languages(Platform::UserDefaults& defaults);
QStringList languages();
// Stores the list as it stands, without any rule.
void setLanguages(const QStringList& languages, Platform::UserDefaults& defaults);
void setLanguages(const QStringList& languages);
// Reads the ruled list, lets the caller change it, stores the result.
void modifyLanguages(const std::function<void(QStringList&)>& change, Platform::UserDefaults& defaults);

// The languages this machine can recognise (those whose language data is
// installed), in the order offered; the default list when there are none.
QStringList supported();

// Adds a language to the stored list: the baseline first when no entry begins
// with "en", then the code unless it is there already. Stores nothing when
// nothing changes.
void addForAppLanguage(const QString& code, Platform::UserDefaults& defaults);
void addForAppLanguage(const QString& code);

}  // namespace NebrikShared::OCRLanguagePreference
