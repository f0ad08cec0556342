#pragma once
// The elements copied in the annotation editor, kept in this process only:
// every editor of the run pastes from the same store, and nothing of it is
// written to the system clipboard or survives the run. The clipboard's change
// count at the copy is kept as a witness: a later change of the clipboard
// means something newer than the copied elements was put there.
//
// Pasting one copy again and again moves the held elements by the paste offset
// each time, so the copies fan out 16, 32, 48 … pixels from the originals; a
// new copy starts again from its own elements' place.
//
// Main thread only: the store is read and written without a lock.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QList>
#include <QSizeF>
#include <optional>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared::AnnotationElementClipboard {

// The offset of every paste, base-image pixels.
inline constexpr double pasteOffset = 16;

const QList<NebrikAnnotation::AnnotationElement>& elements();
// The clipboard's change count at the last copy; nothing before the first.
std::optional<qint64> copiedAtChangeCount();

// Keeps the elements and the change count; an empty list changes nothing.
void copy(const QList<NebrikAnnotation::AnnotationElement>& elements, qint64 changeCount);
void copy(const QList<NebrikAnnotation::AnnotationElement>& elements, const Platform::Pasteboard& pasteboard);

// Whether the held elements may join a document of these elements over an
// image of that size: a paste keeps the bounds every reader of elements keeps
// (AnnotationElementsReader), so a paste that would pass them is refused whole
// and the document stays as it is.
bool fitsInto(const QList<NebrikAnnotation::AnnotationElement>& document, QSizeF imageSize);

// The held elements moved by the offset, each with a new id, in order; they
// replace the held elements. The witness stays. Empty when nothing is held.
QList<NebrikAnnotation::AnnotationElement> take(QSizeF offset);

// The element moved by the offset, id kept: its geometry, its callout's tip
// and every bend point (of the line or of the leader), so that the copy has the
// original's shape.
NebrikAnnotation::AnnotationElement translated(const NebrikAnnotation::AnnotationElement& element, QSizeF offset);

// Empties the store and forgets the witness. Tests only.
void resetForTesting();

}  // namespace NebrikShared::AnnotationElementClipboard
