#include "NebrikCore/Models/Representation.h"

#include "Platform/Json/JsonCodec.h"

namespace NebrikCore {

QJsonObject Representation::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("uti"), uti);
    object.insert(QStringLiteral("data"), QString::fromLatin1(data.toBase64()));
    return object;
}

Representation Representation::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    Representation representation;
    representation.uti = reader.string(u"uti");
    const auto decoded =
        QByteArray::fromBase64Encoding(reader.string(u"data").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Platform::Json::DecodingError(Platform::Json::kDataCorrupted);
    representation.data = *decoded;
    return representation;
}

size_t qHash(const Representation& representation, size_t seed)
{
    return qHashMulti(seed, representation.uti, representation.data);
}

const Representation* firstOfType(const Representations& representations, const QString& uti)
{
    for (const Representation& representation : representations)
        if (representation.uti == uti)
            return &representation;
    return nullptr;
}

}  // namespace NebrikCore
