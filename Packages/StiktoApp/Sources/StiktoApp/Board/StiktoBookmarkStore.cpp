#include "StiktoApp/Board/StiktoBookmarkStore.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/FileBookmark.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/BoundedJson.h"
#include "Platform/Json/JsonCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>
#include <variant>

namespace StiktoApp {

namespace Json = Platform::Json;
using NebrikShared::ScopedBookmarkAccess;
using NebrikShared::ScopedBookmarkEntry;

StiktoBookmarkStore::StiktoBookmarkStore(QString fileURL, ReferencedPaths referencedPaths,
                                         std::shared_ptr<BoardFileGuard> guard)
    : m_url(QDir::isAbsolutePath(fileURL) ? std::move(fileURL) : QString())
    , m_referencedPaths(std::move(referencedPaths))
    , m_guard(guard ? std::move(guard) : std::make_shared<BoardFileGuard>())
{
    const std::optional<QByteArray> bytes = m_guard->read(m_url, maximumFileBytes);
    if (!bytes)
        return;
    try {
        m_bookmarksByPath = decode(*bytes);
    } catch (const Json::LimitExceeded& error) {
        m_guard->setAside(m_url, QStringLiteral("too-large"), QString::fromStdString(error.what()));
    } catch (const Json::DecodingError& error) {
        m_guard->setAside(m_url, QStringLiteral("corrupt"), QString::fromStdString(error.what()));
    }
}

QByteArray StiktoBookmarkStore::encode(const QMap<QString, QByteArray>& table)
{
    QJsonObject object;
    for (auto it = table.begin(); it != table.end(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    return Json::write(object, {.escapeSlashes = true});
}

QMap<QString, QByteArray> StiktoBookmarkStore::decode(const QByteArray& data)
{
    // Every key is a path: nothing in it is unknown, and none is deeper than one level.
    const QJsonObject object =
        Json::toObject(Json::parseBounded(data, Json::Shape::any(),
                                          {.maxBytes = maximumFileBytes, .budget = readBudget, .maxDepth = 2})
                           .value);
    QMap<QString, QByteArray> table;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QByteArray text = Json::toString(it.value()).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || Json::toString(it.value()) != QString::fromLatin1(text))
            throw Json::DecodingError(Json::kDataCorrupted);
        table.insert(it.key(), decoded.decoded);
    }
    return table;
}

void StiktoBookmarkStore::write(const QMap<QString, QByteArray>& table)
{
    QString reason;
    try {
        if (m_url.isEmpty())
            throw BoardFileError("there is no data folder to write to");
        m_guard->checkSave(m_url);
        const QString folder = QFileInfo(m_url).absolutePath();
        if (!Platform::StandardFolders::ensureOwnFolder(folder))
            reason = QStringLiteral("cannot create the folder %1").arg(folder);
        else if (Platform::AtomicFile::write(m_url, encode(table), &reason))
            return;
    } catch (const BoardFileError& error) {
        reason = QString::fromStdString(error.what());
    }
    m_guard->log(QStringLiteral("saving bookmarks failed: ") + reason);
}

QMap<QString, QByteArray> StiktoBookmarkStore::merge(const QMap<QString, QByteArray>& entries)
{
    QMutexLocker locker(&m_lock);
    for (auto it = entries.begin(); it != entries.end(); ++it)
        m_bookmarksByPath.insert(it.key(), it.value());
    return m_bookmarksByPath;
}

void StiktoBookmarkStore::save(const QMap<QString, QByteArray>& bookmarks)
{
    if (bookmarks.isEmpty())
        return;
    write(merge(bookmarks));
}

QMap<QString, QByteArray> StiktoBookmarkStore::bookmarks(const QStringList& paths)
{
    QMutexLocker locker(&m_lock);
    QMap<QString, QByteArray> found;
    for (const QString& path : paths) {
        const auto it = m_bookmarksByPath.constFind(path);
        if (it != m_bookmarksByPath.constEnd())
            found.insert(path, it.value());
    }
    return found;
}

int StiktoBookmarkStore::count()
{
    QMutexLocker locker(&m_lock);
    return int(m_bookmarksByPath.size());
}

void StiktoBookmarkStore::pruneUnreferenced()
{
    // Asked before the table's lock is taken: the answer takes a lock of its own.
    const QSet<QString> referenced = m_referencedPaths ? m_referencedPaths() : QSet<QString>();
    QMap<QString, QByteArray> copy;
    {
        QMutexLocker locker(&m_lock);
        const qsizetype before = m_bookmarksByPath.size();
        m_bookmarksByPath.removeIf(
            [&](const QMap<QString, QByteArray>::iterator it) { return !referenced.contains(it.key()); });
        if (m_bookmarksByPath.size() == before)
            return;
        copy = m_bookmarksByPath;
    }
    write(copy);
}

ScopedBookmarkAccess StiktoBookmarkStore::beginAccess(const QStringList& paths)
{
    const QMap<QString, QByteArray> stored = bookmarks(paths);
    ScopedBookmarkAccess access;
    QList<QUrl> started;
    QMap<QString, QByteArray> renewed;
    for (const QString& path : paths) {
        const auto bookmark = stored.constFind(path);
        const std::optional<Platform::FileBookmark::Resolved> resolved =
            bookmark == stored.constEnd() ? std::nullopt : Platform::FileBookmark::resolve(bookmark.value());
        if (!resolved) {
            access.entries.append({QUrl::fromLocalFile(path), false});
            continue;
        }
        const bool isScoped = Platform::FileBookmark::startAccessing(resolved->url);
        if (isScoped) {
            started.append(resolved->url);
            if (resolved->isStale) {
                const auto made = Platform::FileBookmark::create(resolved->url);
                if (const QByteArray* data = std::get_if<QByteArray>(&made))
                    renewed.insert(path, *data);
            }
        }
        access.entries.append({resolved->url, isScoped});
    }
    if (!renewed.isEmpty())
        write(merge(renewed));
    access.onStop = [started] {
        for (const QUrl& url : started)
            Platform::FileBookmark::stopAccessing(url);
    };
    return access;
}

}  // namespace StiktoApp
