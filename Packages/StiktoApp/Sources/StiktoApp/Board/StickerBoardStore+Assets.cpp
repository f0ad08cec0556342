// The board's assets of bytes (pictures and files kept with a sticker): their
// names, and storing them, in place or, for large pictures, on the worker.
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Board/TextDigest.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <algorithm>
#include <sys/stat.h>

namespace StiktoApp {

QString StickerBoardStore::nameFor(const QByteArray& data, const QString& extension)
{
    // Only bytes with storage of their own are remembered: borrowed raw bytes
    // could be freed and their address reused by others.
    const bool rememberable = !data.isEmpty() && data.capacity() > 0;
    if (rememberable) {
        QMutexLocker locker(&m_textsLock);
        if (std::optional<QString> known = knownName(data, extension))
            return std::move(*known);
    }
    const QString name = assetName(data, extension);
    if (rememberable) {
        forgetUnsharedNames();
        QMutexLocker locker(&m_textsLock);
        m_names.insert(data.constData(), {data, extension, name, false});
    }
    return name;
}

std::optional<QString> StickerBoardStore::knownName(const QByteArray& data, const QString& extension) const
{
    const auto found = m_names.constFind(data.constData());
    if (found != m_names.constEnd() && found->bytes.isSharedWith(data) && found->extension == extension)
        return found->name;
    return std::nullopt;
}

QString StickerBoardStore::assetName(const QByteArray& data, const QString& extension)
{
    return TextDigest::ofBytes(data) + u'.' + extension;
}

void StickerBoardStore::rememberAssetName(const QByteArray& data, const QString& extension, const QString& name)
{
    if (data.isEmpty() || data.capacity() <= 0)
        return;
    QMutexLocker locker(&m_textsLock);
    m_names.insert(data.constData(), {data, extension, name, false});
}

void StickerBoardStore::forgetUnsharedNames()
{
    QMutexLocker locker(&m_textsLock);
    m_names.removeIf([](const QHash<const char*, NamedBytes>::iterator it) { return it->bytes.isDetached(); });
}

std::optional<QString> StickerBoardStore::storeAsset(const QByteArray& data, const QString& extension)
{
    return asset(data, extension, true);
}

std::optional<QString> StickerBoardStore::storedAsset(const QByteArray& data, const QString& extension)
{
    return asset(data, extension, false);
}

std::optional<QString> StickerBoardStore::asset(const QByteArray& data, const QString& extension, bool writing)
{
    if (!m_guard->ensureLock())
        return std::nullopt;
    // Nothing is hashed for a store that has nowhere to keep it.
    if (m_directory.isEmpty()) {
        m_guard->log(QStringLiteral("could not store sticker asset: there is no data folder"));
        return std::nullopt;
    }
    const QString name = nameFor(data, extension);
    const std::optional<QUrl> url = assetURL(name);
    if (!url) {
        m_guard->log(QStringLiteral("could not store sticker asset: \"%1\" is no file name").arg(name));
        return std::nullopt;
    }
    const QString path = url->toLocalFile();
    if (hasAsset(path, data.size()) || (writing && writeAsset(path, data)))
        return name;
    return std::nullopt;
}

bool StickerBoardStore::storePictures(const QList<Picture>& pictures, std::function<void()> ready)
{
    // Without a folder to write to, storedAsset() says why as storeAsset would.
    if (m_directory.isEmpty() || !m_guard->ensureLock())
        return true;
    bool allStored = true;
    for (const Picture& picture : pictures) {
        if (picture.data.size() <= picturesWrittenAsideBytes)
            continue;
        std::optional<QString> known;
        {
            QMutexLocker locker(&m_textsLock);
            known = knownName(picture.data, picture.extension);
        }
        if (known)
            if (const std::optional<QUrl> url = assetURL(*known);
                url && hasAsset(url->toLocalFile(), picture.data.size()))
                continue;
        allStored = false;
        QMutexLocker locker(&m_textsLock);
        if (std::any_of(m_storingPictures.cbegin(), m_storingPictures.cend(),
                        [&](const QByteArray& storing) { return storing.isSharedWith(picture.data); }))
            continue;
        m_storingPictures.append(picture.data);
        // A quit waits for the file, as it would for a picture being saved.
        m_assetWriter.start(
            [this, picture, known, hold = Platform::InFlightWork::begin(QStringLiteral("sticker picture"))] {
                storePicture(picture, known);
            });
    }
    if (!allStored && ready) {
        QMutexLocker locker(&m_textsLock);
        m_whenStored.append(std::move(ready));
    }
    return allStored;
}

void StickerBoardStore::storePicture(const Picture& picture, const std::optional<QString>& known)
{
    const QString name = known ? *known : assetName(picture.data, picture.extension);
    const std::optional<QUrl> url = assetURL(name);
    const bool stored =
        url && (hasAsset(url->toLocalFile(), picture.data.size()) || writeAsset(url->toLocalFile(), picture.data));
    QList<std::function<void()>> waiting;
    {
        QMutexLocker locker(&m_textsLock);
        if (picture.data.capacity() > 0)
            m_names.insert(picture.data.constData(), {picture.data, picture.extension, name, stored});
        m_storingPictures.removeIf([&](const QByteArray& storing) { return storing.isSharedWith(picture.data); });
        waiting = takeWhenStored();
    }
    if (QCoreApplication* application = QCoreApplication::instance())
        for (std::function<void()>& ready : waiting)
            QMetaObject::invokeMethod(application, std::move(ready), Qt::QueuedConnection);
}

bool StickerBoardStore::picturesStored(std::function<void()> ready)
{
    QMutexLocker locker(&m_textsLock);
    if (m_storingPictures.isEmpty())
        return true;
    if (ready)
        m_whenStored.append(std::move(ready));
    return false;
}

QList<std::function<void()>> StickerBoardStore::takeWhenStored()
{
    if (!m_storing.isEmpty() || !m_storingPictures.isEmpty())
        return {};
    return std::exchange(m_whenStored, {});
}

bool StickerBoardStore::hasAsset(const QString& path, qint64 size) const
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == size;
}

bool StickerBoardStore::writeAsset(const QString& path, const QByteArray& data)
{
    if (!m_guard->ensureLock())
        return false;
    QString reason;
    if (!Platform::StandardFolders::ensureOwnFolder(m_directory) ||
        !Platform::StandardFolders::ensureOwnFolder(assetsFolder()))
        reason = QStringLiteral("cannot create the folder %1").arg(assetsFolder());
    else if (Platform::AtomicFile::write(path, data, &reason)) {
        QMutexLocker locker(&m_textsLock);
        m_unwritten.remove(path);
        return true;
    }
    bool first = false;
    {
        QMutexLocker locker(&m_textsLock);
        first = !m_unwritten.contains(path);
        m_unwritten.insert(path);
    }
    // A full disk fails every save until there is room: said once.
    if (first)
        m_guard->log(QStringLiteral("could not store sticker asset: ") + reason);
    return false;
}

}  // namespace StiktoApp
