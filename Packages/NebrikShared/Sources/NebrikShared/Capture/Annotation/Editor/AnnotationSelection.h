#pragma once
// The annotation editor's selection: the primary element and the further
// (co-)selected ones, each once, in the order they joined. Every assignment,
// also of an unchanged value, is announced after it is stored.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditorField.h"

#include <QList>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationSelection {
public:
    explicit AnnotationSelection(std::function<void(AnnotationEditorField)> announce);

    std::optional<QUuid> primary() const { return m_primary; }
    void setPrimary(std::optional<QUuid> id);
    const QList<QUuid>& coSelected() const { return m_coSelected; }
    // Repeated ids are kept once, where they first stand.
    void setCoSelected(const QList<QUuid>& ids);
    // The co-selected ids, then the primary when it is not among them.
    QList<QUuid> all() const;
    bool isEmpty() const { return !m_primary && m_coSelected.isEmpty(); }
    // Empties both; false (and nothing announced) when both were empty.
    bool clear();

private:
    std::function<void(AnnotationEditorField)> m_announce;
    std::optional<QUuid> m_primary;
    QList<QUuid> m_coSelected;
};

}  // namespace NebrikShared
