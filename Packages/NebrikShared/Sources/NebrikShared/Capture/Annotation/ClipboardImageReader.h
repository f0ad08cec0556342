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

// The first image of the representations, at full size (the order above); none
// when no representation within maxBytes decodes. Any thread.
std::optional<QImage> image(const QList<Platform::PasteboardRepresentation>& representations, qint64 maxBytes);

// Reads the pasteboard and hands its image (or nothing) to `done` on the main
// thread, unless `context` is gone by then; representations longer than
// maxBytes are not read.
void currentImage(Platform::Pasteboard& pasteboard, qint64 maxBytes, QObject* context,
                  std::function<void(std::optional<QImage>)> done);

}  // namespace NebrikShared::ClipboardImageReader
