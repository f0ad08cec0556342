#pragma once
// The live canvas's selection: a primary element, the one handles belong to,
// and the elements selected with it. Ids only, which may outlive their
// elements: the document's elements say which still stand.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {

class LiveSelection {
public:
    std::optional<QUuid> primary() const { return m_primary; }
    const QSet<QUuid>& co() const { return m_co; }
    bool isEmpty() const { return !m_primary && m_co.isEmpty(); }
    // The co-selection, then the primary when it is not among them.
    QList<QUuid> all() const;
    bool contains(const QUuid& id) const { return m_primary == id || m_co.contains(id); }
    // all(), without the ids that name none of the elements.
    QList<QUuid> existing(const QList<NebrikAnnotation::AnnotationElement>& elements) const;

    void clear();
    void selectOnly(const QUuid& id);
    // The primary changes; the others stay.
    void setPrimary(const QUuid& id) { m_primary = id; }
    // The last id becomes the primary.
    void assign(const QList<QUuid>& ids);
    // `ids` may hold the primary; it is kept apart from the others.
    void assign(std::optional<QUuid> primary, QSet<QUuid> ids);

    // A plain press on a selected element: it becomes the primary, the former
    // one stays selected.
    void promote(const QUuid& hit);
    // A Command press on a selected element: it leaves the selection; a primary
    // that leaves hands over to one of the others.
    void toggleOff(const QUuid& hit);
    // A Command press on an element not selected: it joins as the primary.
    void extend(const QUuid& hit);

    // Drops the ids that no longer name an element; one of the others takes
    // over from a primary that went.
    void prune(const QList<NebrikAnnotation::AnnotationElement>& elements);
    // Drops the ids, nothing taking over.
    void remove(const QSet<QUuid>& ids);

private:
    void handOver();

    std::optional<QUuid> m_primary;
    QSet<QUuid> m_co;
};

}  // namespace NebrikShared
