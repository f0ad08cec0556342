// The card's look-ups, copies and pins.
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QPointer>

#include <algorithm>

namespace NebrikShared {

// MARK: Dictionary

void TranslationResultModel::setDictionaryEntry(TranslationCardDictionary::Side side,
                                                std::optional<NebrikCore::DictionaryEntry> entry)
{
    if (!m_dictionary.set(side, std::move(entry)))
        return;
    if (side == TranslationCardDictionary::Side::target)
        Q_EMIT targetDictionaryChanged();
    else
        Q_EMIT dictionaryChanged();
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
        const QString watched =
            side == TranslationCardDictionary::Side::target ? guard->dictionaryTranslation() : guard->m_sourceDraft;
        if (watched != text)
            return;
        guard->setDictionaryEntry(side, std::move(entry));
    });
}

void TranslationResultModel::lookUpWord()
{
    lookUp(m_sourceDraft, TranslationCardDictionary::Side::source);
}

void TranslationResultModel::lookUpTranslatedWord()
{
    lookUp(dictionaryTranslation(), TranslationCardDictionary::Side::target);
}

QString TranslationResultModel::dictionaryTranslation() const
{
    const QString first = firstProviderID();
    return m_runs.draft(first.isEmpty() ? m_selectedProviderID : first);
}

void TranslationResultModel::requestBilingualDictionary()
{
    const std::optional<NebrikCore::DictionaryEntry> entry = m_dictionary.beginBilingual();
    if (!entry)
        return;
    const QString target = currentTarget();
    Q_EMIT loadingBilingualChanged();
    QPointer<TranslationResultModel> guard(this);
    m_services.bilingualEntry(*entry, target, provider(m_selectedProviderID),
                              [guard, headword = entry->headword](NebrikCore::DictionaryEntry bilingual) {
                                  if (!guard)
                                      return;
                                  const bool replaced =
                                      guard->m_dictionary.finishBilingual(headword, std::move(bilingual));
                                  Q_EMIT guard->loadingBilingualChanged();
                                  if (replaced)
                                      Q_EMIT guard->dictionaryChanged();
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
    const QString text = m_sourceDraft.trimmed();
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

QRectF TranslationResultModel::pinAnchor(const QRectF& screenRect)
{
    return {screenRect.x(), screenRect.y() - 24, std::max(screenRect.width(), 240.0), 0};
}

void TranslationResultModel::pinTranslation(const QString& id, bool bilingual)
{
    const QString source = m_sourceDraft.trimmed();
    const QString translation = m_runs.draft(id).trimmed();
    pin(bilingual && !source.isEmpty() && !translation.isEmpty() ? source + QStringLiteral("\n\n") + translation
                                                                 : translation);
}

void TranslationResultModel::pinText(CopiedColumn column, bool bilingual)
{
    const QString source = m_sourceDraft.trimmed();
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
        m_actions.pin(text, L("translate.sticker.title"), pinAnchor(m_screenRect));
    if (!m_keptOnScreen && onDismiss)
        onDismiss();
}

}  // namespace NebrikShared
