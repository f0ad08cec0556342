#include "NebrikShared/Capture/Annotation/AnnotationStyleStore.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>
#include <cmath>
#include <stdexcept>

namespace NebrikShared {

namespace {

using Platform::Json::DecodingError;

const QString kStrokeColor = QStringLiteral("strokeColor");
const QString kToolWidths = QStringLiteral("toolWidths");
const QString kToolDashed = QStringLiteral("toolDashed");
const QString kToolShadow = QStringLiteral("toolShadow");
const QString kToolOutline = QStringLiteral("toolOutline");
const QString kToolFill = QStringLiteral("toolFill");
const QString kToolOutlineWidth = QStringLiteral("toolOutlineWidth");
const QString kToolShadowRadius = QStringLiteral("toolShadowRadius");
const QString kToolShadowOffset = QStringLiteral("toolShadowOffset");
const QString kToolDashLength = QStringLiteral("toolDashLength");
const QString kTextFontSize = QStringLiteral("textFontSize");
const QString kMosaicBlockSize = QStringLiteral("mosaicBlockSize");
const QString kBlurRadius = QStringLiteral("blurRadius");
const QString kMagnifierZoom = QStringLiteral("magnifierZoom");
const QString kWatermarkAngle = QStringLiteral("watermarkAngle");
const QString kWatermarkOpacity = QStringLiteral("watermarkOpacity");
const QString kWatermarkSpacing = QStringLiteral("watermarkSpacing");
const QString kSpotlightVeilOpacity = QStringLiteral("spotlightVeilOpacity");
const QString kToolOpacity = QStringLiteral("toolOpacity");
const QString kToolFillOpacity = QStringLiteral("toolFillOpacity");
const QString kVersion = QStringLiteral("version");

double requiredFinite(const Platform::Json::Reader& reader, const QString& key)
{
    const double value = reader.number(key);
    if (!std::isfinite(value))
        throw DecodingError("The stored number for \"" + key.toStdString() + "\" is not finite.");
    return value;
}

// A non-finite optional number reads as absent.
std::optional<double> optionalFinite(const Platform::Json::Reader& reader, const QString& key)
{
    const std::optional<double> value = reader.optionalNumber(key);
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QMap<QString, double> numberMap(const QJsonObject& object)
{
    QMap<QString, double> map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const double value = Platform::Json::toNumber(it.value());
        if (std::isfinite(value))
            map.insert(it.key(), value);
    }
    return map;
}

QMap<QString, bool> boolMap(const QJsonObject& object)
{
    QMap<QString, bool> map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), Platform::Json::toBoolean(it.value()));
    return map;
}

QMap<QString, QList<double>> listMap(const QJsonObject& object)
{
    QMap<QString, QList<double>> map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        QList<double> numbers;
        bool finite = true;
        for (const QJsonValue item : Platform::Json::toArray(it.value())) {
            const double value = Platform::Json::toNumber(item);
            finite = finite && std::isfinite(value);
            numbers.append(value);
        }
        if (finite)
            map.insert(it.key(), numbers);
    }
    return map;
}

std::optional<QMap<QString, double>> optionalNumberMap(const Platform::Json::Reader& reader, const QString& key)
{
    if (const std::optional<QJsonObject> object = reader.optionalNested(key))
        return numberMap(*object);
    return std::nullopt;
}

std::optional<QMap<QString, bool>> optionalBoolMap(const Platform::Json::Reader& reader, const QString& key)
{
    if (const std::optional<QJsonObject> object = reader.optionalNested(key))
        return boolMap(*object);
    return std::nullopt;
}

QJsonObject encode(const QMap<QString, double>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), Platform::Json::finiteNumber(it.value()));
    return object;
}

QJsonObject encode(const QMap<QString, bool>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QJsonObject encode(const QMap<QString, QList<double>>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        QJsonArray numbers;
        for (double value : it.value())
            numbers.append(Platform::Json::finiteNumber(value));
        object.insert(it.key(), numbers);
    }
    return object;
}

template <typename Map>
void putMap(QJsonObject& object, const QString& key, const std::optional<Map>& map)
{
    if (map)
        object.insert(key, encode(*map));
}

void putNumber(QJsonObject& object, const QString& key, const std::optional<double>& value)
{
    if (value)
        object.insert(key, Platform::Json::finiteNumber(*value));
}

}  // namespace

const AnnotationStyleStore& AnnotationStyleStore::defaults()
{
    static const AnnotationStyleStore record = [] {
        AnnotationStyleStore store;
        store.toolWidths = {{QStringLiteral("arrow"), 12},    {QStringLiteral("line"), 8},
                            {QStringLiteral("rectangle"), 8}, {QStringLiteral("ellipse"), 8},
                            {QStringLiteral("freehand"), 8},  {QStringLiteral("highlighter"), 8}};
        store.magnifierZoom = 4;
        store.watermarkAngle = -45;
        store.watermarkOpacity = 0.25;
        store.watermarkSpacing = 1;
        store.spotlightVeilOpacity = 0.5;
        store.version = currentVersion;
        return store;
    }();
    return record;
}

AnnotationStyleStore AnnotationStyleStore::load(const Platform::UserDefaults& store)
{
    const std::optional<QByteArray> data = store.data(defaultsKey);
    if (!data)
        return defaults();
    AnnotationStyleStore record;
    try {
        record = fromJson(Platform::Json::parse(*data));
    } catch (const DecodingError&) {
        return defaults();
    }
    const QMap<QString, double>& widths = defaults().toolWidths;
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        if (!record.toolWidths.contains(it.key()))
            record.toolWidths.insert(it.key(), it.value());
    }
    record.version = currentVersion;
    return record;
}

void AnnotationStyleStore::save(Platform::UserDefaults& store) const
{
    QByteArray data;
    try {
        data = Platform::Json::write(toJson());
    } catch (const std::invalid_argument&) {
        return;
    }
    store.set(defaultsKey, data);
}

QJsonObject AnnotationStyleStore::toJson() const
{
    QJsonObject object;
    object.insert(kStrokeColor, strokeColor.toJson());
    object.insert(kToolWidths, encode(toolWidths));
    putMap(object, kToolDashed, toolDashed);
    putMap(object, kToolShadow, toolShadow);
    putMap(object, kToolOutline, toolOutline);
    putMap(object, kToolFill, toolFill);
    putMap(object, kToolOutlineWidth, toolOutlineWidth);
    putMap(object, kToolShadowRadius, toolShadowRadius);
    putMap(object, kToolShadowOffset, toolShadowOffset);
    putMap(object, kToolDashLength, toolDashLength);
    object.insert(kTextFontSize, Platform::Json::finiteNumber(textFontSize));
    object.insert(kMosaicBlockSize, Platform::Json::finiteNumber(mosaicBlockSize));
    object.insert(kBlurRadius, Platform::Json::finiteNumber(blurRadius));
    putNumber(object, kMagnifierZoom, magnifierZoom);
    putNumber(object, kWatermarkAngle, watermarkAngle);
    putNumber(object, kWatermarkOpacity, watermarkOpacity);
    putNumber(object, kWatermarkSpacing, watermarkSpacing);
    putNumber(object, kSpotlightVeilOpacity, spotlightVeilOpacity);
    putMap(object, kToolOpacity, toolOpacity);
    putMap(object, kToolFillOpacity, toolFillOpacity);
    if (version)
        object.insert(kVersion, *version);
    return object;
}

AnnotationStyleStore AnnotationStyleStore::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    AnnotationStyleStore record;
    record.strokeColor = NebrikAnnotation::RGBAColor::fromJson(reader.value(kStrokeColor));
    for (double component :
         {record.strokeColor.red, record.strokeColor.green, record.strokeColor.blue, record.strokeColor.alpha}) {
        if (!std::isfinite(component))
            throw DecodingError("The stored stroke colour is not finite.");
    }
    record.toolWidths = numberMap(reader.nested(kToolWidths));
    record.toolDashed = optionalBoolMap(reader, kToolDashed);
    record.toolShadow = optionalBoolMap(reader, kToolShadow);
    record.toolOutline = optionalBoolMap(reader, kToolOutline);
    record.toolFill = optionalBoolMap(reader, kToolFill);
    record.toolOutlineWidth = optionalNumberMap(reader, kToolOutlineWidth);
    record.toolShadowRadius = optionalNumberMap(reader, kToolShadowRadius);
    if (const std::optional<QJsonObject> offsets = reader.optionalNested(kToolShadowOffset))
        record.toolShadowOffset = listMap(*offsets);
    record.toolDashLength = optionalNumberMap(reader, kToolDashLength);
    record.textFontSize = requiredFinite(reader, kTextFontSize);
    record.mosaicBlockSize = requiredFinite(reader, kMosaicBlockSize);
    record.blurRadius = requiredFinite(reader, kBlurRadius);
    record.magnifierZoom = optionalFinite(reader, kMagnifierZoom);
    record.watermarkAngle = optionalFinite(reader, kWatermarkAngle);
    record.watermarkOpacity = optionalFinite(reader, kWatermarkOpacity);
    record.watermarkSpacing = optionalFinite(reader, kWatermarkSpacing);
    record.spotlightVeilOpacity = optionalFinite(reader, kSpotlightVeilOpacity);
    record.toolOpacity = optionalNumberMap(reader, kToolOpacity);
    record.toolFillOpacity = optionalNumberMap(reader, kToolFillOpacity);
    record.version = reader.optionalInteger(kVersion);
    return record;
}

}  // namespace NebrikShared
