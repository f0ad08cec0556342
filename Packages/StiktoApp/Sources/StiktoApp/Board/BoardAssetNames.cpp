#include "StiktoApp/Board/BoardAssetNames.h"

#include "StiktoApp/Board/TextDigest.h"

#include <QMutexLocker>

namespace StiktoApp {

namespace {

bool rememberable(const QByteArray& data)
{
    return !data.isEmpty() && data.capacity() > 0;
}

}  // namespace

QString BoardAssetNames::of(const QByteArray& data, const QString& extension)
{
    return TextDigest::ofBytes(data) + u'.' + extension;
}

QString BoardAssetNames::name(const QByteArray& data, const QString& extension)
{
    if (rememberable(data))
        if (std::optional<QString> found = known(data, extension))
            return std::move(*found);
    const QString name = of(data, extension);
    if (rememberable(data)) {
        forgetUnshared();
        remember(data, extension, name);
    }
    return name;
}

std::optional<QString> BoardAssetNames::known(const QByteArray& data, const QString& extension) const
{
    QMutexLocker locker(&m_lock);
    const auto found = m_names.constFind(data.constData());
    if (found != m_names.constEnd() && found->bytes.isSharedWith(data) && found->extension == extension)
        return found->name;
    return std::nullopt;
}

void BoardAssetNames::remember(const QByteArray& data, const QString& extension, const QString& name, bool storedAside)
{
    if (!rememberable(data))
        return;
    QMutexLocker locker(&m_lock);
    m_names.insert(data.constData(), {data, extension, name, storedAside});
}

void BoardAssetNames::forgetUnshared()
{
    QMutexLocker locker(&m_lock);
    m_names.removeIf([](const QHash<const char*, NamedBytes>::iterator it) { return it->bytes.isDetached(); });
}

QSet<QString> BoardAssetNames::storedAside() const
{
    QSet<QString> names;
    QMutexLocker locker(&m_lock);
    for (const NamedBytes& named : m_names)
        if (named.storedAside)
            names.insert(named.name);
    return names;
}

}  // namespace StiktoApp
