#pragma once
// What StickerBoardStore answers of a save, and of each record written to a
// file that is saved even when some texts cannot be stored.
#include "StiktoApp/Board/StickerBoardRecord.h"

#include <QList>
#include <QUuid>
#include <optional>

namespace StiktoApp {

// What a save wrote: each record of the document as the file now holds it
// (in the form held in memory, with its text; absent when it was left out),
// in the document's order, and how many records were not written as they
// are.
struct StickerBoardSaved {
    QList<std::optional<StickerBoardRecord>> records;
    qsizetype unsaved = 0;
    // The accepted pins the file names.
    QList<QUuid> acceptedPins;
};

// How a record went into a saved file (see StickerBoardStore::keptForSave):
// `written` as the file holds it, nothing when left out; `asSaved` what the
// file then holds of it in the form held in memory, `whole` whether that is
// the record itself.
struct StickerBoardKept {
    std::optional<StickerBoardRecord> written;
    std::optional<StickerBoardRecord> asSaved;
    bool whole = false;
};

}  // namespace StiktoApp
