#pragma once
// A sticker entry of the board that is not restored at this start and waits
// as read, written back with every save (see StickerBoardController), under
// an id of this run: the entry holds none; or a pin accepted before the
// program ended that waits in the journal of pins (PendingPins), under its
// id there. A plain value.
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
        // A pin accepted before the program ended finds another file at its
        // path than the one accepted (`file` names it): the person may pin
        // the file as it is.
        fileChanged,
        // Its file did not answer in time (`file` names it).
        fileNotAnswering,
        // A pin accepted before the program ended whose content cannot be
        // read now (`blockedBy` says why): it cannot be closed, as nothing
        // of it was read.
        valueBlocked,
    };
    QUuid id;
    StickerBoardRecord record;
    Reason reason = Reason::unread;
    QString file;
    // What keeps its content from being read, in the person's words.
    QString blockedBy;
};

}  // namespace StiktoApp
