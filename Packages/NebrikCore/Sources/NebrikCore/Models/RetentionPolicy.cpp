#include "NebrikCore/Models/RetentionPolicy.h"

#include "Platform/Json/JsonCodec.h"

#include <array>

namespace {

constexpr std::array<const char16_t*, 4> kCountNames{u"n100", u"n500", u"n2000", u"unlimited"};
constexpr std::array<const char16_t*, 5> kAgeNames{u"d1", u"d7", u"d30", u"d90", u"forever"};

}  // namespace

std::optional<int> RetentionPolicy::limit(Count count)
{
    switch (count) {
    case Count::n100: return 100;
    case Count::n500: return 500;
    case Count::n2000: return 2000;
    case Count::unlimited: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<qint64> RetentionPolicy::seconds(Age age)
{
    switch (age) {
    case Age::d1: return 86400;
    case Age::d7: return 604800;
    case Age::d30: return 2592000;
    case Age::d90: return 7776000;
    case Age::forever: return std::nullopt;
    }
    return std::nullopt;
}

QString RetentionPolicy::caseName(Count count)
{
    return QString::fromUtf16(kCountNames[size_t(count)]);
}

QString RetentionPolicy::caseName(Age age)
{
    return QString::fromUtf16(kAgeNames[size_t(age)]);
}

std::optional<RetentionPolicy::Count> RetentionPolicy::countFromCaseName(QStringView name)
{
    for (size_t i = 0; i < kCountNames.size(); ++i)
        if (name == QStringView(kCountNames[i]))
            return Count(i);
    return std::nullopt;
}

std::optional<RetentionPolicy::Age> RetentionPolicy::ageFromCaseName(QStringView name)
{
    for (size_t i = 0; i < kAgeNames.size(); ++i)
        if (name == QStringView(kAgeNames[i]))
            return Age(i);
    return std::nullopt;
}

QJsonObject RetentionPolicy::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("count"), Platform::Json::encodeOneKey(caseName(count)));
    object.insert(QStringLiteral("age"), Platform::Json::encodeOneKey(caseName(age)));
    object.insert(QStringLiteral("attachmentByteCap"), QJsonValue(attachmentByteCap));
    return object;
}

RetentionPolicy RetentionPolicy::fromJson(const QJsonValue& value)
{
    using Platform::Json::DecodingError;
    const Platform::Json::Reader reader(value);
    RetentionPolicy policy;
    const auto countCase = Platform::Json::decodeOneKey(reader.nested(u"count"));
    Platform::Json::toObject(countCase.payload);
    const auto count = countFromCaseName(countCase.caseName);
    if (!count)
        throw DecodingError("Cannot initialize Count from invalid case \"" + countCase.caseName.toStdString() + "\"");
    const auto ageCase = Platform::Json::decodeOneKey(reader.nested(u"age"));
    Platform::Json::toObject(ageCase.payload);
    const auto age = ageFromCaseName(ageCase.caseName);
    if (!age)
        throw DecodingError("Cannot initialize Age from invalid case \"" + ageCase.caseName.toStdString() + "\"");
    policy.count = *count;
    policy.age = *age;
    policy.attachmentByteCap = reader.integer(u"attachmentByteCap");
    return policy;
}

size_t qHash(const RetentionPolicy& policy, size_t seed)
{
    return qHashMulti(seed, int(policy.count), int(policy.age), policy.attachmentByteCap);
}
