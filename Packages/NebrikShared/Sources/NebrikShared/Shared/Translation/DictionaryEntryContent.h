#pragma once
// What the dictionary entry view shows of an entry, apart from the widgets: the
// echo rule of the full form (a translation that only repeats its source is
// left out) and the one line of the compact form. Pure: any thread.
#include "NebrikCore/Translation/DictionaryEntry.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace NebrikShared::DictionaryEntryContent {

// The text without white space and line breaks, full-width forms made
// half-width (the text as it was when ICU cannot transliterate).
QString echoNormalised(QStringView text);
// The translation to show beside its source in the full form: none when there
// is none or when it echoes the source (equal once both are normalised, letter
// case counting).
std::optional<QString> shownTranslation(const std::optional<QString>& translation, const QString& source);

struct CompactLine {
    // The first pronunciation's value, without its label.
    std::optional<QString> phonetic;
    // The first sense's part of speech (may be empty) and its translation, else
    // its definition; none without senses.
    std::optional<QString> partOfSpeech;
    std::optional<QString> text;
    friend bool operator==(const CompactLine&, const CompactLine&) = default;
};
CompactLine compactLine(const NebrikCore::DictionaryEntry& entry);

}  // namespace NebrikShared::DictionaryEntryContent
