#pragma once
// The picture on the clipboard, whole, for opening it in the editor. PNG data
// is preferred, then TIFF, then any other image type on offer; file names on
// the clipboard are not looked at. Another program's offer is read within the
// size limit of a sticker's image (anything longer counts as absent) and the
// bytes are decoded on a pool thread, so a large picture never holds up the
// event loop. Main thread.
#include <QImage>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace Platform {
class Pasteboard;
struct PasteboardRepresentation;
}  // namespace Platform

namespace NebrikShared::ClipboardImageReader {

// Why there is no picture: none on offer, one too large (longer than the
// limit, or more pixels than a picture may hold), or one that does not decode.
enum class Missing { none, tooLarge, unreadable };
struct Read {
    std::optional<QImage> image;
    Missing missing = Missing::none;
};

// The first image of the representations, at full size (the order above); none
// when no representation within maxBytes decodes, with the reason of the first
// that was passed over. Any thread.
Read read(const QList<Platform::PasteboardRepresentation>& representations, qint64 maxBytes);
std::optional<QImage> image(const QList<Platform::PasteboardRepresentation>& representations, qint64 maxBytes);

// Reads the pasteboard and hands its image (or why there is none) to `done` on
// the main thread, unless `context` is gone by then; representations longer
// than maxBytes are not read, and an image type left out so counts as too large.
void currentImage(Platform::Pasteboard& pasteboard, qint64 maxBytes, QObject* context, std::function<void(Read)> done);

}  // namespace NebrikShared::ClipboardImageReader
