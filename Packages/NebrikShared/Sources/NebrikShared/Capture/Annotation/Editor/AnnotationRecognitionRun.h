#pragma once
// The annotation editor's text recognition and translation states: whether
// each mode is on and how far its work is (published: every assignment, also of
// an unchanged value, is announced after it is stored), the services a
// translation runs with, and the bookkeeping of the latest translation run: its
// stop switch and diagnostics, its elapsed-seconds counter, and a finished
// result held until an open edit closes.
//
// A run replaced or cancelled is told to stop and its diagnostics say so; a
// result that arrives for it is no longer current.
#include "NebrikShared/Capture/Annotation/AnnotationTranslationServices.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditorField.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnosticsRun.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace NebrikShared {

class AnnotationRecognitionRun {
public:
    // Progress of the text recognition the host runs on the image.
    struct OCRIdle {
        bool operator==(const OCRIdle&) const = default;
    };
    struct OCRRunning {
        bool operator==(const OCRRunning&) const = default;
    };
    struct OCRReady {
        bool hasText = false;
        bool operator==(const OCRReady&) const = default;
    };
    using OCRState = std::variant<OCRIdle, OCRRunning, OCRReady>;

    // Progress or result of the last translation run.
    struct TranslateIdle {
        bool operator==(const TranslateIdle&) const = default;
    };
    struct TranslateRunning {
        bool operator==(const TranslateRunning&) const = default;
    };
    struct TranslateReady {
        int count = 0;
        int overflow = 0;
        QString pairLabel;
        QString engine;
        bool operator==(const TranslateReady&) const = default;
    };
    struct TranslateNeedsLanguagePack {
        std::optional<QString> source;
        QString target;
        bool operator==(const TranslateNeedsLanguagePack&) const = default;
    };
    // The text is already in the target language: the message says which
    // targets can be picked, or that none can.
    struct TranslateNeedsTarget {
        QString message;
        // The text's language, which the target menu translates from.
        std::optional<QString> detected;
        bool operator==(const TranslateNeedsTarget&) const = default;
    };
    struct TranslateFailed {
        QString message;
        bool operator==(const TranslateFailed&) const = default;
    };
    using TranslateState = std::variant<TranslateIdle, TranslateRunning, TranslateReady, TranslateNeedsLanguagePack,
                                        TranslateNeedsTarget, TranslateFailed>;

    using Output = TranslationPipeline::Output;
    using DiagnosticsRun = std::shared_ptr<TranslationDiagnostics::Run>;
    // The seconds between two ticks of the elapsed-time counter.
    static constexpr double tickInterval = 1.0;

    AnnotationRecognitionRun(Platform::Scheduler& scheduler, QString providerID,
                             std::function<void(AnnotationEditorField)> announce);
    ~AnnotationRecognitionRun();
    AnnotationRecognitionRun(const AnnotationRecognitionRun&) = delete;
    AnnotationRecognitionRun& operator=(const AnnotationRecognitionRun&) = delete;

    // --- Published values -------------------------------------------------
    bool ocrMode() const { return m_ocrMode; }
    void setOcrMode(bool on) { publish(m_ocrMode, on, AnnotationEditorField::ocrMode); }
    const OCRState& ocrState() const { return m_ocrState; }
    void setOcrState(OCRState state) { publish(m_ocrState, std::move(state), AnnotationEditorField::ocrState); }
    bool translateMode() const { return m_translateMode; }
    void setTranslateMode(bool on) { publish(m_translateMode, on, AnnotationEditorField::translateMode); }
    const TranslateState& translateState() const { return m_translateState; }
    void setTranslateState(TranslateState state)
    {
        publish(m_translateState, std::move(state), AnnotationEditorField::translateState);
    }
    int elapsedSeconds() const { return m_elapsedSeconds; }
    void setElapsedSeconds(int seconds)
    {
        publish(m_elapsedSeconds, seconds, AnnotationEditorField::translateElapsedSeconds);
    }
    const QString& providerID() const { return m_providerID; }
    void setProviderID(QString id) { publish(m_providerID, std::move(id), AnnotationEditorField::translateProviderID); }
    const std::optional<NebrikCore::DictionaryEntry>& dictionary() const { return m_dictionary; }
    void setDictionary(std::optional<NebrikCore::DictionaryEntry> entry)
    {
        publish(m_dictionary, std::move(entry), AnnotationEditorField::dictionary);
    }
    const std::optional<NebrikCore::TranslationLanguagePair>& lastPair() const { return m_lastPair; }
    void setLastPair(std::optional<NebrikCore::TranslationLanguagePair> pair)
    {
        publish(m_lastPair, std::move(pair), AnnotationEditorField::lastTranslationPair);
    }

    // The copy of every recognised text, given by the recognition that runs on
    // the picture while it does (none: copying does nothing).
    void setCopyAllText(std::function<bool()> copy) { m_copyAllText = std::move(copy); }
    bool canCopyAllText() const { return bool(m_copyAllText); }
    // Copies every recognised text; false when nothing was written.
    bool copyAllText() const { return m_copyAllText && m_copyAllText(); }

    const AnnotationTranslationServices& services() const { return m_services; }
    void setServices(AnnotationTranslationServices services) { m_services = std::move(services); }
    // The services can start a run now.
    bool servicesReady() const { return m_services.run && m_services.isAvailable && m_services.isAvailable(); }
    // Why a run cannot start, as a localisation key.
    QString unavailableReasonKey() const;

    // --- The latest run ---------------------------------------------------
    // Makes `run` the latest; its stop switch.
    std::shared_ptr<std::stop_source> begin(DiagnosticsRun run);
    // The run with this switch is the latest and was not told to stop.
    bool isCurrent(const std::shared_ptr<std::stop_source>& stop) const
    {
        return !stop->stop_requested() && m_stop == stop;
    }
    // The latest run has ended.
    void finish();
    // Stops the latest run and drops a held result, each saying so.
    void cancel();

    // The elapsed seconds from 0, one more each tick while a run is on.
    void startTicker();
    void stopTicker();

    // A finished run's result that waits for an open edit to close.
    void hold(Output output, DiagnosticsRun run);
    bool holdsResult() const { return m_held.has_value(); }
    // The held result and its run; nothing is held afterwards.
    std::pair<Output, DiagnosticsRun> takeHeld();
    // The next check of whether the held result may land.
    Platform::ScheduledAction heldCheck;

private:
    template <typename T>
    void publish(T& field, T value, AnnotationEditorField name)
    {
        field = std::move(value);
        m_announce(name);
    }
    void scheduleTick();

    Platform::Scheduler& m_scheduler;
    std::function<void(AnnotationEditorField)> m_announce;
    bool m_ocrMode = false;
    OCRState m_ocrState = OCRIdle{};
    bool m_translateMode = false;
    TranslateState m_translateState = TranslateIdle{};
    int m_elapsedSeconds = 0;
    QString m_providerID;
    std::optional<NebrikCore::DictionaryEntry> m_dictionary;
    std::optional<NebrikCore::TranslationLanguagePair> m_lastPair;
    std::function<bool()> m_copyAllText;
    AnnotationTranslationServices m_services;

    std::shared_ptr<std::stop_source> m_stop;
    DiagnosticsRun m_run;
    Platform::ScheduledAction m_ticker;
    std::optional<Output> m_held;
    DiagnosticsRun m_heldRun;
};

}  // namespace NebrikShared
