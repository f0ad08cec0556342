#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikAnnotation/ToolDraft.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QUuid>

namespace NebrikShared::AnnotationElementClipboard {

using NebrikAnnotation::AnnotationElement;

namespace {

struct Store {
    QList<AnnotationElement> elements;
    std::optional<qint64> copiedAt;
};

Store& store()
{
    static Store held;
    return held;
}

}  // namespace

const QList<AnnotationElement>& elements()
{
    return store().elements;
}

std::optional<qint64> copiedAtChangeCount()
{
    return store().copiedAt;
}

void copy(const QList<AnnotationElement>& elements, qint64 changeCount)
{
    if (elements.isEmpty())
        return;
    store().elements = elements;
    store().copiedAt = changeCount;
}

void copy(const QList<AnnotationElement>& elements, const Platform::Pasteboard& pasteboard)
{
    copy(elements, pasteboard.changeCount());
}

bool fitsInto(const QList<AnnotationElement>& document, QSizeF imageSize)
{
    return !NebrikAnnotation::AnnotationElementsReader::refusal(document, store().elements, imageSize);
}

QList<AnnotationElement> take(QSizeF offset)
{
    QList<AnnotationElement> moved;
    moved.reserve(store().elements.size());
    for (const AnnotationElement& element : std::as_const(store().elements)) {
        AnnotationElement copy = translated(element, offset);
        copy.id = QUuid::createUuid();
        moved.append(std::move(copy));
    }
    store().elements = moved;
    return moved;
}

AnnotationElement translated(const AnnotationElement& element, QSizeF offset)
{
    AnnotationElement moved = element;
    moved.geometry = NebrikAnnotation::ToolDraft::translate(element.geometry, offset);
    const QPointF shift(offset.width(), offset.height());
    if (moved.style.leaderTip)
        *moved.style.leaderTip += shift;
    if (moved.style.midPoints)
        for (QPointF& point : *moved.style.midPoints)
            point += shift;
    return moved;
}

void resetForTesting()
{
    store() = Store{};
}

}  // namespace NebrikShared::AnnotationElementClipboard
