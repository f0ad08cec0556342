#pragma once
// One live sticker at one moment: its identity, what it shows, where its window
// is, how opaque and whether visible it is, its current text and its transform.
// The sticker manager hands snapshots to the application, which stores them.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerRestoreState.h"

#include <QRectF>
#include <QString>
#include <QUuid>
#include <optional>

namespace NebrikShared {

struct PinnedStickerSnapshot {
    QUuid id;
    // What the sticker shows now; after image editing, the edited image.
    PinnedContentPayload payload;
    // The window's frame in screen points, origin at the bottom left, y up.
    QRectF frame;
    // 0...1.
    double opacity = 1;
    bool isVisible = true;
    // The current (possibly edited) text of a text sticker; absent for others.
    std::optional<QString> text;
    PinnedStickerRestoreState state;
};

}  // namespace NebrikShared
