#include "NebrikAnnotation/RGBAColor.h"

#include "NebrikAnnotation/ValueSupport.h"
#include "Platform/Json/JsonCodec.h"

#include <algorithm>
#include <cmath>

namespace NebrikAnnotation {

namespace {

float unit(double component)
{
    if (std::isnan(component))
        return 0;
    return float(std::clamp(component, 0.0, 1.0));
}

}  // namespace

QColor RGBAColor::toQColor() const
{
    return QColor::fromRgbF(unit(red), unit(green), unit(blue), unit(alpha));
}

QJsonObject RGBAColor::toJson() const
{
    using ValueSupport::numberJson;
    return QJsonObject{{QStringLiteral("red"), numberJson(red)},
                       {QStringLiteral("green"), numberJson(green)},
                       {QStringLiteral("blue"), numberJson(blue)},
                       {QStringLiteral("alpha"), numberJson(alpha)}};
}

RGBAColor RGBAColor::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    using ValueSupport::requiredNumber;
    return {requiredNumber(reader, u"red"), requiredNumber(reader, u"green"), requiredNumber(reader, u"blue"),
            requiredNumber(reader, u"alpha")};
}

std::size_t qHash(const RGBAColor& color, std::size_t seed)
{
    using ValueSupport::hashNumber;
    return hashNumber(hashNumber(hashNumber(hashNumber(seed, color.red), color.green), color.blue), color.alpha);
}

}  // namespace NebrikAnnotation
