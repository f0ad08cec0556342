#include "NebrikShared/Capture/Translation/TranslationCardTargets.h"

#include "NebrikShared/Shared/Translation/TranslationPreferences.h"

#include <variant>

namespace NebrikShared {

using Configuration = NebrikCore::TranslationProviderConfiguration;

TranslationCardTargets::TranslationCardTargets(const TranslationCardServices& services,
                                               const TranslationCardState& state, const TranslationEngineRuns& runs)
    : m_services(services), m_state(state), m_runs(runs)
{}

QString TranslationCardTargets::current() const
{
    if (const TranslationEngineRuns::Output* selected = m_runs.output(m_state.selectedProviderID))
        return selected->pair.target;
    if (m_state.lastPair)
        return m_state.lastPair->target;
    if (m_services.sessionTargetOverride)
        if (const std::optional<QString> session = m_services.sessionTargetOverride())
            return *session;
    return TranslationPreferences::targetLanguage();
}

std::optional<QString> TranslationCardTargets::source() const
{
    if (const TranslationEngineRuns::Output* selected = m_runs.output(m_state.selectedProviderID))
        if (selected->pair.source)
            return selected->pair.source;
    if (m_state.lastPair && m_state.lastPair->source)
        return m_state.lastPair->source;
    if (const std::optional<TranslationEngineRuns::Status> status = m_runs.status(m_state.selectedProviderID))
        if (const auto* target = std::get_if<TranslationEngineStatus::NeedsTarget>(&*status))
            return target->detected;
    return std::nullopt;
}

std::optional<QStringList> TranslationCardTargets::reachable(const std::optional<QString>& source) const
{
    // Any section can be opened and run, so every engine that can translate
    // now counts, not only the open ones.
    QList<Configuration> usable;
    for (const Configuration& engine : m_services.providers())
        if (m_services.isEngineReady(engine))
            usable.append(engine);
    std::function<QStringList()> onDevice;
    if (m_services.onDeviceReachable)
        onDevice = [this, source] { return m_services.onDeviceReachable(source); };
    return TranslationTargetReach::reachable(usable, onDevice);
}

TranslationTargetReach::Languages TranslationCardTargets::languages() const
{
    const std::optional<QString> from = source();
    return TranslationTargetReach::languages(TranslationPreferences::offeredLanguages(), current(), reachable(from),
                                             from);
}

QStringList TranslationCardTargets::quickPicks(const QString& detected) const
{
    const QStringList suggested =
        TranslationPreferences::suggestedTargets(detected, int(TranslationPreferences::offeredLanguages().size()));
    return TranslationTargetReach::reachableFirst(suggested, reachable(detected), quickPickCount);
}

bool TranslationCardTargets::canMakeCurrentDefault() const
{
    return TranslationTargetReach::canBeDefault(current(), TranslationPreferences::targetLanguage(),
                                                reachable(std::nullopt));
}

}  // namespace NebrikShared
