// The card's look-ups, copies and pins.
#include "NebrikCore/Translation/WordLookup.h"
#include "NebrikShared/Capture/Translation/TranslationResultModel.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QPointer>

#include <algorithm>

namespace NebrikShared {

namespace {
constexpr double copyMarkSeconds = 1.5;
}

// MARK: Dictionary

void TranslationResultModel::lookUp(const QString& text, bool target)
{
    const int slot = target ? 1 : 0;
    const quint64 generation = ++m_lookUpGeneration[slot];
    auto apply = [this, target](std::optional<NebrikCore::DictionaryEntry> entry) {
        std::optional<NebrikCore::DictionaryEntry>& field = target ? m_targetDictionary : m_dictionary;
        if (field == entry)
            return;
        field = std::move(entry);
        if (target)
            Q_EMIT targetDictionaryChanged();
        else
            Q_EMIT dictionaryChanged();
    };
    if (!NebrikCore::WordLookup::word(text)) {
        apply(std::nullopt);
        return;
    }
    QPointer<TranslationResultModel> guard(this);
    m_services.lookUp(text,
                      [guard, slot, generation, text, target, apply](std::optional<NebrikCore::DictionaryEntry> entry) {
                          if (!guard || guard->m_lookUpGeneration[slot] != generation)
                              return;
                          const QString watched = target ? guard->dictionaryTranslation() : guard->m_sourceDraft;
                          if (watched != text)
                              return;
                          apply(std::move(entry));
                      });
}

void TranslationResultModel::lookUpWord()
{
    lookUp(m_sourceDraft, false);
}

void TranslationResultModel::lookUpTranslatedWord()
{
    lookUp(dictionaryTranslation(), true);
}

QString TranslationResultModel::dictionaryTranslation() const
{
    const QString first = firstProviderID();
    return m_drafts.value(first.isEmpty() ? m_selectedProviderID : first);
}

void TranslationResultModel::requestBilingualDictionary()
{
    if (!m_dictionary || m_loadingBilingual)
        return;
    const NebrikCore::DictionaryEntry entry = *m_dictionary;
    const QString target = currentTarget();
    m_loadingBilingual = true;
    Q_EMIT loadingBilingualChanged();
    QPointer<TranslationResultModel> guard(this);
    m_services.bilingualEntry(entry, target, provider(m_selectedProviderID),
                              [guard, headword = entry.headword](NebrikCore::DictionaryEntry bilingual) {
                                  if (!guard)
                                      return;
                                  guard->m_loadingBilingual = false;
                                  Q_EMIT guard->loadingBilingualChanged();
                                  if (guard->m_dictionary && guard->m_dictionary->headword == headword) {
                                      guard->m_dictionary = std::move(bilingual);
                                      Q_EMIT guard->dictionaryChanged();
                                  }
                              });
}

// MARK: Copy

void TranslationResultModel::copyTranslation(const QString& id)
{
    const QString text = m_drafts.value(id).trimmed();
    if (text.isEmpty())
        return;
    if (m_actions.copyText)
        m_actions.copyText(text);
    if (m_copiedEngineID != id) {
        m_copiedEngineID = id;
        Q_EMIT copiedEngineIDChanged();
    }
    QPointer<TranslationResultModel> guard(this);
    m_services.scheduler->after(copyMarkSeconds, [guard, id] {
        if (guard && guard->m_copiedEngineID == id) {
            guard->m_copiedEngineID.reset();
            Q_EMIT guard->copiedEngineIDChanged();
        }
    });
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
    if (m_copied != column) {
        m_copied = column;
        Q_EMIT copiedChanged();
    }
    QPointer<TranslationResultModel> guard(this);
    m_services.scheduler->after(copyMarkSeconds, [guard, column] {
        if (guard && guard->m_copied == column) {
            guard->m_copied.reset();
            Q_EMIT guard->copiedChanged();
        }
    });
}

// MARK: Pin

QRectF TranslationResultModel::pinAnchor(const QRectF& screenRect)
{
    return {screenRect.x(), screenRect.y() - 24, std::max(screenRect.width(), 240.0), 0};
}

void TranslationResultModel::pinTranslation(const QString& id, bool bilingual)
{
    const QString source = m_sourceDraft.trimmed();
    const QString translation = m_drafts.value(id).trimmed();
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
