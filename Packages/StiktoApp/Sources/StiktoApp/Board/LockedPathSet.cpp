#include "StiktoApp/Board/LockedPathSet.h"

#include <QMutexLocker>

namespace StiktoApp {

QSet<QString> LockedPathSet::current() const
{
    QMutexLocker locker(&m_lock);
    QSet<QString> all;
    for (const auto& [part, paths] : m_parts)
        all.unite(paths);
    return all;
}

void LockedPathSet::setPaths(const QSet<QString>& paths, const QString& part)
{
    QMutexLocker locker(&m_lock);
    m_parts[part] = paths;
}

}  // namespace StiktoApp
