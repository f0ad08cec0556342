#pragma once
// The board file, board.json: a format version, the records of the live
// stickers in the sticker manager's order, and the groups and current scene.
//
// Written pretty-printed with the keys of every object sorted and every "/"
// written as "\/"; "groups" and "scene" only when present. Read with "version"
// (a whole number) and "stickers" (a list) required, "groups" and "scene" absent
// or null, unknown keys ignored; one record that cannot be read makes the whole
// document unreadable. Any version is read; only version 1 is used.
#include "StiktoApp/Board/StickerBoardRecord.h"
#include "StiktoApp/Groups/StickerGroup.h"
#include "StiktoApp/Groups/StickerScene.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace StiktoApp {

struct StickerBoardDocument {
    // The version this build writes and uses.
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    QList<StickerBoardRecord> stickers;
    // Absent when there are no groups; an empty list is not the same.
    std::optional<QList<StickerGroup>> groups;
    std::optional<StickerScene> scene;

    friend bool operator==(const StickerBoardDocument&, const StickerBoardDocument&) = default;

    // Throws std::invalid_argument for a number that is not finite.
    QByteArray encode() const;
    // Throws Platform::Json::DecodingError.
    static StickerBoardDocument decode(const QByteArray& data);
};

}  // namespace StiktoApp
