#pragma once
// Between a live sticker and its written record. Going out, a sticker snapshot
// becomes a StickerBoardRecord, its image bytes (when the image came as data)
// stored as an asset on the way; coming back, a record becomes the payload that
// the sticker manager pins. Pure functions: the disk is reached only through the
// callbacks given.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "StiktoApp/Board/StickerBoardRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <limits>
#include <optional>

namespace StiktoApp::StickerBoardCodec {

// Stores bytes under an extension and answers the asset's name, or nothing.
using StoreAsset = std::function<std::optional<QString>(const QByteArray& data, const QString& extension)>;
// The bytes of an asset, or nothing.
using LoadAsset = std::function<std::optional<QByteArray>(const QString& name)>;
// The payload that the application pins for a file path (images, videos, text
// files, PDFs, audio, documents, other files), or nothing when it cannot.
using ResolveFile = std::function<std::optional<NebrikShared::PinnedContentPayload>(const QString& path)>;

// The sticker's record, its group left absent for the caller to set; nothing
// when its image bytes cannot be stored. An image that came as data is stored
// with the extension of its pasteboard type: jpg, gif, tiff, else png.
std::optional<StickerBoardRecord> record(const NebrikShared::PinnedStickerSnapshot& snapshot,
                                         const StoreAsset& storeAsset);
// The extension under which record() stores an image's bytes.
QString assetExtension(const NebrikShared::PinnedImagePayload& image);
// The records of all the stickers, in order, or nothing when any of them cannot
// be made: a board written without a sticker whose image could not be stored
// would lose that sticker for good.
std::optional<QList<StickerBoardRecord>> records(const QList<NebrikShared::PinnedStickerSnapshot>& snapshots,
                                                 const StoreAsset& storeAsset);

// The content to pin for a record, or nothing when it cannot be rebuilt (file
// gone, asset missing or not an image, a URL or colour text that does not
// parse). A record that names its text's asset but holds no text takes the
// text from that asset, when it is UTF-8. An image from an asset carries the pasteboard type of the format its
// bytes are really in, its bitmap decoded at most maxImagePixel pixels on its
// longer side.
std::optional<NebrikShared::PinnedContentPayload> payload(const StickerBoardRecord& record, const LoadAsset& loadAsset,
                                                          const ResolveFile& resolveFile,
                                                          int maxImagePixel = std::numeric_limits<int>::max());

}  // namespace StiktoApp::StickerBoardCodec
