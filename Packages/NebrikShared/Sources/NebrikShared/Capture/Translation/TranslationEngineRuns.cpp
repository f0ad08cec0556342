#include "NebrikShared/Capture/Translation/TranslationEngineRuns.h"

#include "NebrikShared/Shared/Translation/TranslationDiagnosticsRun.h"

#include <algorithm>

namespace NebrikShared {

QSet<QString> TranslationEngineRuns::expanded() const
{
    QSet<QString> ids;
    for (const auto& [id, run] : m_runs)
        if (run.expanded)
            ids.insert(id);
    return ids;
}

QHash<QString, TranslationEngineRuns::Status> TranslationEngineRuns::statuses() const
{
    QHash<QString, Status> statuses;
    for (const auto& [id, run] : m_runs)
        if (run.status)
            statuses.insert(id, *run.status);
    return statuses;
}

QHash<QString, QString> TranslationEngineRuns::drafts() const
{
    QHash<QString, QString> drafts;
    for (const auto& [id, run] : m_runs)
        if (run.draft)
            drafts.insert(id, *run.draft);
    return drafts;
}

std::map<QString, TranslationEngineRuns::Output> TranslationEngineRuns::outputs() const
{
    std::map<QString, Output> outputs;
    for (const auto& [id, run] : m_runs)
        if (run.output)
            outputs.emplace(id, *run.output);
    return outputs;
}

bool TranslationEngineRuns::isExpanded(const QString& id) const
{
    const auto found = m_runs.find(id);
    return found != m_runs.end() && found->second.expanded;
}

std::optional<TranslationEngineRuns::Status> TranslationEngineRuns::status(const QString& id) const
{
    const auto found = m_runs.find(id);
    return found == m_runs.end() ? std::nullopt : found->second.status;
}

bool TranslationEngineRuns::isRunning(const QString& id) const
{
    const std::optional<Status> current = status(id);
    return current && std::holds_alternative<TranslationEngineStatus::Running>(*current);
}

bool TranslationEngineRuns::isAnyRunning() const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [](const auto& entry) {
        return entry.second.status && std::holds_alternative<TranslationEngineStatus::Running>(*entry.second.status);
    });
}

QString TranslationEngineRuns::draft(const QString& id) const
{
    const auto found = m_runs.find(id);
    return found == m_runs.end() ? QString() : found->second.draft.value_or(QString());
}

const TranslationEngineRuns::Output* TranslationEngineRuns::output(const QString& id) const
{
    const auto found = m_runs.find(id);
    return found == m_runs.end() || !found->second.output ? nullptr : &*found->second.output;
}

bool TranslationEngineRuns::setExpanded(const QString& id, bool expanded)
{
    if (isExpanded(id) == expanded)
        return false;
    m_runs[id].expanded = expanded;
    return true;
}

bool TranslationEngineRuns::setStatus(const QString& id, Status status)
{
    Run& run = m_runs[id];
    if (run.status == status)
        return false;
    run.status = std::move(status);
    return true;
}

bool TranslationEngineRuns::setDraft(const QString& id, const QString& text)
{
    Run& run = m_runs[id];
    if (run.draft == text)
        return false;
    run.draft = text;
    return true;
}

void TranslationEngineRuns::setOutput(const QString& id, Output output)
{
    m_runs[id].output = std::move(output);
}

bool TranslationEngineRuns::clearOutputs()
{
    bool cleared = false;
    for (auto& [id, run] : m_runs) {
        cleared = cleared || run.output.has_value();
        run.output.reset();
    }
    return cleared;
}

const TranslationEngineRuns::Job& TranslationEngineRuns::begin(const QString& id,
                                                               std::shared_ptr<TranslationDiagnostics::Run> run)
{
    retire(id);
    std::optional<Job>& job = m_runs[id].job;
    job = Job{++m_nextGeneration, std::make_shared<std::stop_source>(), std::move(run)};
    return *job;
}

bool TranslationEngineRuns::isCurrent(const QString& id, quint64 generation) const
{
    const auto found = m_runs.find(id);
    return found != m_runs.end() && found->second.job && found->second.job->generation == generation;
}

std::stop_token TranslationEngineRuns::stopToken(const QString& id) const
{
    const auto found = m_runs.find(id);
    if (found == m_runs.end() || !found->second.job || !found->second.job->stop)
        return {};
    return found->second.job->stop->get_token();
}

std::shared_ptr<TranslationDiagnostics::Run> TranslationEngineRuns::finish(const QString& id)
{
    const auto found = m_runs.find(id);
    if (found == m_runs.end() || !found->second.job)
        return nullptr;
    std::shared_ptr<TranslationDiagnostics::Run> run = std::move(found->second.job->run);
    found->second.job.reset();
    return run;
}

void TranslationEngineRuns::retire(const QString& id)
{
    const auto found = m_runs.find(id);
    if (found == m_runs.end() || !found->second.job)
        return;
    const Job job = *found->second.job;
    found->second.job.reset();
    if (job.stop)
        job.stop->request_stop();
    if (job.run)
        job.run->end(QStringLiteral("cancelled"));
}

void TranslationEngineRuns::retireAll()
{
    for (auto& [id, run] : m_runs)
        retire(id);
}

}  // namespace NebrikShared
