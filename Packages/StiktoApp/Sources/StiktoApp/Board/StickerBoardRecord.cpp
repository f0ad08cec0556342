#include "StiktoApp/Board/StickerBoardRecord.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Windows/WindowSizeLimit.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>

namespace StiktoApp {

namespace Json = Platform::Json;
using NebrikShared::PinnedStickerRestoreState;
using Kind = StickerBoardRecord::Kind;

namespace {

// X keeps positions in 16 signed bits and sides in 15.
constexpr double lowestPosition = -32768;
constexpr double highestPosition = 32767;

double longestSide()
{
    return Platform::WindowSizeLimit::maximumSide(1.0);
}

double finite(double value, QStringView key)
{
    if (!std::isfinite(value))
        throw Json::DecodingError(QStringLiteral("The number for key \"%1\" is not finite.").arg(key).toStdString());
    return value;
}

double number(const Json::Reader& reader, QStringView key)
{
    return finite(reader.number(key), key);
}

std::optional<double> optionalNumber(const Json::Reader& reader, QStringView key)
{
    const std::optional<double> value = reader.optionalNumber(key);
    if (value)
        finite(*value, key);
    return value;
}

double side(double value)
{
    return std::clamp(value, 0.0, longestSide());
}

QJsonObject sizeJson(const StickerBoardRecord::Size& size)
{
    return {{"width", Json::finiteNumber(size.width)}, {"height", Json::finiteNumber(size.height)}};
}

StickerBoardRecord::Size sizeFromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    return {side(number(reader, u"width")), side(number(reader, u"height"))};
}

QJsonObject frameJson(const StickerBoardRecord::Frame& frame)
{
    return {{"x", Json::finiteNumber(frame.x)},
            {"y", Json::finiteNumber(frame.y)},
            {"width", Json::finiteNumber(frame.width)},
            {"height", Json::finiteNumber(frame.height)}};
}

StickerBoardRecord::Frame frameFromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    return {std::clamp(number(reader, u"x"), lowestPosition, highestPosition),
            std::clamp(number(reader, u"y"), lowestPosition, highestPosition), side(number(reader, u"width")),
            side(number(reader, u"height"))};
}

void putNumber(QJsonObject& object, const QString& key, const std::optional<double>& value)
{
    if (value)
        object.insert(key, Json::finiteNumber(*value));
}

// A whole number in 1...maxCutAtBytes, or nothing for any other value (of
// any type): a wrong one costs the sticker its line, not its record.
std::optional<qint64> cutAtBytesFromJson(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double bytes = value.toDouble();
    if (!std::isfinite(bytes) || bytes != std::floor(bytes) || bytes < 1 ||
        bytes > double(StickerBoardRecord::maxCutAtBytes))
        return std::nullopt;
    return qint64(bytes);
}

}  // namespace

void StickerBoardRecord::adopt(const PinnedStickerRestoreState& state, bool isVisible)
{
    baseSize =
        state.baseSize ? std::optional<Size>(Size{state.baseSize->width(), state.baseSize->height()}) : std::nullopt;
    scale = state.scale == 1.0 ? std::nullopt : std::optional<double>(state.scale);
    rotation = state.rotationQuarterTurns == 0 ? std::nullopt : std::optional<int>(state.rotationQuarterTurns);
    flipHorizontal = state.flipHorizontal ? std::optional<bool>(true) : std::nullopt;
    flipVertical = state.flipVertical ? std::optional<bool>(true) : std::nullopt;
    fontSize = state.textFontSize;
    code = state.textIsCode == true ? std::optional<bool>(true) : std::nullopt;
    hidden = isVisible ? std::nullopt : std::optional<bool>(true);
}

PinnedStickerRestoreState StickerBoardRecord::restoreState() const
{
    PinnedStickerRestoreState state;
    if (baseSize)
        state.baseSize = QSizeF(baseSize->width, baseSize->height);
    state.scale = scale.value_or(1.0);
    state.rotationQuarterTurns = rotation.value_or(0);
    state.flipHorizontal = flipHorizontal.value_or(false);
    state.flipVertical = flipVertical.value_or(false);
    state.textFontSize = fontSize;
    state.textIsCode = code;
    state.frameSize = QSizeF(frame.width, frame.height);
    return state;
}

QJsonObject StickerBoardRecord::toJson() const
{
    QJsonObject object{{"kind", Platform::toRaw(kind)},
                       {"frame", frameJson(frame)},
                       {"opacity", Json::finiteNumber(opacity)}};
    Json::putOptional(object, "path", path);
    Json::putOptional(object, "url", url);
    Json::putOptional(object, "text", text);
    Json::putOptional(object, "title", title);
    Json::putOptional(object, "asset", asset);
    Json::putOptional(object, "textAsset", textAsset);
    if (baseSize)
        object.insert("baseSize", sizeJson(*baseSize));
    putNumber(object, "scale", scale);
    Json::putOptional(object, "rotation", rotation);
    Json::putOptional(object, "flipHorizontal", flipHorizontal);
    Json::putOptional(object, "flipVertical", flipVertical);
    putNumber(object, "fontSize", fontSize);
    Json::putOptional(object, "hidden", hidden);
    if (group)
        object.insert("group", Json::uuidText(*group));
    Json::putOptional(object, "code", code);
    if (cutAtBytes)
        object.insert("cutAtBytes", double(*cutAtBytes));
    return object;
}

StickerBoardRecord StickerBoardRecord::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    StickerBoardRecord record;
    const QString kindText = reader.string(u"kind");
    const auto kind = Platform::fromRaw<Kind>(kindText);
    if (!kind)
        throw Json::DecodingError(
            QStringLiteral("Cannot initialize Kind from invalid String value %1").arg(kindText).toStdString());
    record.kind = *kind;
    record.frame = frameFromJson(reader.nested(u"frame"));
    record.opacity = std::clamp(number(reader, u"opacity"), 0.0, 1.0);
    record.path = reader.optionalString(u"path");
    record.url = reader.optionalString(u"url");
    record.text = reader.optionalString(u"text");
    record.title = reader.optionalString(u"title");
    record.asset = reader.optionalString(u"asset");
    record.textAsset = reader.optionalString(u"textAsset");
    if (const auto size = reader.optionalNested(u"baseSize"))
        record.baseSize = sizeFromJson(*size);
    record.scale = optionalNumber(reader, u"scale");
    // Any whole number of quarter turns is the same as one of 0...3.
    if (const auto turns = reader.optionalInteger(u"rotation"))
        record.rotation = int(((*turns % 4) + 4) % 4);
    record.flipHorizontal = reader.optionalBoolean(u"flipHorizontal");
    record.flipVertical = reader.optionalBoolean(u"flipVertical");
    record.fontSize = optionalNumber(reader, u"fontSize");
    record.hidden = reader.optionalBoolean(u"hidden");
    record.group = reader.optionalUuid(u"group");
    record.code = reader.optionalBoolean(u"code");
    if (record.kind == Kind::text)
        record.cutAtBytes = cutAtBytesFromJson(reader.value(u"cutAtBytes"));
    return record;
}

const Json::Shape& StickerBoardRecord::jsonShape()
{
    static const Json::Shape shape = [] {
        const Json::Shape any = Json::Shape::any();
        const Json::Shape size = Json::Shape::object({{"width", any}, {"height", any}});
        const Json::Shape frame = Json::Shape::object({{"x", any}, {"y", any}, {"width", any}, {"height", any}});
        QList<std::pair<QString, Json::Shape>> keys{{"frame", frame}, {"baseSize", size}};
        for (const char* key :
             {"kind", "opacity", "path", "url", "text", "title", "asset", "textAsset", "scale", "rotation",
              "flipHorizontal", "flipVertical", "fontSize", "hidden", "group", "code", "cutAtBytes"})
            keys.append({QString::fromLatin1(key), any});
        return Json::Shape::object(keys);
    }();
    return shape;
}

size_t qHash(StickerBoardRecord::Kind kind, size_t seed)
{
    return qHash(Platform::toRaw(kind), seed);
}

}  // namespace StiktoApp
