#pragma once
// A sticker entry of the board that is not restored at this start and waits
// as read, written back with every save (see StickerBoardController), under
// an id of this run: the entry holds none. A plain value.
#include "StiktoApp/Board/StickerBoardRecord.h"

#include <QString>
#include <QUuid>
#include <cstdint>

namespace StiktoApp {

struct WaitingSticker {
    enum class Reason : std::uint8_t {
        // Its file is not there (`file` names it).
        fileMissing,
        // Its text's file is missing or cannot be read.
        textUnread,
        // Its file is there but could not be read when the board was.
        unread,
    };
    QUuid id;
    StickerBoardRecord record;
    Reason reason = Reason::unread;
    QString file;
};

}  // namespace StiktoApp
