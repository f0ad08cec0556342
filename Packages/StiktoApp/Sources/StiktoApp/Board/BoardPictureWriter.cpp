#include "StiktoApp/Board/BoardPictureWriter.h"

#include "Platform/Concurrency/InFlightWork.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <algorithm>

namespace StiktoApp {

BoardPictureWriter::BoardPictureWriter(Files files, BoardAssetNames& names) : m_files(std::move(files)), m_names(names)
{}

BoardPictureWriter::~BoardPictureWriter()
{
    m_worker.waitForDone();
}

bool BoardPictureWriter::store(const QList<Picture>& pictures, std::function<void()> ready)
{
    // Without a folder to write to, StickerBoardStore::storedAsset() says why
    // as storeAsset would.
    if (!m_files.mayWrite())
        return true;
    bool allStored = true;
    for (const Picture& picture : pictures) {
        if (picture.data.size() <= writtenAsideBytes)
            continue;
        const std::optional<QString> known = m_names.known(picture.data, picture.extension);
        if (known)
            if (const std::optional<QString> path = m_files.path(*known);
                path && m_files.has(*path, picture.data.size()))
                continue;
        allStored = false;
        QMutexLocker locker(&m_lock);
        if (std::any_of(m_storing.cbegin(), m_storing.cend(),
                        [&](const QByteArray& storing) { return storing.isSharedWith(picture.data); }))
            continue;
        m_storing.append(picture.data);
        // A quit waits for the file, as it would for a picture being saved.
        m_worker.start([this, picture, known, hold = Platform::InFlightWork::begin(QStringLiteral("sticker picture"))] {
            storeOne(picture, known);
        });
    }
    if (!allStored && ready) {
        QMutexLocker locker(&m_lock);
        m_whenStored.append(std::move(ready));
    }
    return allStored;
}

void BoardPictureWriter::storeOne(const Picture& picture, const std::optional<QString>& known)
{
    const QString name = known ? *known : BoardAssetNames::of(picture.data, picture.extension);
    const std::optional<QString> path = m_files.path(name);
    const bool stored = path && (m_files.has(*path, picture.data.size()) || m_files.write(*path, picture.data));
    // Named before it is no longer being stored: collection, which looks at
    // the pictures being stored first, finds it under one or the other.
    m_names.remember(picture.data, picture.extension, name, stored);
    QList<std::function<void()>> waiting;
    {
        QMutexLocker locker(&m_lock);
        m_storing.removeIf([&](const QByteArray& storing) { return storing.isSharedWith(picture.data); });
        if (m_storing.isEmpty())
            waiting = std::exchange(m_whenStored, {});
    }
    if (QCoreApplication* application = QCoreApplication::instance())
        for (std::function<void()>& ready : waiting)
            QMetaObject::invokeMethod(application, std::move(ready), Qt::QueuedConnection);
}

bool BoardPictureWriter::stored(std::function<void()> ready)
{
    QMutexLocker locker(&m_lock);
    if (m_storing.isEmpty())
        return true;
    if (ready)
        m_whenStored.append(std::move(ready));
    return false;
}

bool BoardPictureWriter::isStoring() const
{
    QMutexLocker locker(&m_lock);
    return !m_storing.isEmpty();
}

}  // namespace StiktoApp
