#include "NebrikShared/Shared/System/BuildTarget.h"

#include "Platform/Build/BuildInfo.h"
#include "Platform/Bundle/MainBundle.h"

#include <QHashFunctions>

namespace NebrikShared {

const BuildTarget BuildTarget::nebrikDirect{BuildProduct::nebrik, BuildChannel::direct};
const BuildTarget BuildTarget::nebrikAppStore{BuildProduct::nebrik, BuildChannel::appStore};
const BuildTarget BuildTarget::zelvarDirect{BuildProduct::zelvar, BuildChannel::direct};
const BuildTarget BuildTarget::zelvarAppStore{BuildProduct::zelvar, BuildChannel::appStore};
const BuildTarget BuildTarget::stiktoDirect{BuildProduct::stikto, BuildChannel::direct};
const BuildTarget BuildTarget::stiktoAppStore{BuildProduct::stikto, BuildChannel::appStore};

const QStringList& BuildTarget::nonNebrikBundleIDPrefixes()
{
    static const QStringList prefixes{zelvarBundleIDPrefix, stiktoBundleIDPrefix};
    return prefixes;
}

const QList<BuildTarget>& BuildTarget::all()
{
    static const QList<BuildTarget> targets{nebrikDirect,   nebrikAppStore, zelvarDirect,
                                            zelvarAppStore, stiktoDirect,   stiktoAppStore};
    return targets;
}

BuildChannel BuildTarget::compiledChannel()
{
    // Configuring refuses any other channel, so a build always names one of ours.
    static const BuildChannel channel = fromRaw<BuildChannel>(Platform::BuildInfo::channel()).value();
    return channel;
}

namespace {
std::optional<BuildTarget>& currentOverride()
{
    static std::optional<BuildTarget> target;
    return target;
}
}  // namespace

const BuildTarget& BuildTarget::current()
{
    if (const std::optional<BuildTarget>& forced = currentOverride())
        return *forced;
    static const BuildTarget target{productForBundleIdentifier(Platform::MainBundle::identifier()), compiledChannel()};
    return target;
}

void BuildTarget::setCurrentForTesting(std::optional<BuildTarget> target)
{
    currentOverride() = target;
}

BuildProduct BuildTarget::productForBundleIdentifier(const std::optional<QString>& bundleIdentifier)
{
    if (!bundleIdentifier)
        return BuildProduct::nebrik;
    if (bundleIdentifier->startsWith(zelvarBundleIDPrefix))
        return BuildProduct::zelvar;
    if (bundleIdentifier->startsWith(stiktoBundleIDPrefix))
        return BuildProduct::stikto;
    return BuildProduct::nebrik;
}

QString BuildTarget::displayName() const
{
    switch (product) {
    case BuildProduct::nebrik: return QStringLiteral("Nebrik");
    case BuildProduct::zelvar: return QStringLiteral("Zelvar");
    case BuildProduct::stikto: return QStringLiteral("Stikto");
    }
    return QStringLiteral("Nebrik");
}

QString BuildTarget::name() const
{
    return toRaw(product) + QLatin1Char('-') + toRaw(channel);
}

QString BuildTarget::bundleIdentifier() const
{
    switch (product) {
    case BuildProduct::nebrik: return QStringLiteral("app.nebrik");
    case BuildProduct::zelvar: return zelvarBundleIDPrefix;
    case BuildProduct::stikto: return stiktoBundleIDPrefix;
    }
    return QStringLiteral("app.nebrik");
}

QUrl BuildTarget::websiteURL() const
{
    switch (product) {
    case BuildProduct::nebrik: return QUrl(QStringLiteral("https://nebrik.app"));
    case BuildProduct::zelvar: return QUrl(QStringLiteral("https://zelvar.app"));
    case BuildProduct::stikto: return QUrl(QStringLiteral("https://stikto.app"));
    }
    return QUrl(QStringLiteral("https://nebrik.app"));
}

QUrl BuildTarget::privacyPolicyURL() const
{
    QUrl url = websiteURL();
    url.setPath(channel == BuildChannel::direct ? QStringLiteral("/privacy") : QStringLiteral("/app-store-privacy"));
    return url;
}

size_t qHash(const BuildTarget& target, size_t seed)
{
    return qHashMulti(seed, toRaw(target.product), toRaw(target.channel));
}

}  // namespace NebrikShared
