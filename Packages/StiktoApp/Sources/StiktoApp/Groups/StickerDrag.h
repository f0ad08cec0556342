#pragma once
// Live stickers dragged inside the application, from the sticker list onto a
// group of the sidebar. A drag carries one sticker: its id as the 36 bytes of
// its upper-case UUID text under the sticker-reference type, nothing more.
//
// Only drags of this process are read: a drop that comes from another program
// (Qt gives its drop event no source) is refused whatever it carries, so that no
// other program can move stickers between groups.
#include "Platform/Concurrency/Scheduler.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class QMimeData;

namespace StiktoApp::StickerDrag {

// "app.nebrik.stikto.sticker-reference".
QString type();
// Its MIME type in Qt's drag data.
QString mimeType();

// The drag data of one sticker; the caller owns it (QDrag takes it over).
QMimeData* provider(const QUuid& sticker);

// The ids that the drop's data carry, in order and with repeats; an item whose
// data is not UTF-8 text of a UUID is left out. Nothing (a refused drop) when no
// item has the sticker-reference type or the drop came from another process.
std::optional<QList<QUuid>> stickerIDs(const QList<const QMimeData*>& items, bool cameFromThisProcess);

// Reads the ids now, while the drop's data exist, and hands them to `then` on
// the next turn of the event loop. Answers whether the drop is taken; a refused
// drop never calls `then`.
bool load(const QList<const QMimeData*>& items, bool cameFromThisProcess, Platform::Scheduler& scheduler,
          std::function<void(const QList<QUuid>&)> then);

}  // namespace StiktoApp::StickerDrag
