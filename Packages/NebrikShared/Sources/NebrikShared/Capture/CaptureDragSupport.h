#pragma once
// The pictures and data of a drag out of a capture card: the card-shaped drag
// picture, the frames of several files fanned out 6 px apart (drawn into one
// picture, since a drag carries one), and the drag's data: text/uri-list of
// the files, or the picture itself as image/png when there is no file. Any
// thread.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

class QMimeData;

namespace NebrikShared::CaptureDragSupport {

// The thumbnail filling a rounded rectangle of `size` (the overflow cut,
// centred); transparent when the thumbnail is empty. `devicePixelRatio` sizes
// the bitmap.
QImage cardDragImage(const QImage& thumbnail, const QSizeF& size, double cornerRadius, double devicePixelRatio = 1);
// One frame per file: the given frame moved 6 × i right and 6 × i down
// (y up, so y decreases) for the i-th.
QList<QRectF> draggingFrames(int count, const QRectF& frame);
// The picture drawn once per file along the fan (screen axes: each frame
// 6 px right and 6 px lower); the picture itself for one file or none.
QImage fannedImage(const QImage& image, int count);
// Files: text/uri-list; none but an image: image/png; neither: nothing.
QMimeData* mimeData(const QStringList& paths, const QImage& image);

}  // namespace NebrikShared::CaptureDragSupport
