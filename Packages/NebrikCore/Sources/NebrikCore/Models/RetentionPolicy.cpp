#include "NebrikCore/Models/RetentionPolicy.h"

#include "Platform/Json/JsonCodec.h"

#include <QHashFunctions>

namespace NebrikCore {

namespace Json = Platform::Json;

const RetentionPolicy& RetentionPolicy::defaultPolicy()
{
    static const RetentionPolicy policy{Count::unlimited, Age::forever, 1073741824};
    return policy;
}

std::optional<qint64> RetentionPolicy::limit(Count count)
{
    switch (count) {
    case Count::n100: return 100;
    case Count::n500: return 500;
    case Count::n2000: return 2000;
    case Count::unlimited: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> RetentionPolicy::seconds(Age age)
{
    switch (age) {
    case Age::d1: return 86400.0;
    case Age::d7: return 604800.0;
    case Age::d30: return 2592000.0;
    case Age::d90: return 7776000.0;
    case Age::forever: return std::nullopt;
    }
    return std::nullopt;
}

QJsonObject RetentionPolicy::toJson() const
{
    return QJsonObject{
        {QStringLiteral("count"), Json::encodeCase(count)},
        {QStringLiteral("age"), Json::encodeCase(age)},
        {QStringLiteral("attachmentByteCap"), QJsonValue(attachmentByteCap)},
    };
}

RetentionPolicy RetentionPolicy::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    RetentionPolicy policy;
    // Keys that name no case do not count.
    policy.count = Json::decodeCase<Count>(reader.nested(u"count"));
    policy.age = Json::decodeCase<Age>(reader.nested(u"age"));
    policy.attachmentByteCap = reader.integer(u"attachmentByteCap");
    return policy;
}

size_t qHash(const RetentionPolicy& policy, size_t seed)
{
    return qHashMulti(seed, int(policy.count), int(policy.age), policy.attachmentByteCap);
}

}  // namespace NebrikCore
