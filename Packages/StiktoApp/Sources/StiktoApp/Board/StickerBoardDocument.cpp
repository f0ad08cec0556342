#include "StiktoApp/Board/StickerBoardDocument.h"

#include "Platform/Json/JsonCodec.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace StiktoApp {

namespace Json = Platform::Json;

QByteArray StickerBoardDocument::encode() const
{
    QJsonArray records;
    for (const StickerBoardRecord& record : stickers)
        records.append(record.toJson());
    for (const QJsonValue& entry : waiting)
        records.append(entry);
    for (const QJsonValue& entry : unreadable)
        records.append(entry);
    QJsonObject object{{"version", version}, {"stickers", records}};
    if (groups) {
        QJsonArray list;
        for (const StickerGroup& group : *groups)
            list.append(group.toJson());
        object.insert("groups", list);
    }
    if (scene)
        object.insert("scene", scene->toJson());
    if (!acceptedPins.isEmpty()) {
        QJsonArray ids;
        for (const QUuid& id : acceptedPins)
            ids.append(id.toString(QUuid::WithoutBraces));
        object.insert("acceptedPins", ids);
    }
    return Json::write(object, {.pretty = true, .escapeSlashes = true});
}

namespace {

// The place of the sticker entries in the pretty-printed file: "stickers" is
// a key of the outermost object, the only place a line may begin with it
// (a line end inside a string is written escaped).
constexpr QByteArrayView stickersList = "\n    \"stickers\": [\n";
constexpr Json::WriteOptions boardWriting{.pretty = true, .escapeSlashes = true};

QStringView viewOf(const std::optional<QString>& text)
{
    return text ? QStringView(*text) : QStringView();
}

// Spreads the records that differ in what a board usually changes; equality
// decides.
size_t hashOf(const StickerBoardRecord& record)
{
    return qHashMulti(0, int(record.kind), viewOf(record.path), viewOf(record.url), viewOf(record.text),
                      viewOf(record.title), viewOf(record.asset), viewOf(record.textAsset), record.frame.x,
                      record.frame.y, record.frame.width, record.frame.height);
}

// An entry of "stickers" as it stands in the file.
QByteArray entryText(const QJsonValue& entry)
{
    return nestedPretty(Json::write(entry, boardWriting), 2);
}

}  // namespace

EncodedFile StickerBoardDocument::encode(StickerBoardPieces& pieces) const
{
    StickerBoardDocument outlineOf = *this;
    outlineOf.stickers.clear();
    outlineOf.waiting.clear();
    outlineOf.unreadable.clear();
    outlineOf.setAside.clear();
    outlineOf.setAsideReason.clear();
    if (pieces.outlineOf != outlineOf) {
        pieces.outline = EncodedPiece::of(outlineOf.encode());
        pieces.outlineOf = std::move(outlineOf);
    }
    const qsizetype listAt = pieces.outline.bytes.indexOf(stickersList);
    if (listAt < 0) {
        // Not the form this is made for: the whole text as it is.
        QByteArray bytes = encode();
        return {bytes, EncodedPiece::of(bytes).names};
    }
    EncodedFileJoiner joiner(pieces.outline, listAt + stickersList.size(), ",\n", "\n",
                             stickers.size() + waiting.size() + unreadable.size());
    try {
        for (const StickerBoardRecord& record : stickers)
            joiner.append(pieces.records.piece(record, hashOf(record), [](const StickerBoardRecord& made) {
                return entryText(made.toJson());
            }));
    } catch (...) {
        pieces.records.abandoned();
        throw;
    }
    pieces.records.made();
    // Entries kept as read are few, and made again each time.
    for (const QJsonValue& entry : waiting)
        joiner.append(EncodedPiece::of(entryText(entry)));
    for (const QJsonValue& entry : unreadable)
        joiner.append(EncodedPiece::of(entryText(entry)));
    return joiner.finish();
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
                                    {"scene", scene},
                                    {"acceptedPins", Json::Shape::arrayOf(any)}});
    }();
    return shape;
}

Json::Bounds StickerBoardDocument::bounds()
{
    return {.maxBytes = maximumFileBytes, .budget = readBudget, .maxDepth = 16};
}

namespace {

// Reads the entries at these places of "stickers" again, each whole with every
// key it has: the bounded reader skipped the keys no record knows. Within
// bounds of their own; past them an entry stays as first read.
void readWhole(const QByteArray& data, QList<std::pair<qsizetype, QJsonValue>>& entries)
{
    const Json::Shape shape = Json::Shape::object({{"stickers", Json::Shape::handedOver(Json::Shape::any())}});
    QHash<qsizetype, qsizetype> wanted;
    for (qsizetype i = 0; i < entries.size(); ++i)
        wanted.insert(entries[i].first, i);
    QList<std::pair<qsizetype, QJsonValue>> whole = entries;
    try {
        Json::parseBounded(
            data, shape, StickerBoardDocument::bounds(),
            [&](const QJsonValue& entry, qsizetype index) {
                if (const auto found = wanted.constFind(index); index >= 0 && found != wanted.cend())
                    whole[*found].second = entry;
            },
            [](qsizetype, QByteArrayView, const Json::LimitExceeded&) {});
    } catch (const Json::DecodingError&) {
        return;
    }
    entries = std::move(whole);
}

}  // namespace

QList<QJsonValue> StickerBoardDocument::wholeEntries(const QByteArray& data,
                                                     QList<std::pair<qsizetype, QJsonValue>> entries)
{
    readWhole(data, entries);
    QList<QJsonValue> whole;
    whole.reserve(entries.size());
    for (auto& [index, entry] : entries)
        whole.append(std::move(entry));
    return whole;
}

StickerBoardDocument StickerBoardDocument::decode(const QByteArray& data, QList<qsizetype>* positions)
{
    if (positions)
        positions->clear();
    // Each record is decoded as soon as it is read: the list is never held as
    // JSON beside the records made of it. Of repeated "stickers" keys the last
    // counts, as it would in an object.
    QList<StickerBoardRecord> records;
    QList<std::pair<qsizetype, QJsonValue>> unreadable;
    QList<QByteArray> setAside;
    QString setAsideReason;
    qint64 keptBytes = 0;
    const QJsonValue value =
        Json::parseBounded(
            data, jsonShape(), bounds(),
            [&](const QJsonValue& record, qsizetype index) {
                if (index < 0) {
                    records.clear();
                    if (positions)
                        positions->clear();
                    unreadable.clear();
                    setAside.clear();
                    keptBytes = 0;
                    return;
                }
                try {
                    records.append(StickerBoardRecord::fromJson(record));
                    if (positions)
                        positions->append(index);
                } catch (const Json::DecodingError&) {
                    unreadable.append({index, record});
                    keptBytes += Json::write(record, {}).size();
                    if (unreadable.size() + setAside.size() > maximumUnreadable || keptBytes > maximumUnreadableBytes)
                        throw Json::DecodingError("too many sticker entries cannot be read");
                }
            },
            [&](qsizetype, QByteArrayView text, const Json::LimitExceeded& reason) {
                setAside.append(QCryptographicHash::hash(text, QCryptographicHash::Sha256));
                setAsideReason = QString::fromStdString(reason.what());
                if (unreadable.size() + setAside.size() > maximumUnreadable)
                    throw Json::LimitExceeded("too many sticker entries are too large or too "
                                              "deep to read");
            })
            .value;
    StickerBoardDocument document = fromJson(value);
    document.stickers = std::move(records);
    document.setAside = std::move(setAside);
    document.setAsideReason = std::move(setAsideReason);
    if (!unreadable.isEmpty())
        document.unreadable = wholeEntries(data, std::move(unreadable));
    return document;
}

QString StickerBoardDocument::unreadableFingerprint() const
{
    if (unreadable.isEmpty() && setAside.isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QJsonValue& entry : unreadable)
        hash.addData(Json::write(entry, {}));
    for (const QByteArray& digest : setAside)
        hash.addData(digest);
    return QString::fromLatin1(hash.result().toHex().left(16));
}

StickerBoardDocument StickerBoardDocument::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    StickerBoardDocument document;
    document.version = reader.integer(u"version");
    for (const QJsonValue& record : reader.array(u"stickers")) {
        try {
            document.stickers.append(StickerBoardRecord::fromJson(record));
        } catch (const Json::DecodingError&) {
            document.unreadable.append(record);
        }
    }
    if (const auto groups = reader.optionalArray(u"groups")) {
        document.groups.emplace();
        for (const QJsonValue& group : *groups)
            document.groups->append(StickerGroup::fromJson(group));
    }
    if (reader.has(u"scene") && !reader.value(u"scene").isNull())
        document.scene = StickerScene::fromJson(reader.value(u"scene"));
    // Ids that do not read as ids name no pin: left out.
    if (reader.has(u"acceptedPins") && reader.value(u"acceptedPins").isArray())
        for (const QJsonValue& id : reader.value(u"acceptedPins").toArray())
            if (const QUuid pin = QUuid::fromString(id.toString()); !pin.isNull())
                document.acceptedPins.append(pin);
    return document;
}

}  // namespace StiktoApp
