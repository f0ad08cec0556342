#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"

#include <utility>

namespace NebrikShared {

AnnotationSelection::AnnotationSelection(std::function<void(AnnotationEditorField)> announce)
    : m_announce(std::move(announce))
{}

void AnnotationSelection::setPrimary(std::optional<QUuid> id)
{
    m_primary = id;
    m_announce(AnnotationEditorField::selectedID);
}

void AnnotationSelection::setCoSelected(const QList<QUuid>& ids)
{
    QList<QUuid> unique;
    for (const QUuid& id : ids) {
        if (!unique.contains(id))
            unique.append(id);
    }
    m_coSelected = std::move(unique);
    m_announce(AnnotationEditorField::coSelectedIDs);
}

QList<QUuid> AnnotationSelection::all() const
{
    QList<QUuid> ids = m_coSelected;
    if (m_primary && !ids.contains(*m_primary))
        ids.append(*m_primary);
    return ids;
}

bool AnnotationSelection::clear()
{
    if (isEmpty())
        return false;
    setPrimary(std::nullopt);
    setCoSelected({});
    return true;
}

}  // namespace NebrikShared
