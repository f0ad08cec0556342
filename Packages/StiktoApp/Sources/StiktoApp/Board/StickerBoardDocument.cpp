#include "StiktoApp/Board/StickerBoardDocument.h"

#include "Platform/Json/JsonCodec.h"

#include <QJsonArray>
#include <QJsonObject>

namespace StiktoApp {

namespace Json = Platform::Json;

QByteArray StickerBoardDocument::encode() const
{
    QJsonArray records;
    for (const StickerBoardRecord& record : stickers)
        records.append(record.toJson());
    QJsonObject object{{"version", version}, {"stickers", records}};
    if (groups) {
        QJsonArray list;
        for (const StickerGroup& group : *groups)
            list.append(group.toJson());
        object.insert("groups", list);
    }
    if (scene)
        object.insert("scene", scene->toJson());
    return Json::write(object, {.pretty = true, .escapeSlashes = true});
}

const Json::Shape& StickerBoardDocument::jsonShape()
{
    static const Json::Shape shape = [] {
        const Json::Shape any = Json::Shape::any();
        const Json::Shape group = Json::Shape::object({{"id", any}, {"name", any}, {"colorIndex", any}});
        const Json::Shape scene =
            Json::Shape::object({{"group", Json::Shape::object({{"_0", any}})}, {"ungrouped", any}});
        return Json::Shape::object({{"version", any},
                                    {"stickers", Json::Shape::handedOver(StickerBoardRecord::jsonShape())},
                                    {"groups", Json::Shape::arrayOf(group)},
                                    {"scene", scene}});
    }();
    return shape;
}

Json::Bounds StickerBoardDocument::bounds()
{
    return {.maxBytes = maximumFileBytes, .budget = readBudget, .maxDepth = 16};
}

StickerBoardDocument StickerBoardDocument::decode(const QByteArray& data)
{
    // Each record is decoded as soon as it is read: the list is never held as
    // JSON beside the records made of it. Of repeated "stickers" keys the last
    // counts, as it would in an object.
    QList<StickerBoardRecord> records;
    const QJsonValue value =
        Json::parseBounded(data, jsonShape(), bounds(), [&records](const QJsonValue& record, qsizetype index) {
            if (index < 0)
                records.clear();
            else
                records.append(StickerBoardRecord::fromJson(record));
        }).value;
    StickerBoardDocument document = fromJson(value);
    document.stickers = std::move(records);
    return document;
}

StickerBoardDocument StickerBoardDocument::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    StickerBoardDocument document;
    document.version = reader.integer(u"version");
    for (const QJsonValue& record : reader.array(u"stickers"))
        document.stickers.append(StickerBoardRecord::fromJson(record));
    if (const auto groups = reader.optionalArray(u"groups")) {
        document.groups.emplace();
        for (const QJsonValue& group : *groups)
            document.groups->append(StickerGroup::fromJson(group));
    }
    if (reader.has(u"scene") && !reader.value(u"scene").isNull())
        document.scene = StickerScene::fromJson(reader.value(u"scene"));
    return document;
}

}  // namespace StiktoApp
