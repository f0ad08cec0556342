// The card's look-ups, copies and pins.
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Capture/Translation/TranslationCardGeometry.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QPointer>

namespace NebrikShared {

// MARK: Dictionary

void TranslationResultModel::setDictionaryEntry(TranslationCardDictionary::Side side,
                                                std::optional<NebrikCore::DictionaryEntry> entry)
{
    if (!m_dictionary.set(side, std::move(entry)))
        return;
    Q_EMIT changed(side == TranslationCardDictionary::Side::target ? Field::targetDictionary : Field::dictionary);
}

void TranslationResultModel::lookUp(const QString& text, TranslationCardDictionary::Side side)
{
    const quint64 generation = m_dictionary.begin(side);
    if (!NebrikCore::WordLookup::word(text)) {
        setDictionaryEntry(side, std::nullopt);
        return;
    }
    QPointer<TranslationResultModel> guard(this);
    m_services.lookUp(text, [guard, side, generation, text](std::optional<NebrikCore::DictionaryEntry> entry) {
        if (!guard || !guard->m_dictionary.isCurrent(side, generation))
            return;
        const QString watched = side == TranslationCardDictionary::Side::target ? guard->dictionaryTranslation()
                                                                                : guard->m_state.sourceDraft;
        if (watched != text)
            return;
        guard->setDictionaryEntry(side, std::move(entry));
    });
}

void TranslationResultModel::lookUpWord()
{
    lookUp(m_state.sourceDraft, TranslationCardDictionary::Side::source);
}

void TranslationResultModel::lookUpTranslatedWord()
{
    lookUp(dictionaryTranslation(), TranslationCardDictionary::Side::target);
}

QString TranslationResultModel::dictionaryTranslation() const
{
    const QString first = m_services.firstProviderID();
    return m_runs.draft(first.isEmpty() ? m_state.selectedProviderID : first);
}

void TranslationResultModel::requestBilingualDictionary()
{
    const std::optional<NebrikCore::DictionaryEntry> entry = m_dictionary.beginBilingual();
    if (!entry)
        return;
    const QString target = m_targets.current();
    Q_EMIT changed(Field::loadingBilingual);
    QPointer<TranslationResultModel> guard(this);
    m_services.bilingualEntry(*entry, target, m_services.provider(m_state.selectedProviderID),
                              [guard, headword = entry->headword](NebrikCore::DictionaryEntry bilingual) {
                                  if (!guard)
                                      return;
                                  const bool replaced =
                                      guard->m_dictionary.finishBilingual(headword, std::move(bilingual));
                                  Q_EMIT guard->changed(Field::loadingBilingual);
                                  if (replaced)
                                      Q_EMIT guard->changed(Field::dictionary);
                              });
}

// MARK: Copy

void TranslationResultModel::copyTranslation(const QString& id)
{
    const QString text = m_runs.draft(id).trimmed();
    if (text.isEmpty())
        return;
    if (m_actions.copyText)
        m_actions.copyText(text);
    m_copyMarks.markEngine(id);
}

void TranslationResultModel::copySource()
{
    const QString text = m_state.sourceDraft.trimmed();
    if (text.isEmpty())
        return;
    if (m_actions.copyText)
        m_actions.copyText(text);
    flashCopied(CopiedColumn::source);
}

void TranslationResultModel::copyTranslationColumn()
{
    const std::optional<QString> text = translationText();
    if (!text)
        return;
    if (m_actions.copyText)
        m_actions.copyText(*text);
    flashCopied(CopiedColumn::translation);
}

void TranslationResultModel::flashCopied(CopiedColumn column)
{
    m_copyMarks.markColumn(column);
}

// MARK: Pin

void TranslationResultModel::pinTranslation(const QString& id, bool bilingual)
{
    const QString source = m_state.sourceDraft.trimmed();
    const QString translation = m_runs.draft(id).trimmed();
    pin(bilingual && !source.isEmpty() && !translation.isEmpty() ? source + QStringLiteral("\n\n") + translation
                                                                 : translation);
}

void TranslationResultModel::pinText(CopiedColumn column, bool bilingual)
{
    const QString source = m_state.sourceDraft.trimmed();
    if (column == CopiedColumn::source) {
        pin(source);
        return;
    }
    const QString translation = translationDraft().trimmed();
    pin(bilingual && !source.isEmpty() && !translation.isEmpty() ? source + QStringLiteral("\n\n") + translation
                                                                 : translation);
}

void TranslationResultModel::pin(const QString& text)
{
    if (text.isEmpty())
        return;
    if (m_actions.pin)
        m_actions.pin(text, L("translate.sticker.title"), TranslationCardGeometry::pinAnchor(m_state.screenRect));
    if (!m_state.isKeptOnScreen && onDismiss)
        onDismiss();
}

}  // namespace NebrikShared
