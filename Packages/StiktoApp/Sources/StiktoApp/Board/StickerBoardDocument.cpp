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

StickerBoardDocument StickerBoardDocument::decode(const QByteArray& data)
{
    const Json::Reader reader(Json::parse(data));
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
