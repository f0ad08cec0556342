#pragma once
// The state of one translation card: the recognised (and editable) source, one
// translation run per open engine with its status, live draft and final output,
// the text size, the layout, the dictionary entries and the copy marks, with
// the operations the card's window and views call. Every field the views show
// has a change signal, emitted only when the value changes.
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
#include "NebrikCore/Translation/TextBlock.h"
#include "NebrikCore/Translation/TranslationCardLayout.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"
#include "NebrikShared/Capture/Translation/TranslationCardDictionary.h"
#include "NebrikShared/Capture/Translation/TranslationCardFontSize.h"
#include "NebrikShared/Capture/Translation/TranslationCardServices.h"
#include "NebrikShared/Capture/Translation/TranslationCopyMarks.h"
#include "NebrikShared/Capture/Translation/TranslationEngineRuns.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>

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

    enum class Phase { recognizing, ready, empty };
    using CopiedColumn = TranslationCopyMarks::Column;

    using NeedsPack = TranslationEngineStatus::NeedsPack;
    using NeedsTarget = TranslationEngineStatus::NeedsTarget;
    using Failed = TranslationEngineStatus::Failed;
    using Idle = TranslationEngineStatus::Idle;
    using Running = TranslationEngineStatus::Running;
    using Ready = TranslationEngineStatus::Ready;
    using EngineStatus = TranslationEngineStatus::Status;

    // A card for a freshly selected region: nothing runs before start().
    TranslationResultModel(QImage image, QRectF screenRect, Actions actions, TranslationCardServices services,
                           QObject* parent = nullptr);
    // A card re-opened from the history: ready at once, kept by the controller.
    TranslationResultModel(const QString& source, const QString& translation,
                           const NebrikCore::TranslationLanguagePair& pair, const QString& engine, QRectF screenRect,
                           Actions actions, TranslationCardServices services, QObject* parent = nullptr);
    ~TranslationResultModel() override;

    // Published state.
    Phase phase() const { return m_phase; }
    int elapsedSeconds() const { return m_elapsedSeconds; }
    std::optional<CopiedColumn> copied() const { return m_copyMarks.column(); }
    std::optional<QString> copiedEngineID() const { return m_copyMarks.engine(); }
    bool isKeptOnScreen() const { return m_keptOnScreen; }
    void setKeptOnScreen(bool kept);
    const QString& sourceDraft() const { return m_sourceDraft; }
    bool sourceWasEdited() const { return m_sourceWasEdited; }
    const std::optional<NebrikCore::DictionaryEntry>& dictionary() const
    {
        return m_dictionary.entry(TranslationCardDictionary::Side::source);
    }
    const std::optional<NebrikCore::DictionaryEntry>& targetDictionary() const
    {
        return m_dictionary.entry(TranslationCardDictionary::Side::target);
    }
    bool isLoadingBilingual() const { return m_dictionary.isLoadingBilingual(); }
    NebrikCore::TranslationCardLayout layout() const { return m_layout; }
    void setLayout(NebrikCore::TranslationCardLayout layout);
    double fontSize() const { return m_fontSize.size(); }
    bool contentScrolls() const { return m_contentScrolls; }
    void setContentScrolls(bool scrolls);
    // Each engine's value, for the engines that have one (copies: the card
    // keeps one record per engine).
    std::map<QString, TranslationPipeline::Output> outputs() const { return m_runs.outputs(); }
    QSet<QString> expanded() const { return m_runs.expanded(); }
    QHash<QString, QString> drafts() const { return m_runs.drafts(); }
    QHash<QString, EngineStatus> statuses() const { return m_runs.statuses(); }
    std::optional<EngineStatus> status(const QString& id) const { return m_runs.status(id); }
    bool isExpanded(const QString& id) const { return m_runs.isExpanded(id); }
    // The engine's editor text; empty when it has none.
    QString draft(const QString& id) const { return m_runs.draft(id); }
    const QString& selectedProviderID() const { return m_selectedProviderID; }
    const QString& pairLabel() const { return m_pairLabel; }
    bool showsLanguageHint() const { return m_languageHint != LanguageHint::hidden; }
    const std::optional<NebrikCore::TranslationLanguagePair>& lastPair() const { return m_lastPair; }

    const QImage& image() const { return m_image; }
    const QRectF& screenRect() const { return m_screenRect; }
    const QList<NebrikCore::TextBlock>& blocks() const { return m_blocks; }
    const TranslationCardServices& services() const { return m_services; }

    // Derived values.
    QString translationDraft() const;
    std::optional<QString> translationText() const;
    std::optional<TranslationPipeline::Output> output() const;
    QString recognizedText() const;
    bool hasResult(const QString& id) const { return m_runs.output(id) != nullptr; }
    bool isTranslatingAnything() const { return m_runs.isAnyRunning(); }
    // The header's title: the phase while reading or when nothing was read;
    // then the languages of the selected engine's last run or asked for
    // ("Spanish → German"), else what the card is doing or waiting for
    // (translating, no text to translate, a target to choose, or the plain
    // title after a failure).
    QString title() const;
    // The card's target: the selected output's, the last pair's, the session's,
    // else the preferred one.
    QString currentTarget() const;
    QList<NebrikCore::TranslationProviderConfiguration> providers() const { return m_services.providers(); }
    // Whether the engine can translate now (set up, with its key when it needs one).
    bool isEngineReady(const NebrikCore::TranslationProviderConfiguration& engine) const
    {
        return !m_services.isReady || m_services.isReady(engine);
    }
    bool isAnyEngineReady() const
    {
        const QList<NebrikCore::TranslationProviderConfiguration> engines = providers();
        return std::any_of(engines.begin(), engines.end(),
                           [this](const auto& engine) { return isEngineReady(engine); });
    }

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
    // Where a pinned text goes: below the region, at least 240 wide.
    static QRectF pinAnchor(const QRectF& screenRect);

Q_SIGNALS:
    void phaseChanged();
    void elapsedSecondsChanged();
    void copiedChanged();
    void copiedEngineIDChanged();
    void keptOnScreenChanged();
    void sourceDraftChanged();
    void sourceWasEditedChanged();
    void dictionaryChanged();
    void targetDictionaryChanged();
    void loadingBilingualChanged();
    void layoutChanged();
    void fontSizeChanged();
    void contentScrollsChanged();
    void outputsChanged();
    void expandedChanged();
    void draftsChanged();
    void statusesChanged();
    void selectedProviderIDChanged();
    void pairLabelChanged();
    void showsLanguageHintChanged();
    // The engine list was reordered: the views rebuild their order.
    void providersChanged();

private:
    void openLeadingSection();
    void runTranslation(const QString& id, quint64 generation, std::shared_ptr<TranslationDiagnostics::Run> run);
    void finishEngine(const QString& id, const TranslationPipeline::Output& output);
    void failEngine(const QString& id, std::exception_ptr failure);
    void startTicker();
    void tick();
    void stopTickerIfIdle();
    void countLanguageHint();
    void setPhase(Phase phase);
    void setStatus(const QString& id, EngineStatus status);
    void setDraft(const QString& id, const QString& text);
    void setExpanded(const QString& id, bool expanded);
    void setSelected(const QString& id);
    void setSourceDraft(const QString& text, bool edited);
    void setPairFrom(const NebrikCore::TranslationLanguagePair& pair);
    void clearPair();
    std::optional<NebrikCore::TranslationProviderConfiguration> provider(const QString& id) const;
    QString firstProviderID() const;
    void pin(const QString& text);
    void lookUp(const QString& text, TranslationCardDictionary::Side side);
    void setDictionaryEntry(TranslationCardDictionary::Side side, std::optional<NebrikCore::DictionaryEntry> entry);

    TranslationCardServices m_services;
    Actions m_actions;
    QImage m_image;
    QRectF m_screenRect;
    QList<NebrikCore::TextBlock> m_blocks;
    Phase m_phase = Phase::recognizing;
    QString m_sourceDraft;
    bool m_sourceWasEdited = false;
    QString m_selectedProviderID;
    std::optional<NebrikCore::TranslationLanguagePair> m_lastPair;
    QString m_pairLabel;
    NebrikCore::TranslationCardLayout m_layout;
    bool m_contentScrolls = false;
    bool m_keptOnScreen = false;
    // The language hint: hidden, or shown and whether its showing was counted.
    enum class LanguageHint { hidden, shown, counted };
    LanguageHint m_languageHint;

    // The parts: each engine's record, the dictionary entries, the copy marks
    // and the text size.
    TranslationEngineRuns m_runs;
    TranslationCardDictionary m_dictionary;
    TranslationCopyMarks m_copyMarks;
    TranslationCardFontSize m_fontSize;

    // Recognition's job, numbered by its own counter, and the elapsed-seconds
    // ticker, there while anything works.
    TranslationEngineRuns::Job m_recognition;
    quint64 m_recognitionCount = 0;
    int m_elapsedSeconds = 0;
    std::optional<Platform::ScheduledAction> m_ticker;
};

}  // namespace NebrikShared
