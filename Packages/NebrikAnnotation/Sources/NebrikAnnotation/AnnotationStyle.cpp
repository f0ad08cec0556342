#include "NebrikAnnotation/AnnotationStyle.h"

#include "NebrikAnnotation/ValueSupport.h"
#include "Platform/Json/JsonCodec.h"

namespace NebrikAnnotation {

namespace VS = ValueSupport;

namespace {

bool sameNumber(const std::optional<double>& a, const std::optional<double>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

std::size_t hashOptionalNumber(std::size_t seed, const std::optional<double>& value)
{
    return value ? VS::hashNumber(VS::combine(seed, 1), *value) : VS::combine(seed, 0);
}

template <typename T, typename Hash>
std::size_t hashOptional(std::size_t seed, const std::optional<T>& value, Hash hash)
{
    return value ? hash(VS::combine(seed, 1), *value) : VS::combine(seed, 0);
}

template <typename T, typename ToJson>
void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value, ToJson toJson)
{
    if (value)
        object.insert(key, toJson(*value));
}

template <typename T, typename FromJson>
std::optional<T> readOptional(const Platform::Json::Reader& reader, QStringView key, FromJson fromJson)
{
    const QJsonValue value = reader.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return fromJson(value);
}

}  // namespace

bool AnnotationStyle::operator==(const AnnotationStyle& o) const
{
    return strokeColor == o.strokeColor && fillColor == o.fillColor && lineWidth == o.lineWidth &&
           opacity == o.opacity && cornerRadius == o.cornerRadius && arrowHead == o.arrowHead &&
           fontSize == o.fontSize && mosaicBlockSize == o.mosaicBlockSize && blurRadius == o.blurRadius &&
           sameNumber(magnifierZoom, o.magnifierZoom) && VS::same(magnifierOffset, o.magnifierOffset) &&
           dashed == o.dashed && shadow == o.shadow && outline == o.outline &&
           sameNumber(outlineWidth, o.outlineWidth) && sameNumber(shadowRadius, o.shadowRadius) &&
           VS::same(shadowOffset, o.shadowOffset) && sameNumber(dashLength, o.dashLength) && curvature == o.curvature &&
           textOutline == o.textOutline && watermarkAngle == o.watermarkAngle &&
           watermarkSpacing == o.watermarkSpacing && VS::same(watermarkOffset, o.watermarkOffset) &&
           VS::same(leaderTip, o.leaderTip) && sameNumber(leaderWidth, o.leaderWidth) &&
           VS::same(midPoints, o.midPoints) && sameNumber(rotation, o.rotation);
}

std::size_t qHash(const AnnotationStyle& s, std::size_t seed)
{
    seed = qHash(s.strokeColor, seed);
    seed = hashOptional(seed, s.fillColor, [](std::size_t h, const RGBAColor& c) { return qHash(c, h); });
    seed = VS::hashNumber(seed, s.lineWidth);
    seed = VS::hashNumber(seed, s.opacity);
    seed = VS::hashNumber(seed, s.cornerRadius);
    seed = VS::combine(seed, std::size_t(s.arrowHead));
    seed = VS::hashNumber(seed, s.fontSize);
    seed = VS::hashNumber(seed, s.mosaicBlockSize);
    seed = VS::hashNumber(seed, s.blurRadius);
    seed = hashOptionalNumber(seed, s.magnifierZoom);
    seed = hashOptional(seed, s.magnifierOffset, VS::hashSize);
    seed = VS::combine(seed, s.dashed);
    seed = VS::combine(seed, s.shadow);
    seed = VS::combine(seed, s.outline);
    seed = hashOptionalNumber(seed, s.outlineWidth);
    seed = hashOptionalNumber(seed, s.shadowRadius);
    seed = hashOptional(seed, s.shadowOffset, VS::hashSize);
    seed = hashOptionalNumber(seed, s.dashLength);
    seed = VS::hashNumber(seed, s.curvature);
    seed = VS::combine(seed, s.textOutline);
    seed = VS::hashNumber(seed, s.watermarkAngle);
    seed = VS::hashNumber(seed, s.watermarkSpacing);
    seed = VS::hashSize(seed, s.watermarkOffset);
    seed = hashOptional(seed, s.leaderTip, VS::hashPoint);
    seed = hashOptionalNumber(seed, s.leaderWidth);
    seed = hashOptional(seed, s.midPoints, VS::hashPoints);
    return hashOptionalNumber(seed, s.rotation);
}

QJsonObject AnnotationStyle::toJson() const
{
    const auto number = VS::numberJson;
    QJsonObject o{{QStringLiteral("strokeColor"), strokeColor.toJson()},
                  {QStringLiteral("lineWidth"), number(lineWidth)},
                  {QStringLiteral("opacity"), number(opacity)},
                  {QStringLiteral("cornerRadius"), number(cornerRadius)},
                  {QStringLiteral("arrowHead"), Platform::Json::encodeCase(arrowHead)},
                  {QStringLiteral("fontSize"), number(fontSize)},
                  {QStringLiteral("mosaicBlockSize"), number(mosaicBlockSize)},
                  {QStringLiteral("blurRadius"), number(blurRadius)},
                  {QStringLiteral("dashed"), dashed},
                  {QStringLiteral("shadow"), shadow},
                  {QStringLiteral("outline"), outline},
                  {QStringLiteral("curvature"), number(curvature)},
                  {QStringLiteral("textOutline"), textOutline},
                  {QStringLiteral("watermarkAngle"), number(watermarkAngle)},
                  {QStringLiteral("watermarkSpacing"), number(watermarkSpacing)},
                  {QStringLiteral("watermarkOffset"), VS::sizeJson(watermarkOffset)}};
    putOptional(o, QStringLiteral("fillColor"), fillColor, [](const RGBAColor& c) { return c.toJson(); });
    putOptional(o, QStringLiteral("magnifierZoom"), magnifierZoom, number);
    putOptional(o, QStringLiteral("magnifierOffset"), magnifierOffset, VS::sizeJson);
    putOptional(o, QStringLiteral("outlineWidth"), outlineWidth, number);
    putOptional(o, QStringLiteral("shadowRadius"), shadowRadius, number);
    putOptional(o, QStringLiteral("shadowOffset"), shadowOffset, VS::sizeJson);
    putOptional(o, QStringLiteral("dashLength"), dashLength, number);
    putOptional(o, QStringLiteral("leaderTip"), leaderTip, VS::pointJson);
    putOptional(o, QStringLiteral("leaderWidth"), leaderWidth, number);
    putOptional(o, QStringLiteral("midPoints"), midPoints, VS::pointsJson);
    putOptional(o, QStringLiteral("rotation"), rotation, number);
    return o;
}

AnnotationStyle AnnotationStyle::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader r(value);
    const auto number = [&](QStringView key) { return VS::requiredNumber(r, key); };
    const auto optionalNumber = [&](QStringView key) { return VS::optionalNumber(r, key); };
    AnnotationStyle s;
    s.strokeColor = RGBAColor::fromJson(r.nested(u"strokeColor"));
    s.fillColor = readOptional<RGBAColor>(r, u"fillColor", RGBAColor::fromJson);
    s.lineWidth = number(u"lineWidth");
    s.opacity = number(u"opacity");
    s.cornerRadius = number(u"cornerRadius");
    s.arrowHead = Platform::Json::decodeCase<ArrowHeadStyle>(r.nested(u"arrowHead"));
    s.fontSize = number(u"fontSize");
    s.mosaicBlockSize = number(u"mosaicBlockSize");
    s.blurRadius = number(u"blurRadius");
    s.magnifierZoom = optionalNumber(u"magnifierZoom");
    s.magnifierOffset = readOptional<QSizeF>(r, u"magnifierOffset", VS::sizeFrom);
    s.dashed = r.boolean(u"dashed");
    s.shadow = r.boolean(u"shadow");
    s.outline = r.boolean(u"outline");
    s.outlineWidth = optionalNumber(u"outlineWidth");
    s.shadowRadius = optionalNumber(u"shadowRadius");
    s.shadowOffset = readOptional<QSizeF>(r, u"shadowOffset", VS::sizeFrom);
    s.dashLength = optionalNumber(u"dashLength");
    s.curvature = number(u"curvature");
    s.textOutline = r.boolean(u"textOutline");
    s.watermarkAngle = number(u"watermarkAngle");
    s.watermarkSpacing = number(u"watermarkSpacing");
    s.watermarkOffset = VS::sizeFrom(r.array(u"watermarkOffset"));
    s.leaderTip = readOptional<QPointF>(r, u"leaderTip", VS::pointFrom);
    s.leaderWidth = optionalNumber(u"leaderWidth");
    s.midPoints = readOptional<QList<QPointF>>(r, u"midPoints", VS::pointsFrom);
    s.rotation = optionalNumber(u"rotation");
    return s;
}

}  // namespace NebrikAnnotation
