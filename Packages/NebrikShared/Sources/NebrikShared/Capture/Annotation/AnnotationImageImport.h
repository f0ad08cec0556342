#pragma once
// A picture dropped onto or pasted into the annotation canvas, read from what
// the drag or the clipboard offers and made into an image element.
//
// Sources, in order: local file URLs (text/uri-list, x-special/gnome-copied-files;
// a remote URL is never fetched), image/png, image/tiff, then every other type
// QImageReader reads. Files are opened only when they are regular files and at
// most 256 MiB; clipboard bytes have the same cap. A picture is decoded at most
// maxPixel on its longer side, upright (EXIF orientation applied); a picture
// larger than the decoder's allocation limit gives nothing. A PNG that is not
// interlaced is averaged down row by row while it decodes, so its full-size
// pixels are never held. An upright PNG
// within maxPixel keeps its bytes (its size read from the header). The bytes
// stay an implicitly shared QByteArray, so undo snapshots share them. A picture
// that is re-encoded leaves its decoded pixels in the shared decode cache, so
// its first redraw does not decode it again.
//
// Every failure is silent and gives nothing. Main thread (or any one thread).
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationImage.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QMimeData;

namespace Platform {
class Pasteboard;
}

namespace NebrikShared::AnnotationImageImport {

inline constexpr qint64 maximumBytes = qint64(256) << 20;
inline const QString gnomeCopiedFilesType = QStringLiteral("x-special/gnome-copied-files");

// The types a canvas accepts for drops, in the order they are read.
QStringList acceptedTypes();
// Whether the offered types (and a file URL's content type, read from its first
// bytes) promise a picture; no picture data is read.
bool canImport(const QMimeData& data);
bool canImport(const QStringList& offeredTypes, const std::function<std::optional<QByteArray>(const QString&)>& read);
bool canImport(const Platform::Pasteboard& pasteboard);
// Twice the canvas's longer side rounded up, within 256…4096.
int maxPixel(QSizeF canvas);

using TypeReader = std::function<std::optional<QByteArray>(const QString& type)>;
// Reads the sources in order, one type's bytes at a time.
std::optional<NebrikAnnotation::AnnotationImage> payload(const QStringList& offeredTypes, const TypeReader& read,
                                                         int maxPixel);
std::optional<NebrikAnnotation::AnnotationImage> payload(const QMimeData& data, int maxPixel);
std::optional<NebrikAnnotation::AnnotationImage> payload(const Platform::Pasteboard& pasteboard, int maxPixel);
std::optional<NebrikAnnotation::AnnotationImage> payloadFromFile(const QString& path, int maxPixel);
std::optional<NebrikAnnotation::AnnotationImage> payloadFromEncoded(const QByteArray& bytes, int maxPixel);

// Where a picture of that pixel size goes on a canvas: at most half the canvas
// each way, never enlarged, centred on the anchor (the canvas centre without
// one), kept inside. The zero rectangle for an empty size or canvas.
QRectF placement(QSizeF pixelSize, QSizeF canvasSize, std::optional<QPointF> anchor, double pointsPerPixel);
// A new image element over the rectangle, in the default style.
NebrikAnnotation::AnnotationElement element(const NebrikAnnotation::AnnotationImage& image, const QRectF& rect);

}  // namespace NebrikShared::AnnotationImageImport
