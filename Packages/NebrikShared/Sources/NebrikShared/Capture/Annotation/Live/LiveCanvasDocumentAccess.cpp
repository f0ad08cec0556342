#include "LiveCanvasDocumentAccess.h"

namespace NebrikShared {

using NebrikAnnotation::AnnotationElement;

AnnotationElement* LiveCanvasDocumentAccess::element(const QUuid& id)
{
    for (AnnotationElement& element : document().elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

void LiveCanvasDocumentAccess::editElement(const AnnotationElement& element)
{
    std::optional<LiveTextField::Editing> editing = LiveTextField::editingOf(element);
    if (!editing)
        return;
    selection().clear();
    textField().open(std::move(*editing));
}

void LiveCanvasDocumentAccess::clearSelection()
{
    if (selection().isEmpty())
        return;
    selection().clear();
    redraw();
}

}  // namespace NebrikShared
