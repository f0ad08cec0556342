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

QList<RetentionPolicy::Count> RetentionPolicy::allCounts()
{
    return {Count::n100, Count::n500, Count::n2000, Count::unlimited};
}

QList<RetentionPolicy::Age> RetentionPolicy::allAges()
{
    return {Age::d1, Age::d7, Age::d30, Age::d90, Age::forever};
}

QString RetentionPolicy::caseName(Count count)
{
    switch (count) {
    case Count::n100: return QStringLiteral("n100");
    case Count::n500: return QStringLiteral("n500");
    case Count::n2000: return QStringLiteral("n2000");
    case Count::unlimited: return QStringLiteral("unlimited");
    }
    return {};
}

QString RetentionPolicy::caseName(Age age)
{
    switch (age) {
    case Age::d1: return QStringLiteral("d1");
    case Age::d7: return QStringLiteral("d7");
    case Age::d30: return QStringLiteral("d30");
    case Age::d90: return QStringLiteral("d90");
    case Age::forever: return QStringLiteral("forever");
    }
    return {};
}

QJsonObject RetentionPolicy::toJson() const
{
    return QJsonObject{
        {QStringLiteral("count"), Json::encodeOneKey(caseName(count))},
        {QStringLiteral("age"), Json::encodeOneKey(caseName(age))},
        {QStringLiteral("attachmentByteCap"), QJsonValue(attachmentByteCap)},
    };
}

std::optional<RetentionPolicy::Count> RetentionPolicy::countFromCaseName(QStringView name)
{
    for (Count count : allCounts())
        if (caseName(count) == name)
            return count;
    return std::nullopt;
}

std::optional<RetentionPolicy::Age> RetentionPolicy::ageFromCaseName(QStringView name)
{
    for (Age age : allAges())
        if (caseName(age) == name)
            return age;
    return std::nullopt;
}

RetentionPolicy::Count RetentionPolicy::countFromJson(const QJsonValue& value)
{
    // Keys that name no case do not count.
    const Json::OneKey one = Json::decodeOneKey(value, {u"n100", u"n500", u"n2000", u"unlimited"});
    return *countFromCaseName(one.caseName);
}

RetentionPolicy::Age RetentionPolicy::ageFromJson(const QJsonValue& value)
{
    const Json::OneKey one = Json::decodeOneKey(value, {u"d1", u"d7", u"d30", u"d90", u"forever"});
    return *ageFromCaseName(one.caseName);
}

RetentionPolicy RetentionPolicy::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    RetentionPolicy policy;
    policy.count = countFromJson(reader.nested(u"count"));
    policy.age = ageFromJson(reader.nested(u"age"));
    policy.attachmentByteCap = reader.integer(u"attachmentByteCap");
    return policy;
}

size_t qHash(const RetentionPolicy& policy, size_t seed)
{
    return qHashMulti(seed, int(policy.count), int(policy.age), policy.attachmentByteCap);
}

}  // namespace NebrikCore
