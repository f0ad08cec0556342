// Changes to elements in place: one element by id, or every selected one.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/ToolDraft.h"

#include <QPointer>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::Geometry;

namespace {}  // namespace

void AnnotationEditorController::mutate(const QUuid& id, const std::function<void(AnnotationElement&)>& change)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    change(m_document.elements[index]);
    announceDocument();
}

void AnnotationEditorController::mutateSelection(const std::function<void(AnnotationElement&)>& change)
{
    bool any = false;
    QSet<QUuid> done;
    for (const QUuid& id : m_selection.all()) {
        const qsizetype index = indexOf(id);
        if (index < 0 || done.contains(id))
            continue;
        done.insert(id);
        change(m_document.elements[index]);
        any = true;
    }
    if (!any)
        return;
    announceDocument();
    notify();
}

}  // namespace NebrikShared
