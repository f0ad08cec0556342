#include "NebrikShared/Shared/Translation/TranslationTargetReach.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Translation/ApertiumModes.h"
#include "Platform/Translation/OnDeviceTranslationEngine.h"

namespace NebrikShared::TranslationTargetReach {

QStringList onDeviceReachable()
{
    return Platform::ApertiumModes::reachableTargets(Platform::OnDeviceTranslationEngine::listedModes(),
                                                     TranslationPreferences::offeredLanguages());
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

Languages languages(const QStringList& offered, const QString& current, const std::optional<QStringList>& reachable)
{
    Languages made;
    for (const QString& code : offered) {
        const bool enabled = !reachable || reachable->contains(code) || code == current;
        made.showsReason = made.showsReason || !enabled;
        made.entries.append({code, code == current, enabled});
    }
    return made;
}

QString reason()
{
    return L(QStringLiteral("annotation.translate.target.unreachable"));
}

}  // namespace NebrikShared::TranslationTargetReach
