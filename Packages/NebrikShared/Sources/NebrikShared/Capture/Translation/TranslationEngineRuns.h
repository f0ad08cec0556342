#pragma once
// A translation card's engines, one record each: whether its section is open,
// its status, the text its editor shows, its last output and the job working
// for it. Changes answer whether they changed anything, so that the card
// announces only real changes.
//
// Jobs: each engine has at most one current job, known by its generation (one
// counter for the card, so a generation is never reused). Retiring a job stops
// it and ends its diagnostics run "cancelled"; results that come back for a
// generation no longer current are the caller's to drop (isCurrent()).
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace NebrikShared {

namespace TranslationDiagnostics {
class Run;
}

namespace TranslationEngineStatus {

struct NeedsPack {
    std::optional<QString> source;
    QString target;
    friend bool operator==(const NeedsPack&, const NeedsPack&) = default;
};
struct NeedsTarget {
    QString detected;
    friend bool operator==(const NeedsTarget&, const NeedsTarget&) = default;
};
struct Failed {
    QString message;
    friend bool operator==(const Failed&, const Failed&) = default;
};
struct Idle {
    friend bool operator==(const Idle&, const Idle&) = default;
};
struct Running {
    friend bool operator==(const Running&, const Running&) = default;
};
struct Ready {
    friend bool operator==(const Ready&, const Ready&) = default;
};
using Status = std::variant<NeedsPack, NeedsTarget, Failed, Idle, Running, Ready>;

}  // namespace TranslationEngineStatus

class TranslationEngineRuns {
public:
    using Status = TranslationEngineStatus::Status;
    using Output = TranslationPipeline::Output;

    struct Job {
        quint64 generation = 0;
        std::shared_ptr<std::stop_source> stop;
        std::shared_ptr<TranslationDiagnostics::Run> run;
    };
    // An engine the card knows of; a value never set stays empty (a draft
    // never written differs from an emptied one: setting it is a change).
    struct Run {
        bool expanded = false;
        std::optional<Status> status;
        std::optional<QString> draft;
        std::optional<Output> output;
        std::optional<Job> job;
    };

    // Each engine's value, for engines that have one.
    QSet<QString> expanded() const;
    QHash<QString, Status> statuses() const;
    QHash<QString, QString> drafts() const;
    std::map<QString, Output> outputs() const;

    bool isExpanded(const QString& id) const;
    std::optional<Status> status(const QString& id) const;
    bool isRunning(const QString& id) const;
    bool isAnyRunning() const;
    // The engine's draft; empty when it has none.
    QString draft(const QString& id) const;
    const Output* output(const QString& id) const;

    bool setExpanded(const QString& id, bool expanded);
    bool setStatus(const QString& id, Status status);
    bool setDraft(const QString& id, const QString& text);
    void setOutput(const QString& id, Output output);
    bool clearOutputs();

    // A new job for the engine, retiring the one before.
    const Job& begin(const QString& id, std::shared_ptr<TranslationDiagnostics::Run> run);
    bool isCurrent(const QString& id, quint64 generation) const;
    std::stop_token stopToken(const QString& id) const;
    // The engine's job is done: it is dropped and its diagnostics run handed
    // back for the caller to end (nullptr when there was none).
    std::shared_ptr<TranslationDiagnostics::Run> finish(const QString& id);
    void retire(const QString& id);
    void retireAll();

private:
    std::map<QString, Run> m_runs;
    quint64 m_nextGeneration = 0;
};

}  // namespace NebrikShared
