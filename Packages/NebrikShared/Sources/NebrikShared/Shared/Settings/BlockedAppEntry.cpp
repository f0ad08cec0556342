#include "NebrikShared/Shared/Settings/BlockedAppEntry.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace NebrikShared {

namespace Json = Platform::Json;

QString BlockedAppEntry::displayName() const
{
    if (name) {
        const QString trimmed = Platform::UnicodeText::trimmed(*name);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return bundleID;
}

QJsonObject BlockedAppEntry::toJson() const
{
    QJsonObject object{{QStringLiteral("bundleID"), bundleID}};
    Json::putOptional(object, QStringLiteral("name"), name);
    return object;
}

BlockedAppEntry BlockedAppEntry::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    return BlockedAppEntry{reader.string(u"bundleID"), reader.optionalString(u"name")};
}

QByteArray BlockedAppEntry::encodeList(const QList<BlockedAppEntry>& entries)
{
    return Json::encodeArray(entries);
}

QList<BlockedAppEntry> BlockedAppEntry::decodeList(const QByteArray& data)
{
    return Json::decodeArray<BlockedAppEntry>(data);
}

size_t qHash(const BlockedAppEntry& entry, size_t seed)
{
    seed = qHash(entry.bundleID, seed);
    return entry.name ? qHash(*entry.name, seed) : ::qHash(-1, seed);
}

}  // namespace NebrikShared
