#pragma once
// Which languages a text is written in, by CLD2's statistics. CLD2 lives in
// libstikto-language.so, opened at the first call and never at launch; without
// the module every call answers no hypothesis.
//
// Codes are today's BCP 47 tags: CLD2's "zh" is "zh-Hans", its "zh-Hant"
// stays, its old codes become today's ("iw" → "he", "in" → "id", "jw" → "jv"),
// and its "un" (unknown) is no hypothesis. Stateless: any thread, several at
// once.
#include <QList>
#include <QString>
#include <QStringView>

namespace Platform::LanguageRecognizer {

struct Hypothesis {
    QString code;
    // The share of the text in that language, 0 to 1.
    double probability = 0;
    friend bool operator==(const Hypothesis&, const Hypothesis&) = default;
};

// Up to three hypotheses, most probable first, for the text as plain text.
QList<Hypothesis> hypotheses(QStringView text);

// A recogniser's code as today's tag; empty for "un" and an empty code.
QString modernCode(const QString& code);

// Whether the module has been opened in this process.
bool isLoaded();

}  // namespace Platform::LanguageRecognizer
