// The board's assets of bytes (pictures and files kept with a sticker):
// storing them in place, and their files.
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"
#include "StiktoApp/Board/StickerBoardStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <algorithm>
#include <sys/stat.h>

namespace StiktoApp {

QString StickerBoardStore::assetName(const QByteArray& data, const QString& extension)
{
    return BoardAssetNames::of(data, extension);
}

void StickerBoardStore::rememberAssetName(const QByteArray& data, const QString& extension, const QString& name)
{
    m_assetNames.remember(data, extension, name);
}

bool StickerBoardStore::storePictures(const QList<Picture>& pictures, std::function<void()> ready)
{
    return m_pictures.store(pictures, std::move(ready));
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
    const QString name = m_assetNames.name(data, extension);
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

QList<std::function<void()>> StickerBoardStore::takeWhenStored()
{
    if (!m_storing.isEmpty())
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
