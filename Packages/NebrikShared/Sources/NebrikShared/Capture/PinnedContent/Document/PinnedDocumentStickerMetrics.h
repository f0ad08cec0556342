#pragma once
// The first size of a document sticker, chosen by the kind of document its file
// extension names: presentations are wide, spreadsheets a little less so, fonts
// and 3D scenes square, everything else a portrait page.
#include <QSizeF>
#include <QStringView>

namespace NebrikShared::PinnedDocumentStickerMetrics {

// The extension without its dot, compared after lower-casing.
QSizeF initialSize(QStringView extension);

}  // namespace NebrikShared::PinnedDocumentStickerMetrics
