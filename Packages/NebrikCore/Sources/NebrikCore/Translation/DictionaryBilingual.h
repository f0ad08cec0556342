#pragma once
// The texts of a dictionary entry that are sent for translation, each under an
// id that names its place in the entry ("sense.0", "example.0.1", "phrase.2"),
// and the translations written back by id. Indexes count every element, also
// those whose empty text is not listed, so an id always names the same place.
// Pure: any thread.
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "NebrikCore/Translation/TranslationProviding.h"

#include <QHash>
#include <QList>
#include <QString>

namespace NebrikCore::DictionaryBilingual {

// Each sense's definition followed by its examples' texts, then the phrases'
// texts; empty texts are left out; translations already present are ignored.
QList<TranslationRequest> requestTexts(const DictionaryEntry& entry);
// The entry with each named element's translation set to its non-empty
// translation; missing or empty translations leave the element as it was, ids
// that name nothing are ignored.
DictionaryEntry applying(const QHash<QString, QString>& translations, DictionaryEntry entry);

}  // namespace NebrikCore::DictionaryBilingual
