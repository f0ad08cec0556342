#pragma once
// The board file, board.json: a format version, the records of the live
// stickers in the sticker manager's order, and the groups and current scene.
//
// Written pretty-printed with the keys of every object sorted and every "/"
// written as "\/"; "groups" and "scene" only when present. Read with "version"
// (a whole number) and "stickers" (a list) required, "groups" and "scene" absent
// or null, unknown keys ignored. Any version is read; only version 1 is used.
//
// Each sticker entry is read on its own: one that this build cannot read (a
// kind a newer version added, a damaged entry) costs that sticker alone. It is
// kept as it was read, with every key it has, and written back after the
// readable ones, so that a newer version's stickers survive a round trip
// through this one. An entry whose text is kept in a file of its own that
// could not be read when the board was, or whose picture or file was not
// there (see StickerBoardStore::load), waits the same way: kept whole as
// read, written back after the stickers, and read again at the next start.
//
// Read within bounds (see Platform/Json/BoundedJson.h): keys that no part of
// the board knows are skipped unbuilt, each record is decoded as soon as it is
// read (the list is never held as JSON), and a file larger than
// maximumFileBytes, nested deeper than 16 levels, or whose known contents would
// take more than readBudget bytes to hold is refused. A sticker entry nested
// too deep, or that would take the budget past its end, is set aside alone
// instead: the board goes on without it (setAside keeps a digest of its text)
// and the file as read is kept beside the board; past maximumUnreadable such
// entries the file is refused.
//
// The largest board the program writes, 2,000 stickers with long titles,
// paths and links, in 200 groups, is about 6 MB of text and costs about 14 MB
// of the budget: both bounds leave it a wide margin (over ten times), while a
// file made to swell is stopped long before it takes the program's memory. A
// record's text never makes it larger: a text longer than
// StickerBoardStore::inlineTextBytes (1 KiB of UTF-8, 6 KiB in the file at
// worst, 2 KiB of the budget) is kept in a file of its own, however long the
// notes pinned, so that such a board even of texts that are all control
// characters stays below 20 MB.
#include "Platform/Json/BoundedJson.h"
#include "StiktoApp/Board/EncodedPieces.h"
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Groups/StickerGroup.h"
#include "StiktoApp/Groups/StickerScene.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace StiktoApp {

struct StickerBoardPieces;

struct StickerBoardDocument {
    // The version this build writes and uses.
    static constexpr qint64 currentVersion = 1;
    static constexpr qint64 maximumFileBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 readBudget = qint64(192) * 1024 * 1024;
    // Entries that cannot be read are held whole until the board is written
    // again: past these, the document is no board of ours but a damaged file.
    // A newer version's board of the largest size this one writes stays within.
    static constexpr qsizetype maximumUnreadable = 2000;
    static constexpr qint64 maximumUnreadableBytes = qint64(16) * 1024 * 1024;

    qint64 version = currentVersion;
    QList<StickerBoardRecord> stickers;
    // The entries of "stickers" that could not be read, whole, in file order.
    QList<QJsonValue> unreadable;
    // The entries of "stickers" whose text could not be read from its file,
    // or whose picture or file was not there, whole, in file order: written
    // back between the stickers and the unreadable entries.
    QList<QJsonValue> waiting;
    // The entries too large or too deep to be read at all: the SHA-256 of each
    // one's text, in file order, and the bound the last one passed. Not written.
    QList<QByteArray> setAside;
    QString setAsideReason;
    // Absent when there are no groups; an empty list is not the same.
    std::optional<QList<StickerGroup>> groups;
    std::optional<StickerScene> scene;
    // The ids of the accepted pins whose stickers this board holds (see
    // PendingPins): the next start does not pin them again. Written as
    // "acceptedPins" only when there are any.
    QList<QUuid> acceptedPins;

    friend bool operator==(const StickerBoardDocument&, const StickerBoardDocument&) = default;

    // Throws std::invalid_argument for a number that is not finite.
    QByteArray encode() const;
    // The same text, made of the pieces of the last document encoded with
    // `pieces` where its records are the same, with the asset names it holds
    // (see EncodedPieces); `pieces` keeps this document's from now on.
    EncodedFile encode(StickerBoardPieces& pieces) const;
    // Throws Platform::Json::DecodingError (for the document itself, never for
    // one entry), Platform::Json::LimitExceeded past the bounds. With
    // `positions`, the place in "stickers" of each record read.
    static StickerBoardDocument decode(const QByteArray& data, QList<qsizetype>* positions = nullptr);
    // The entries at these places of the "stickers" of data, each read again
    // whole, with every key it has; an entry that cannot be read again (past
    // the bounds of its own) keeps the value given with its place.
    static QList<QJsonValue> wholeEntries(const QByteArray& data, QList<std::pair<qsizetype, QJsonValue>> entries);
    // The document from its parsed JSON; throws Platform::Json::DecodingError.
    static StickerBoardDocument fromJson(const QJsonValue& value);
    // What decode() builds of board.json, and its bounds.
    static const Platform::Json::Shape& jsonShape();
    static Platform::Json::Bounds bounds();
    // A name for the unreadable and set-aside entries, the same for the same
    // entries on every run: empty when there are none.
    QString unreadableFingerprint() const;
};

// What encode() made of the last document, for the next: the text of each
// record, and of the rest of the file with no sticker entries (the groups,
// scene and accepted pins change seldom).
struct StickerBoardPieces {
    PieceCache<StickerBoardRecord> records;
    // The document the outline was made of, without its sticker entries.
    std::optional<StickerBoardDocument> outlineOf;
    EncodedPiece outline;
};

}  // namespace StiktoApp
