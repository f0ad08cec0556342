#pragma once
// The state of one translation card: the recognised (and editable) source, one
// translation run per open engine with its status, live draft and final output,
// the text size, the layout, the dictionary entries and the copy marks, with
// the operations the card's window and views call. The views read the card's
// fields (state()) and its parts; changed() names each field that changed, the
// engines' statuses have statusesChanged(), each only on a real change.
//
// Work: recognition and each engine run are jobs whose completions come back
// on the main thread and are applied only while their generation is current:
// starting an engine again, or cancel(), retires the jobs before (their late
// results and partial texts are dropped, and their diagnostics run ends
// "cancelled"). The first engine of a card made from a picture carries the
// card's "region" diagnostics run; the others begin "region.engine" runs. The
// elapsed-seconds ticker and the 1.5 s copy marks run on the services'
// scheduler.
//
// Copy and pin never touch the clipboard or stickers: they go to the host's
// Actions. Main thread only.
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"
#include "NebrikShared/Capture/Translation/TranslationCardDictionary.h"
#include "NebrikShared/Capture/Translation/TranslationCardFontSize.h"
#include "NebrikShared/Capture/Translation/TranslationCardServices.h"
#include "NebrikShared/Capture/Translation/TranslationCardState.h"
#include "NebrikShared/Capture/Translation/TranslationCardTargets.h"
#include "NebrikShared/Capture/Translation/TranslationCardTicker.h"
#include "NebrikShared/Capture/Translation/TranslationCopyMarks.h"
#include "NebrikShared/Capture/Translation/TranslationEngineRuns.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

namespace TranslationDiagnostics {
class Run;
}

class TranslationResultModel : public QObject {
    Q_OBJECT
public:
    // The host's hooks: copy a text to the clipboard; pin a text as a text
    // sticker titled `title` near `anchor` (screen points, y up).
    struct Actions {
        std::function<void(const QString& text)> copyText;
        std::function<void(const QString& text, const QString& title, const QRectF& anchor)> pin;
    };

    using Phase = TranslationCardState::Phase;
    using CopiedColumn = TranslationCopyMarks::Column;

    using NeedsPack = TranslationEngineStatus::NeedsPack;
    using NeedsTarget = TranslationEngineStatus::NeedsTarget;
    using Failed = TranslationEngineStatus::Failed;
    using Idle = TranslationEngineStatus::Idle;
    using Running = TranslationEngineStatus::Running;
    using Ready = TranslationEngineStatus::Ready;
    using EngineStatus = TranslationEngineStatus::Status;

    // What changed(): one value per published field but the statuses, which
    // have a signal of their own.
    enum class Field {
        phase,
        elapsedSeconds,
        copied,
        copiedEngineID,
        keptOnScreen,
        sourceDraft,
        sourceWasEdited,
        dictionary,
        targetDictionary,
        loadingBilingual,
        layout,
        fontSize,
        contentScrolls,
        outputs,
        expanded,
        drafts,
        selectedProviderID,
        pairLabel,
        showsLanguageHint,
        // The engine list was reordered: the views rebuild their order.
        providers,
    };
    Q_ENUM(Field)

    // A card for a freshly selected region: nothing runs before start().
    TranslationResultModel(QImage image, QRectF screenRect, Actions actions, TranslationCardServices services,
                           QObject* parent = nullptr);
    // A card re-opened from the history: ready at once, kept by the controller.
    TranslationResultModel(const QString& source, const QString& translation,
                           const NebrikCore::TranslationLanguagePair& pair, const QString& engine, QRectF screenRect,
                           Actions actions, TranslationCardServices services, QObject* parent = nullptr);
    ~TranslationResultModel() override;

    // Published state: the card's own fields, each engine's record, the
    // dictionary entries and the copy marks.
    const TranslationCardState& state() const { return m_state; }
    const TranslationEngineRuns& runs() const { return m_runs; }
    const TranslationCardDictionary& dictionaries() const { return m_dictionary; }
    const TranslationCopyMarks& copyMarks() const { return m_copyMarks; }
    const TranslationCardServices& services() const { return m_services; }
    // The card's target, the languages its engines reach, the target menu and
    // the quick picks.
    const TranslationCardTargets& targets() const { return m_targets; }
    int elapsedSeconds() const { return m_ticker.seconds(); }
    double fontSize() const { return m_fontSize.size(); }
    const QString& sourceDraft() const { return m_state.sourceDraft; }
    const QString& selectedProviderID() const { return m_state.selectedProviderID; }
    // The engine's editor text; empty when it has none.
    QString draft(const QString& id) const { return m_runs.draft(id); }

    void setKeptOnScreen(bool kept);
    void setLayout(NebrikCore::TranslationCardLayout layout);
    void setContentScrolls(bool scrolls);

    // Derived values.
    QString translationDraft() const;
    std::optional<QString> translationText() const;
    std::optional<TranslationPipeline::Output> output() const;
    QString recognizedText() const;
    bool isTranslatingAnything() const { return m_runs.isAnyRunning(); }
    // The header's title: the phase while reading or when nothing was read;
    // then the languages of the selected engine's last run or asked for
    // ("Spanish → German"), else what the card is doing or waiting for
    // (translating, no text to translate, a target to choose where one can be
    // reached, or the plain title after a failure).
    QString title() const;

    // Closes the card (set by the controller).
    std::function<void()> onDismiss;
    // Re-levels the card's window (set by the controller).
    std::function<void(bool kept)> onKeptOnScreenChanged;

    void start();
    void cancel();
    void translateExpanded(std::shared_ptr<TranslationDiagnostics::Run> run = nullptr);
    void translate(const QString& id, std::shared_ptr<TranslationDiagnostics::Run> run = nullptr);
    // The user asked again: every output is dropped and every open engine runs.
    void retranslate();
    // The user chose a target language for this session.
    void chooseTarget(const QString& code);
    void makeDefaultTarget();
    void toggleSection(const QString& id);
    void selectProvider(const QString& id);
    void downloadPackAndRetry(const QString& id);
    void dismissLanguageHint();
    void setFontSize(double size);
    void scrollFontSize(double delta);
    // The source editor's text changed.
    void editSource(const QString& text);
    // An engine's editor changed its text.
    void editDraft(const QString& id, const QString& text);

    static QSet<QString> initialExpansion(const QList<NebrikCore::TranslationProviderConfiguration>& engines);

    // Outputs and look-ups.
    void lookUpWord();
    void lookUpTranslatedWord();
    QString dictionaryTranslation() const;
    void requestBilingualDictionary();
    void copyTranslation(const QString& id);
    void copySource();
    void copyTranslationColumn();
    void flashCopied(CopiedColumn column);
    void pinTranslation(const QString& id, bool bilingual);
    void pinText(CopiedColumn column, bool bilingual);

Q_SIGNALS:
    // A published field changed; the views refresh.
    void changed(TranslationResultModel::Field field);
    // An engine's status changed: the panel re-fits the card, a run may have ended.
    void statusesChanged();

private:
    void openLeadingSection();
    void runTranslation(const QString& id, quint64 generation, std::shared_ptr<TranslationDiagnostics::Run> run);
    void finishEngine(const QString& id, const TranslationPipeline::Output& output);
    void failEngine(const QString& id, std::exception_ptr failure);
    // Writes one of the card's fields, announcing it when the value changes.
    template <typename Value>
    void write(Value TranslationCardState::*field, Value value, Field announced);
    void setStatus(const QString& id, EngineStatus status);
    void setDraft(const QString& id, const QString& text);
    void setExpanded(const QString& id, bool expanded);
    void setPairFrom(const std::optional<NebrikCore::TranslationLanguagePair>& pair);
    void stopTickerIfIdle();
    void pin(const QString& text);
    void lookUp(const QString& text, TranslationCardDictionary::Side side);
    void setDictionaryEntry(TranslationCardDictionary::Side side, std::optional<NebrikCore::DictionaryEntry> entry);

    TranslationCardServices m_services;
    Actions m_actions;
    TranslationCardState m_state;

    // The parts: each engine's record, the dictionary entries, the copy marks,
    // the text size, the elapsed-seconds ticker, there while anything works,
    // and the target languages.
    TranslationEngineRuns m_runs;
    TranslationCardDictionary m_dictionary;
    TranslationCopyMarks m_copyMarks;
    TranslationCardFontSize m_fontSize;
    TranslationCardTicker m_ticker;
    TranslationCardTargets m_targets{m_services, m_state, m_runs};

    // Recognition's job, numbered by its own counter.
    struct Recognition {
        TranslationEngineRuns::Job job;
        quint64 count = 0;
    } m_recognition;
};

}  // namespace NebrikShared
