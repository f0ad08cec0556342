#include "NebrikCore/Translation/DictionaryBilingual.h"

namespace NebrikCore::DictionaryBilingual {

namespace {

QString senseID(qsizetype i)
{
    return QStringLiteral("sense.%1").arg(i);
}

QString exampleID(qsizetype i, qsizetype j)
{
    return QStringLiteral("example.%1.%2").arg(i).arg(j);
}

QString phraseID(qsizetype k)
{
    return QStringLiteral("phrase.%1").arg(k);
}

void apply(const QHash<QString, QString>& translations, const QString& id, std::optional<QString>& translation)
{
    const auto found = translations.constFind(id);
    if (found != translations.constEnd() && !found->isEmpty())
        translation = *found;
}

}  // namespace

QList<TranslationRequest> requestTexts(const DictionaryEntry& entry)
{
    QList<TranslationRequest> requests;
    for (qsizetype i = 0; i < entry.senses.size(); ++i) {
        const DictionaryEntry::Sense& sense = entry.senses[i];
        if (!sense.definition.isEmpty())
            requests.append({senseID(i), sense.definition});
        for (qsizetype j = 0; j < sense.examples.size(); ++j) {
            if (!sense.examples[j].text.isEmpty())
                requests.append({exampleID(i, j), sense.examples[j].text});
        }
    }
    for (qsizetype k = 0; k < entry.phrases.size(); ++k) {
        if (!entry.phrases[k].text.isEmpty())
            requests.append({phraseID(k), entry.phrases[k].text});
    }
    return requests;
}

DictionaryEntry applying(const QHash<QString, QString>& translations, DictionaryEntry entry)
{
    for (qsizetype i = 0; i < entry.senses.size(); ++i) {
        DictionaryEntry::Sense& sense = entry.senses[i];
        apply(translations, senseID(i), sense.translation);
        for (qsizetype j = 0; j < sense.examples.size(); ++j)
            apply(translations, exampleID(i, j), sense.examples[j].translation);
    }
    for (qsizetype k = 0; k < entry.phrases.size(); ++k)
        apply(translations, phraseID(k), entry.phrases[k].translation);
    return entry;
}

}  // namespace NebrikCore::DictionaryBilingual
