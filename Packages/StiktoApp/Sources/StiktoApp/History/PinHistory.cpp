#include "StiktoApp/History/PinHistory.h"

#include "Platform/Json/BoundedJson.h"
#include "Platform/Json/JsonCodec.h"
#include "StiktoApp/History/PinHistoryKey.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <algorithm>

namespace StiktoApp {

namespace Json = Platform::Json;

namespace {

// Seconds an entry is kept after its last pin; none for ever.
std::optional<qint64> ageLimit(PinHistoryRetention retention)
{
    switch (retention) {
    case PinHistoryRetention::week: return 604800;
    case PinHistoryRetention::month: return 2592000;
    case PinHistoryRetention::quarter: return 7776000;
    case PinHistoryRetention::forever: return std::nullopt;
    }
    return std::nullopt;
}

QDateTime date(const Json::Reader& reader, QStringView key)
{
    const auto parsed = Json::parseIso8601(reader.string(key));
    if (!parsed)
        throw Json::DecodingError(
            QStringLiteral("Expected date string to be ISO8601-formatted for key \"%1\".").arg(key).toStdString());
    return *parsed;
}

bool isKept(const PinHistoryEntry& entry, const QSet<QUuid>& live)
{
    return entry.favorite || live.contains(entry.id);
}

}  // namespace

QJsonObject PinHistoryEntry::toJson() const
{
    QJsonObject object{
        {"favorite", favorite}, {"firstPinnedAt", Json::iso8601(firstPinnedAt)}, {"id", Json::uuidText(id)},
        {"key", key},           {"lastPinnedAt", Json::iso8601(lastPinnedAt)},   {"record", record.toJson()}};
    if (closedAt)
        object.insert("closedAt", Json::iso8601(*closedAt));
    return object;
}

PinHistoryEntry PinHistoryEntry::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    PinHistoryEntry entry;
    entry.id = reader.uuid(u"id");
    entry.key = reader.string(u"key");
    entry.record = StickerBoardRecord::fromJson(reader.nested(u"record"));
    entry.firstPinnedAt = date(reader, u"firstPinnedAt");
    entry.lastPinnedAt = date(reader, u"lastPinnedAt");
    if (reader.optionalString(u"closedAt"))
        entry.closedAt = date(reader, u"closedAt");
    entry.favorite = reader.boolean(u"favorite");
    return entry;
}

std::optional<QUuid> PinHistory::recordPin(const StickerBoardRecord& record, const QDateTime& when)
{
    return recordPin(record, when, [this](const QString& key) { return indexOf(key); });
}

std::optional<QUuid> PinHistory::recordPin(const StickerBoardRecord& record, const QDateTime& when,
                                           const std::function<qsizetype(const QString& key)>& find)
{
    const std::optional<QString> key = PinHistoryKey::key(record);
    if (!key)
        return std::nullopt;
    if (const qsizetype at = find(*key); at >= 0) {
        PinHistoryEntry& found = entries[at];
        StickerBoardRecord kept = record;
        if (!kept.group)
            kept.group = found.record.group;
        found.record = std::move(kept);
        found.lastPinnedAt = when;
        found.closedAt.reset();
        return found.id;
    }
    PinHistoryEntry made{QUuid::createUuid(), *key, record, when, when, std::nullopt, false};
    entries.append(made);
    return made.id;
}

void PinHistory::recordClose(const QUuid& id, const StickerBoardRecord& record, const QDateTime& when)
{
    recordCloseAt(indexOf(id), record, when);
}

void PinHistory::setFavorite(const QUuid& id, bool favorite)
{
    setFavoriteAt(indexOf(id), favorite);
}

void PinHistory::recordCloseAt(qsizetype at, const StickerBoardRecord& record, const QDateTime& when)
{
    if (at < 0)
        return;
    PinHistoryEntry& found = entries[at];
    found.record = record;
    found.closedAt = when;
}

void PinHistory::setFavoriteAt(qsizetype at, bool favorite)
{
    if (at >= 0)
        entries[at].favorite = favorite;
}

qsizetype PinHistory::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (PinHistoryKey::equal(entries[i].key, key))
            return i;
    return -1;
}

qsizetype PinHistory::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            return i;
    return -1;
}

void PinHistory::prune(PinHistoryRetention retention, const QDateTime& now, const QSet<QUuid>& live)
{
    if (const auto limit = ageLimit(retention)) {
        const QDateTime cutoff = now.addSecs(-*limit);
        entries.removeIf([&](const PinHistoryEntry& e) { return !isKept(e, live) && e.lastPinnedAt < cutoff; });
    }
    const qsizetype excess = entries.size() - maximumEntries;
    if (excess <= 0)
        return;
    QList<qsizetype> candidates;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!isKept(entries[i], live))
            candidates.append(i);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](qsizetype a, qsizetype b) { return entries[a].lastPinnedAt < entries[b].lastPinnedAt; });
    candidates.resize(std::min(excess, candidates.size()));
    std::sort(candidates.begin(), candidates.end());
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        entries.removeAt(*it);
}

QList<PinHistoryEntry> PinHistory::recentlyClosed(const QSet<QUuid>& excluding, int limit) const
{
    QList<PinHistoryEntry> closed;
    for (const PinHistoryEntry& e : entries)
        if (e.closedAt && !excluding.contains(e.id))
            closed.append(e);
    std::stable_sort(closed.begin(), closed.end(),
                     [](const PinHistoryEntry& a, const PinHistoryEntry& b) { return *a.closedAt > *b.closedAt; });
    closed.resize(std::clamp<qsizetype>(limit, 0, closed.size()));
    return closed;
}

std::optional<PinHistoryEntry> PinHistory::entry(const QString& key) const
{
    const qsizetype at = indexOf(key);
    return at < 0 ? std::nullopt : std::optional(entries[at]);
}

QList<PinHistoryEntry> PinHistory::newestFirst() const
{
    QList<PinHistoryEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PinHistoryEntry& a, const PinHistoryEntry& b) {
        return a.lastPinnedAt > b.lastPinnedAt;
    });
    return sorted;
}

QSet<QString> PinHistory::referencedPaths() const
{
    QSet<QString> paths;
    for (const PinHistoryEntry& e : entries)
        if (e.record.path)
            paths.insert(*e.record.path);
    return paths;
}

QSet<QString> PinHistory::referencedAssets() const
{
    QSet<QString> assets;
    for (const PinHistoryEntry& e : entries) {
        if (e.record.asset)
            assets.insert(*e.record.asset);
        if (e.record.textAsset)
            assets.insert(*e.record.textAsset);
    }
    return assets;
}

QByteArray PinHistory::encode() const
{
    QJsonArray list;
    for (const PinHistoryEntry& e : entries)
        list.append(e.toJson());
    return Json::write(QJsonObject{{"entries", list}, {"version", version}});
}

EncodedFile PinHistory::encode(PieceCache<PinHistoryEntry>& pieces) const
{
    // {"entries":[...],"version":N}: the key that sorts first opens the text.
    static constexpr QByteArrayView entriesList = "{\"entries\":[";
    const EncodedPiece empty =
        EncodedPiece::of(Json::write(QJsonObject{{"entries", QJsonArray()}, {"version", version}}));
    if (!empty.bytes.startsWith(entriesList)) {
        QByteArray bytes = encode();
        return {bytes, EncodedPiece::of(bytes).names};
    }
    EncodedFileJoiner joiner(empty, entriesList.size(), ",", "", entries.size());
    try {
        for (const PinHistoryEntry& entry : entries)
            joiner.append(pieces.piece(entry, qHash(entry.id),
                                       [](const PinHistoryEntry& made) { return Json::write(made.toJson()); }));
    } catch (...) {
        pieces.abandoned();
        throw;
    }
    pieces.made();
    return joiner.finish();
}

PinHistory PinHistory::decode(const QByteArray& data)
{
    static const Json::Shape shape = [] {
        const Json::Shape any = Json::Shape::any();
        const Json::Shape entry = Json::Shape::object({{"id", any},
                                                       {"key", any},
                                                       {"record", StickerBoardRecord::jsonShape()},
                                                       {"firstPinnedAt", any},
                                                       {"lastPinnedAt", any},
                                                       {"closedAt", any},
                                                       {"favorite", any}});
        return Json::Shape::object({{"version", any}, {"entries", Json::Shape::handedOver(entry)}});
    }();
    // Each entry is decoded as soon as it is read (the last of repeated
    // "entries" keys counts).
    PinHistory history;
    const Json::Reader reader(
        Json::parseBounded(
            data, shape, {.maxBytes = maximumFileBytes, .budget = readBudget, .maxDepth = 16},
            [&history](const QJsonValue& entry, qsizetype index) {
                if (index < 0) {
                    history.entries.clear();
                    history.setAside.clear();
                } else {
                    history.entries.append(PinHistoryEntry::fromJson(entry));
                }
            },
            [&history](qsizetype, QByteArrayView text, const Json::LimitExceeded& reason) {
                history.setAside.append(QCryptographicHash::hash(text, QCryptographicHash::Sha256));
                history.setAsideReason = QString::fromStdString(reason.what());
                if (history.setAside.size() > maximumSetAside)
                    throw Json::LimitExceeded("too many entries are too large or too deep to read");
            })
            .value);
    history.version = reader.integer(u"version");
    reader.array(u"entries");
    return history;
}

}  // namespace StiktoApp
