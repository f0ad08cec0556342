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
const QString kToolShadowOffset = QStringLiteral("toolShadowOffset");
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

const QList<AnnotationStyleStore::Field<AnnotationStyleStore::SwitchMap>>& AnnotationStyleStore::switchMaps()
{
    static const QList<Field<SwitchMap>> fields{{"toolDashed", &AnnotationStyleStore::toolDashed},
                                                {"toolShadow", &AnnotationStyleStore::toolShadow},
                                                {"toolOutline", &AnnotationStyleStore::toolOutline},
                                                {"toolFill", &AnnotationStyleStore::toolFill}};
    return fields;
}

const QList<AnnotationStyleStore::Field<AnnotationStyleStore::AmountMap>>& AnnotationStyleStore::amountMaps()
{
    static const QList<Field<AmountMap>> fields{{"toolOutlineWidth", &AnnotationStyleStore::toolOutlineWidth},
                                                {"toolShadowRadius", &AnnotationStyleStore::toolShadowRadius},
                                                {"toolDashLength", &AnnotationStyleStore::toolDashLength},
                                                {"toolOpacity", &AnnotationStyleStore::toolOpacity},
                                                {"toolFillOpacity", &AnnotationStyleStore::toolFillOpacity}};
    return fields;
}

const QList<AnnotationStyleStore::Field<double>>& AnnotationStyleStore::requiredNumbers()
{
    static const QList<Field<double>> fields{{"textFontSize", &AnnotationStyleStore::textFontSize},
                                             {"mosaicBlockSize", &AnnotationStyleStore::mosaicBlockSize},
                                             {"blurRadius", &AnnotationStyleStore::blurRadius}};
    return fields;
}

const QList<AnnotationStyleStore::Field<std::optional<double>>>& AnnotationStyleStore::optionalNumbers()
{
    static const QList<Field<std::optional<double>>> fields{
        {"magnifierZoom", &AnnotationStyleStore::magnifierZoom},
        {"watermarkAngle", &AnnotationStyleStore::watermarkAngle},
        {"watermarkOpacity", &AnnotationStyleStore::watermarkOpacity},
        {"watermarkSpacing", &AnnotationStyleStore::watermarkSpacing},
        {"spotlightVeilOpacity", &AnnotationStyleStore::spotlightVeilOpacity}};
    return fields;
}

QJsonObject AnnotationStyleStore::toJson() const
{
    QJsonObject object;
    object.insert(kStrokeColor, strokeColor.toJson());
    object.insert(kToolWidths, encode(toolWidths));
    for (const Field<SwitchMap>& field : switchMaps())
        putMap(object, QLatin1String(field.key), this->*field.member);
    for (const Field<AmountMap>& field : amountMaps())
        putMap(object, QLatin1String(field.key), this->*field.member);
    putMap(object, kToolShadowOffset, toolShadowOffset);
    for (const Field<double>& field : requiredNumbers())
        object.insert(QLatin1String(field.key), Platform::Json::finiteNumber(this->*field.member));
    for (const Field<std::optional<double>>& field : optionalNumbers())
        putNumber(object, QLatin1String(field.key), this->*field.member);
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
    for (const Field<SwitchMap>& field : switchMaps())
        record.*field.member = optionalBoolMap(reader, QLatin1String(field.key));
    for (const Field<AmountMap>& field : amountMaps())
        record.*field.member = optionalNumberMap(reader, QLatin1String(field.key));
    if (const std::optional<QJsonObject> offsets = reader.optionalNested(kToolShadowOffset))
        record.toolShadowOffset = listMap(*offsets);
    for (const Field<double>& field : requiredNumbers())
        record.*field.member = requiredFinite(reader, QLatin1String(field.key));
    for (const Field<std::optional<double>>& field : optionalNumbers())
        record.*field.member = optionalFinite(reader, QLatin1String(field.key));
    record.version = reader.optionalInteger(kVersion);
    return record;
}

}  // namespace NebrikShared
