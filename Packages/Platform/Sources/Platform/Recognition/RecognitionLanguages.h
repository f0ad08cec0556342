#pragma once
// Recognition languages as the program stores them ("en-US", "zh-Hans", "ja")
// and the tesseract language data that reads each of them ("eng", "chi_sim",
// "jpn"). Codes are matched by their language subtag, so "en", "en-US" and
// "en-GB" all read with "eng"; Chinese takes its script, or failing that its
// region, to choose simplified or traditional data.
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform::RecognitionLanguages {

// The data name for a code; nullopt for a code no tesseract data reads.
std::optional<QString> dataName(const QString& code);

// One code per language the program offers for recognition, in the order
// offered: every code here has a data name.
QStringList offeredCodes();
// The offered code read by the same data as `code` ("de-AT" → "de-DE",
// "zh-TW" → "zh-Hant"); nullopt when no offered code is.
std::optional<QString> offeredCode(const QString& code);
// The distribution package that installs a data name ("chi_sim" →
// "tesseract-ocr-chi-sim").
QString packageName(const QString& dataName);

struct Resolution {
    // Data names in the order of the codes, each once.
    QStringList dataNames;
    // Codes whose data is not among the installed data (or that no data reads),
    // in order.
    QStringList missingCodes;
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// Maps codes to the installed data, keeping the codes' order. A code whose data
// is missing is left out; two codes read by the same data give it once.
Resolution resolve(const QStringList& codes, const QStringList& installedDataNames);

}  // namespace Platform::RecognitionLanguages
