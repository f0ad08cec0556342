#include "LiveSelection.h"

namespace NebrikShared {

QList<QUuid> LiveSelection::all() const
{
    QList<QUuid> ids(m_co.cbegin(), m_co.cend());
    if (m_primary && !m_co.contains(*m_primary))
        ids.append(*m_primary);
    return ids;
}

void LiveSelection::clear()
{
    m_primary.reset();
    m_co.clear();
}

void LiveSelection::selectOnly(const QUuid& id)
{
    m_primary = id;
    m_co.clear();
}

void LiveSelection::assign(const QList<QUuid>& ids)
{
    clear();
    if (ids.isEmpty())
        return;
    m_primary = ids.last();
    for (qsizetype i = 0; i + 1 < ids.size(); ++i)
        m_co.insert(ids[i]);
}

void LiveSelection::assign(std::optional<QUuid> primary, QSet<QUuid> ids)
{
    m_primary = primary;
    if (m_primary)
        ids.remove(*m_primary);
    m_co = std::move(ids);
}

void LiveSelection::promote(const QUuid& hit)
{
    if (m_primary && *m_primary != hit)
        m_co.insert(*m_primary);
    m_co.remove(hit);
    m_primary = hit;
}

void LiveSelection::toggleOff(const QUuid& hit)
{
    if (m_primary == hit) {
        m_primary.reset();
        handOver();
    } else {
        m_co.remove(hit);
    }
}

void LiveSelection::extend(const QUuid& hit)
{
    if (m_primary)
        m_co.insert(*m_primary);
    m_primary = hit;
}

namespace {

bool stands(const QList<NebrikAnnotation::AnnotationElement>& elements, const QUuid& id)
{
    return std::any_of(elements.cbegin(), elements.cend(), [&](const auto& element) { return element.id == id; });
}

}  // namespace

QList<QUuid> LiveSelection::existing(const QList<NebrikAnnotation::AnnotationElement>& elements) const
{
    QList<QUuid> ids = all();
    ids.removeIf([&](const QUuid& id) { return !stands(elements, id); });
    return ids;
}

void LiveSelection::prune(const QList<NebrikAnnotation::AnnotationElement>& elements)
{
    const auto exists = [&](const QUuid& id) { return stands(elements, id); };
    if (m_primary && !exists(*m_primary))
        m_primary.reset();
    m_co.removeIf([&](const QUuid& id) { return !exists(id); });
    handOver();
}

void LiveSelection::remove(const QSet<QUuid>& ids)
{
    if (m_primary && ids.contains(*m_primary))
        m_primary.reset();
    m_co.subtract(ids);
}

void LiveSelection::handOver()
{
    if (!m_primary && !m_co.isEmpty()) {
        m_primary = *m_co.cbegin();
        m_co.remove(*m_primary);
    }
}

}  // namespace NebrikShared
