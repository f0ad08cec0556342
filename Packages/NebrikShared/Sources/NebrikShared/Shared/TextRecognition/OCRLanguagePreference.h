#pragma once
// The user's list of recognition languages, in order of priority, stored in the
// user defaults. Every recognition that is not given languages of its own reads
// it afresh. Reading applies the rules below; writing stores the list as given.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared::OCRLanguagePreference {

inline const QString storageKey = QStringLiteral("ocrRecognitionLanguages");
inline const QString baselineLanguage = QStringLiteral("en-US");

// The languages read when none are stored: those of the interface and of the
// desktop's locale (as offered codes, "de-AT" read as "de-DE") whose model is
// installed, in that order, each once, then English, which is always read.
// Every language model that happens to be installed is not among them: each
// one slows recognition down and brings stray characters of its script into
// text of another.
QStringList defaultLanguages(const QString& interfaceLanguage, const QStringList& desktopLanguages,
                             const QStringList& installedDataNames);
// The same for this session: the interface language in force, the desktop's
// preferred languages and the models in the tessdata folder.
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
// installed), in the order offered; English alone when there are none.
QStringList supported(const QStringList& installedDataNames);
QStringList supported();

// An offered language without its model, and the package that installs it.
struct InstallHint {
    QString code;
    QString package;
    friend bool operator==(const InstallHint&, const InstallHint&) = default;
};
struct InstallHints {
    // The interface's and the desktop's languages that cannot be read yet.
    QList<InstallHint> wanted;
    // Every other offered language without a model, in the order offered.
    QList<InstallHint> others;
    friend bool operator==(const InstallHints&, const InstallHints&) = default;
};
InstallHints installHints(const QString& interfaceLanguage, const QStringList& desktopLanguages,
                          const QStringList& installedDataNames);
InstallHints installHints();

// Adds a language to the stored list: the baseline first when no entry begins
// with "en", then the code unless it is there already. Stores nothing when
// nothing changes.
void addForAppLanguage(const QString& code, Platform::UserDefaults& defaults);
void addForAppLanguage(const QString& code);

}  // namespace NebrikShared::OCRLanguagePreference
