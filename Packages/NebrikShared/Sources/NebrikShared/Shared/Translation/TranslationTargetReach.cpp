#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"

#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Translation/ApertiumModes.h"
#include "Platform/Translation/ApertiumPackages.h"
#include "Platform/Translation/OnDeviceTranslationEngine.h"

#include <algorithm>

namespace NebrikShared::TranslationTargetReach {

namespace Policy = NebrikCore::TranslationLanguagePolicy;

namespace {

// Whether one of the modes translates `source` (any language when unset) into `target`.
bool modesReach(const QStringList& modes, const std::optional<QString>& source, const QString& target)
{
    if (source)
        return Platform::ApertiumModes::modeFor(modes, *source, target).has_value();
    return !Platform::ApertiumModes::reachableTargets(modes, {target}).isEmpty();
}

}  // namespace

QStringList onDeviceReachable(const std::optional<QString>& source)
{
    const QStringList modes = Platform::OnDeviceTranslationEngine::listedModes();
    QStringList reached;
    for (const QString& code : TranslationPreferences::offeredLanguages())
        if (modesReach(modes, source, code))
            reached.append(code);
    return reached;
}

std::optional<QStringList> reachable(const QList<NebrikCore::TranslationProviderConfiguration>& engines,
                                     const std::function<QStringList()>& onDevice)
{
    QStringList reached;
    bool onDeviceAsked = false;
    for (const NebrikCore::TranslationProviderConfiguration& engine : engines) {
        if (!engine.isAppleOnDevice() || !onDevice)
            return std::nullopt;
        // Listing the modes reads a folder: once is enough for any number of entries.
        if (!onDeviceAsked)
            reached = onDevice();
        onDeviceAsked = true;
    }
    return reached;
}

Languages languages(const QStringList& offered, const QString& current, const std::optional<QStringList>& reachable,
                    const std::optional<QString>& source)
{
    Languages made;
    for (const QString& code : offered) {
        const bool enabled = !reachable || reachable->contains(code) || code == current;
        const bool isSource = source && Policy::isSameLanguage(*source, code);
        made.showsReason = made.showsReason || !enabled;
        made.entries.append(
            {code, code == current, enabled, enabled || isSource ? QString() : packageInto(source, code), isSource});
    }
    return made;
}

QString reason()
{
    return L(QStringLiteral("annotation.translate.target.unreachable"));
}

QString title(const Language& language, const QString& name)
{
    if (language.isEnabled || language.isSource)
        return name;
    if (!language.package.isEmpty())
        return L(QStringLiteral("annotation.translate.target.installable"), name, language.package);
    return L(QStringLiteral("annotation.translate.target.none"), name);
}

QString packageInto(const std::optional<QString>& source, const QString& target)
{
    return Platform::ApertiumPackages::packageFor(source, target).value_or(QString());
}

bool canBeDefault(const QString& current, const QString& preferred, const std::optional<QStringList>& reachable)
{
    if (Policy::isSameLanguage(current, preferred))
        return false;
    if (!reachable)
        return true;
    return std::any_of(reachable->cbegin(), reachable->cend(),
                       [&current](const QString& code) { return Policy::isSameLanguage(code, current); });
}

QStringList reachableFirst(const QStringList& suggested, const std::optional<QStringList>& reachable, int limit)
{
    QStringList picks;
    for (const QString& code : suggested)
        if (!reachable || reachable->contains(code))
            picks.append(code);
    return picks.mid(0, std::max(limit, 0));
}

std::optional<QString> instead(const QString& source, const QString& preferred, const QStringList& candidates,
                               const std::function<Pair(const QString& source, const QString& target)>& pairOf)
{
    const Pair wanted = pairOf(source, preferred);
    if (wanted.installed || wanted.exists)
        return std::nullopt;
    for (const QString& candidate : candidates)
        if (!Policy::isSameLanguage(candidate, source) && pairOf(source, candidate).installed)
            return candidate;
    return std::nullopt;
}

std::optional<QString> onDeviceInstead(const QString& source, const QString& preferred)
{
    QStringList candidates;
    if (const std::optional<QString> secondary = TranslationPreferences::secondaryLanguage())
        candidates.append(*secondary);
    candidates +=
        TranslationPreferences::suggestedTargets(source, int(TranslationPreferences::offeredLanguages().size()));
    return instead(source, preferred, candidates, [](const QString& from, const QString& to) {
        using Status = Platform::OnDeviceTranslationEngine::PackStatus;
        const Status status = Platform::OnDeviceTranslationEngine::status(from, to);
        return Pair{status == Status::installed, status == Status::downloadable};
    });
}

}  // namespace NebrikShared::TranslationTargetReach
