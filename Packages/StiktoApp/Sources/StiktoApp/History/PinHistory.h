#pragma once
// The pin history: every content that was pinned, once per identity key, with
// the sticker as last pinned or closed, its pin and close dates and a favourite
// mark. Entries stay in the order of their first pin. A retention rule thins old
// entries and a cap keeps at most 1000; favourites and entries whose sticker is
// on screen always stay.
//
// In history.json the history is one compact object with sorted keys:
// {"entries": [...], "version": 1}; an entry holds "closedAt" (when present),
// "favorite", "firstPinnedAt", "id", "key", "lastPinnedAt" and "record". Dates
// are ISO 8601 in UTC with whole seconds ("2026-03-01T12:30:05Z"), identities
// upper-case UUID texts. All of these but "closedAt" are required when read;
// other keys are ignored.
#include "StiktoApp/Board/EncodedPieces.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/History/PinHistoryRetention.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace StiktoApp {

struct PinHistoryEntry {
    QUuid id;
    // PinHistoryKey of the content.
    QString key;
    StickerBoardRecord record;
    QDateTime firstPinnedAt;
    QDateTime lastPinnedAt;
    // Absent for a new entry and cleared by every pin.
    std::optional<QDateTime> closedAt;
    bool favorite = false;

    friend bool operator==(const PinHistoryEntry&, const PinHistoryEntry&) = default;

    // Writing throws std::invalid_argument for a number that is not finite;
    // reading throws Platform::Json::DecodingError.
    QJsonObject toJson() const;
    static PinHistoryEntry fromJson(const QJsonValue& value);
};

struct PinHistory {
    static constexpr qint64 currentVersion = 1;
    static constexpr int maximumEntries = 1000;
    // history.json is read within these bounds, keys it does not know skipped
    // unbuilt: it holds the capped entries, the favourites and one entry per
    // live sticker, each a board record with its dates, so it never grows much
    // beyond the largest board (see StickerBoardDocument).
    static constexpr qint64 maximumFileBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 readBudget = qint64(192) * 1024 * 1024;

    qint64 version = currentVersion;
    QList<PinHistoryEntry> entries;
    // The entries too large or too deep to be read at all (see
    // StickerBoardDocument::setAside): the SHA-256 of each one's text and the
    // bound the last one passed. Not written: the file as read keeps them.
    QList<QByteArray> setAside;
    QString setAsideReason;

    friend bool operator==(const PinHistory&, const PinHistory&) = default;

    // Records a pin at the date: the entry with the record's key takes the record
    // (keeping its group when the record has none), the date as its last pin and
    // no close; without one, a new entry is appended. Answers the entry's id;
    // nothing, and no change, for a record without a key.
    std::optional<QUuid> recordPin(const StickerBoardRecord& record, const QDateTime& date);
    // The same, the entry of the record's key found by `find`, which answers as
    // indexOf does (PinHistoryIndex answers at once).
    std::optional<QUuid> recordPin(const StickerBoardRecord& record, const QDateTime& date,
                                   const std::function<qsizetype(const QString& key)>& find);
    // The entry takes the record whole and the date as its close.
    void recordClose(const QUuid& entry, const StickerBoardRecord& record, const QDateTime& date);
    void setFavorite(const QUuid& entry, bool favorite);
    // The same for the entry at a position as indexOf answers it (none for -1).
    void recordCloseAt(qsizetype at, const StickerBoardRecord& record, const QDateTime& date);
    void setFavoriteAt(qsizetype at, bool favorite);
    // The position of the first entry whose key is equal (PinHistoryKey::equal),
    // of the entry with the id; -1 for none. Each looks at every entry.
    qsizetype indexOf(const QString& key) const;
    qsizetype indexOf(const QUuid& entry) const;
    // Removes what the retention no longer keeps (last pinned strictly before
    // now minus its age), then the oldest-pinned entries beyond the cap; neither
    // removes a favourite or an entry in `live`.
    void prune(PinHistoryRetention retention, const QDateTime& now, const QSet<QUuid>& live);
    // Closed entries not in `excluding`, latest close first, at most `limit`.
    QList<PinHistoryEntry> recentlyClosed(const QSet<QUuid>& excluding, int limit) const;
    std::optional<PinHistoryEntry> entry(const QString& key) const;
    // Latest pin first; entries pinned at the same time keep their order.
    QList<PinHistoryEntry> newestFirst() const;
    QSet<QString> referencedPaths() const;
    QSet<QString> referencedAssets() const;

    // The compact, key-sorted text of history.json.
    QByteArray encode() const;
    // The same text, made of the pieces of the last history encoded with
    // `pieces` where its entries are the same, with the asset names it holds
    // (see EncodedPieces); `pieces` keeps this history's from now on.
    EncodedFile encode(PieceCache<PinHistoryEntry>& pieces) const;
    // Any version is read. Throws Platform::Json::DecodingError
    // (LimitExceeded past the bounds, or past maximumSetAside entries set aside).
    static PinHistory decode(const QByteArray& data);
    static constexpr qsizetype maximumSetAside = 1000;
};

}  // namespace StiktoApp
