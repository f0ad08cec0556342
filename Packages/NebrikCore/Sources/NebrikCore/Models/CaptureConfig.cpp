#include "NebrikCore/Models/CaptureConfig.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>

namespace NebrikCore {

namespace {

QJsonArray sortedArray(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return QJsonArray::fromStringList(list);
}

QSet<QString> stringSet(const QJsonArray& array)
{
    QSet<QString> set;
    for (const QJsonValue& value : array)
        set.insert(Platform::Json::toString(value));
    return set;
}

}  // namespace

bool CaptureConfig::allowsCapture(const std::optional<QString>& bundleID) const
{
    if (isPaused)
        return false;
    if (mode == Mode::whitelist)
        return bundleID && whitelist.contains(*bundleID);
    return !bundleID || !blacklist.contains(*bundleID);
}

QJsonObject CaptureConfig::toJson() const
{
    using Platform::Json::finiteNumber;
    QJsonObject object;
    object.insert(QStringLiteral("mode"), toRaw(mode));
    object.insert(QStringLiteral("blacklist"), sortedArray(blacklist));
    object.insert(QStringLiteral("whitelist"), sortedArray(whitelist));
    object.insert(QStringLiteral("isPaused"), isPaused);
    object.insert(QStringLiteral("activeInterval"), finiteNumber(activeInterval));
    object.insert(QStringLiteral("idleInterval"), finiteNumber(idleInterval));
    object.insert(QStringLiteral("idleAfter"), finiteNumber(idleAfter));
    object.insert(QStringLiteral("retentionPolicy"), retentionPolicy.toJson());
    return object;
}

CaptureConfig CaptureConfig::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    CaptureConfig config;
    config.mode = Platform::Json::caseFromRaw<Mode>(reader.string(u"mode"), "Mode");
    config.blacklist = stringSet(reader.array(u"blacklist"));
    config.whitelist = stringSet(reader.array(u"whitelist"));
    config.isPaused = reader.boolean(u"isPaused");
    config.activeInterval = reader.number(u"activeInterval");
    config.idleInterval = reader.number(u"idleInterval");
    config.idleAfter = reader.number(u"idleAfter");
    config.retentionPolicy = RetentionPolicy::fromJson(reader.nested(u"retentionPolicy"));
    return config;
}

size_t qHash(const CaptureConfig& config, size_t seed)
{
    return qHashMulti(seed, int(config.mode), config.blacklist, config.whitelist, config.isPaused,
                      config.activeInterval, config.idleInterval, config.idleAfter, config.retentionPolicy);
}

}  // namespace NebrikCore
