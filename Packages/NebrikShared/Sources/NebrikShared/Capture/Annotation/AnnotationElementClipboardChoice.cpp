#include "NebrikShared/Capture/Annotation/AnnotationElementClipboardChoice.h"

namespace NebrikShared::AnnotationElementClipboard {

Choice choice(bool holdsElements, std::optional<qint64> copiedAtChangeCount, qint64 changeCount, bool canImportPicture)
{
    if (holdsElements && copiedAtChangeCount == changeCount)
        return Choice::elements;
    if (canImportPicture)
        return Choice::systemImage;
    if (holdsElements)
        return Choice::elements;
    return Choice::nothing;
}

}  // namespace NebrikShared::AnnotationElementClipboard
