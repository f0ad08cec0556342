#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedGeometryJson.h"
#include "Platform/Json/JsonCodec.h"

#include <limits>

namespace NebrikShared {

namespace {

using Platform::Json::finiteNumber;
using Platform::Json::Reader;

bool sameSize(const std::optional<QSizeF>& a, const std::optional<QSizeF>& b)
{
    // QSizeF's own == is fuzzy.
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->width() == b->width() && a->height() == b->height());
}

void putSize(QJsonObject& object, const QString& key, const std::optional<QSizeF>& size)
{
    if (size)
        object.insert(key, PinnedGeometryJson::size(*size));
}

std::optional<QSizeF> optionalSize(const Reader& reader, QStringView key)
{
    if (const auto object = reader.optionalNested(key))
        return PinnedGeometryJson::size(*object);
    return std::nullopt;
}

}  // namespace

bool operator==(const PinnedStickerRestoreState& a, const PinnedStickerRestoreState& b)
{
    return sameSize(a.baseSize, b.baseSize) && a.scale == b.scale && a.rotationQuarterTurns == b.rotationQuarterTurns &&
           a.flipHorizontal == b.flipHorizontal && a.flipVertical == b.flipVertical &&
           a.textFontSize == b.textFontSize && a.textIsCode == b.textIsCode && sameSize(a.frameSize, b.frameSize);
}

QJsonObject PinnedStickerRestoreState::toJson() const
{
    QJsonObject object{{"scale", finiteNumber(scale)},
                       {"rotationQuarterTurns", rotationQuarterTurns},
                       {"flipHorizontal", flipHorizontal},
                       {"flipVertical", flipVertical}};
    putSize(object, QStringLiteral("baseSize"), baseSize);
    if (textFontSize)
        object.insert("textFontSize", finiteNumber(*textFontSize));
    Platform::Json::putOptional(object, QStringLiteral("textIsCode"), textIsCode);
    putSize(object, QStringLiteral("frameSize"), frameSize);
    return object;
}

PinnedStickerRestoreState PinnedStickerRestoreState::fromJson(const QJsonValue& value)
{
    const Reader reader(value);
    const qint64 turns = reader.integer(u"rotationQuarterTurns");
    if (turns < std::numeric_limits<int>::min() || turns > std::numeric_limits<int>::max())
        throw Platform::Json::DecodingError(Platform::Json::kDataCorrupted);
    PinnedStickerRestoreState state;
    state.baseSize = optionalSize(reader, u"baseSize");
    state.scale = reader.number(u"scale");
    state.rotationQuarterTurns = int(turns);
    state.flipHorizontal = reader.boolean(u"flipHorizontal");
    state.flipVertical = reader.boolean(u"flipVertical");
    state.textFontSize = reader.optionalNumber(u"textFontSize");
    state.textIsCode = reader.optionalBoolean(u"textIsCode");
    state.frameSize = optionalSize(reader, u"frameSize");
    return state;
}

QJsonObject PinnedStickerSnapshot::toJson() const
{
    QJsonObject object{
        {"id", Platform::Json::uuidText(id)}, {"payload", payload.toJson()}, {"frame", PinnedGeometryJson::rect(frame)},
        {"opacity", finiteNumber(opacity)},   {"isVisible", isVisible},      {"state", state.toJson()}};
    Platform::Json::putOptional(object, QStringLiteral("text"), text);
    return object;
}

PinnedStickerSnapshot PinnedStickerSnapshot::fromJson(const QJsonValue& value)
{
    const Reader reader(value);
    return PinnedStickerSnapshot{reader.uuid(u"id"),
                                 PinnedContentPayload::fromJson(reader.value(u"payload")),
                                 PinnedGeometryJson::rect(reader.value(u"frame")),
                                 reader.number(u"opacity"),
                                 reader.boolean(u"isVisible"),
                                 reader.optionalString(u"text"),
                                 PinnedStickerRestoreState::fromJson(reader.value(u"state"))};
}

}  // namespace NebrikShared
