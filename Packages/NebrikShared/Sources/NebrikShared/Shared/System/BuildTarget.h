#pragma once
// Which product of the family is running and how it was distributed, and the
// per-product names, links and feature switches that follow from that.
#include "NebrikShared/RawEnum.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class BuildProduct : std::uint8_t { nebrik, zelvar, stikto };
RawTexts<u"nebrik", u"zelvar", u"stikto"> rawValues(BuildProduct);

enum class BuildChannel : std::uint8_t { direct, appStore };
RawTexts<u"direct", u"appStore"> rawValues(BuildChannel);

struct BuildTarget {
    BuildProduct product = BuildProduct::nebrik;
    BuildChannel channel = BuildChannel::direct;

    friend constexpr bool operator==(const BuildTarget&, const BuildTarget&) = default;

    static const BuildTarget nebrikDirect;
    static const BuildTarget nebrikAppStore;
    static const BuildTarget zelvarDirect;
    static const BuildTarget zelvarAppStore;
    static const BuildTarget stiktoDirect;
    static const BuildTarget stiktoAppStore;

    static inline const QString zelvarBundleIDPrefix = QStringLiteral("app.nebrik.zelvar");
    static inline const QString stiktoBundleIDPrefix = QStringLiteral("app.nebrik.stikto");
    static const QStringList& nonNebrikBundleIDPrefixes();
    static const QList<BuildTarget>& all();
    // Fixed when the program is built (the STIKTO_CHANNEL build setting, see
    // Platform/Build/BuildInfo.h).
    static BuildChannel compiledChannel();

    // The running target: product from the executable's bundle identifier,
    // channel from the build. Computed once.
    static const BuildTarget& current();
    // Makes current() answer the given target until it is called with nothing
    // (the computed target again). Tests only.
    static void setCurrentForTesting(std::optional<BuildTarget> target);
    static BuildProduct productForBundleIdentifier(const std::optional<QString>& bundleIdentifier);

    QString displayName() const;
    QString captureFolderName() const { return displayName(); }
    // "<product>-<channel>", e.g. "stikto-direct".
    QString name() const;
    QString bundleIdentifier() const;
    QUrl websiteURL() const;
    QUrl privacyPolicyURL() const;

    // Feature switches.
    constexpr bool historySyncEnabled() const { return product == BuildProduct::nebrik; }
    constexpr bool clipboardHistoryEnabled() const { return product == BuildProduct::nebrik; }
    constexpr bool translationCloudProvidersEnabled() const { return product == BuildProduct::nebrik; }
    constexpr bool accentColorSettingEnabled() const { return product == BuildProduct::nebrik; }
    constexpr bool textExpansionEnabled() const { return product == BuildProduct::nebrik && isDirect(); }
    constexpr bool postEventPasteEnabled() const { return product == BuildProduct::nebrik && isDirect(); }
    constexpr bool recentCapturesShelfEnabled() const { return product == BuildProduct::zelvar; }
    constexpr bool stickerBoardRestoreEnabled() const { return product == BuildProduct::stikto; }
    constexpr bool systemPermissionsListed() const { return product != BuildProduct::stikto; }
    constexpr bool launchesAtLoginByDefault() const { return isDirect() && product != BuildProduct::stikto; }
    constexpr bool needsSecurityScopedFileAccess() const { return channel == BuildChannel::appStore; }
    constexpr bool websiteLinkEnabled() const { return isDirect(); }
    constexpr bool autoScrollCaptureEnabled() const { return isDirect(); }
    constexpr bool globalKeyboardMonitoringEnabled() const { return isDirect(); }
    constexpr bool axElementDetectionEnabled() const { return isDirect(); }
    constexpr bool recordingKeyPillEnabled() const { return isDirect(); }
    constexpr bool fullDiskAccessRelevant() const { return isDirect(); }
    constexpr bool accessibilityPermissionOffered() const { return isDirect(); }
    constexpr bool softwareUpdatesEnabled() const { return isDirect(); }

private:
    constexpr bool isDirect() const { return channel == BuildChannel::direct; }
};

// Hashing feeds the product's raw value, then the channel's.
size_t qHash(const BuildTarget& target, size_t seed = 0);

}  // namespace NebrikShared
