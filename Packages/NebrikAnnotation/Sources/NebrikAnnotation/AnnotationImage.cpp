#include "NebrikAnnotation/AnnotationImage.h"

#include "NebrikAnnotation/ValueSupport.h"
#include "Platform/Json/JsonCodec.h"

#include <QHashFunctions>

namespace NebrikAnnotation {

QJsonObject AnnotationImage::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), Platform::Json::uuidText(id)},
                       {QStringLiteral("data"), QString::fromLatin1(data.toBase64())},
                       {QStringLiteral("pixelWidth"), ValueSupport::numberJson(pixelWidth)},
                       {QStringLiteral("pixelHeight"), ValueSupport::numberJson(pixelHeight)}};
}

AnnotationImage AnnotationImage::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader r(value);
    AnnotationImage image;
    image.id = r.uuid(u"id");
    const auto decoded =
        QByteArray::fromBase64Encoding(r.string(u"data").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Platform::Json::DecodingError("Encountered Data is not valid Base64.");
    image.data = *decoded;
    image.pixelWidth = ValueSupport::requiredNumber(r, u"pixelWidth");
    image.pixelHeight = ValueSupport::requiredNumber(r, u"pixelHeight");
    return image;
}

std::size_t qHash(const AnnotationImage& image, std::size_t seed)
{
    return qHash(image.id, seed);
}

}  // namespace NebrikAnnotation
