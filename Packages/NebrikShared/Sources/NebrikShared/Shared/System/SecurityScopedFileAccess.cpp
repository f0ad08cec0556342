#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Files/FileBookmark.h"

#include <QMimeData>
#include <mutex>

namespace NebrikShared {

namespace SecurityScopedFileAccess {

namespace {

std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<FileBookmarkStoring>& storeSlot()
{
    static std::shared_ptr<FileBookmarkStoring> store;
    return store;
}

// The store to call, kept alive for the call, or nothing when inert. The lock is
// never held while the store runs, so a store may call back in here.
std::shared_ptr<FileBookmarkStoring> activeStore()
{
    if (!isNeeded())
        return nullptr;
    const std::lock_guard guard(lock());
    return storeSlot();
}

void logSandbox(const QString& message)
{
    LaunchDiagnostics::log(QStringLiteral("sandbox"), message);
}

QString lastPathComponent(const QUrl& url)
{
    QString path = url.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 && path.size() > 1 ? path.mid(slash + 1) : path;
}

}  // namespace

QList<QUrl> Handle::urls() const
{
    QList<QUrl> out;
    out.reserve(accesses.size());
    for (const Access& access : accesses)
        out.append(access.url);
    return out;
}

void Handle::stop() const
{
    if (scoped)
        scoped->stop();
}

bool isNeeded()
{
    return BuildTarget::current().needsSecurityScopedFileAccess();
}

void configure(std::shared_ptr<FileBookmarkStoring> store)
{
    if (!isNeeded())
        return;
    std::shared_ptr<FileBookmarkStoring> previous;
    {
        const std::lock_guard guard(lock());
        previous = std::exchange(storeSlot(), std::move(store));
    }
    // `previous` is released here, outside the lock, once no call holds it.
}

Handle begin(const QStringList& paths)
{
    Handle handle;
    const std::shared_ptr<FileBookmarkStoring> store = activeStore();
    if (!store) {
        for (const QString& path : paths)
            handle.accesses.append({QUrl::fromLocalFile(path), false});
        return handle;
    }
    handle.scoped = store->beginAccess(paths);
    for (const ScopedBookmarkEntry& entry : handle.scoped->entries)
        handle.accesses.append({entry.url, entry.isScoped});
    return handle;
}

void mint(const QUrl& fileURL)
{
    const std::shared_ptr<FileBookmarkStoring> store = activeStore();
    if (!store)
        return;
    const auto bookmark = Platform::FileBookmark::create(fileURL);
    if (!std::holds_alternative<QByteArray>(bookmark)) {
        logSandbox(QStringLiteral("mint failed for ") + lastPathComponent(fileURL));
        return;
    }
    store->save({{fileURL.toLocalFile(), std::get<QByteArray>(bookmark)}});
}

void captureFromPasteboard(const QMimeData* pasteboard)
{
    const std::shared_ptr<FileBookmarkStoring> store = activeStore();
    if (!store || !pasteboard || !pasteboard->hasUrls())
        return;
    QMap<QString, QByteArray> table;
    for (const QUrl& url : pasteboard->urls()) {
        if (!url.isLocalFile())
            continue;
        const auto bookmark = Platform::FileBookmark::create(url);
        if (const QString* error = std::get_if<QString>(&bookmark)) {
            logSandbox(QStringLiteral("bookmark mint failed for ") + lastPathComponent(url) + QStringLiteral(": ") +
                       *error);
            continue;
        }
        table.insert(url.toLocalFile(), std::get<QByteArray>(bookmark));
    }
    if (!table.isEmpty())
        store->save(table);
}

void pruneUnreferenced()
{
    if (const std::shared_ptr<FileBookmarkStoring> store = activeStore())
        store->pruneUnreferenced();
}

QStringList inaccessible(const QStringList& paths)
{
    const std::shared_ptr<FileBookmarkStoring> store = activeStore();
    if (!store)
        return {};
    const QMap<QString, QByteArray> known = store->bookmarks(paths);
    QStringList missing;
    for (const QString& path : paths)
        if (!known.contains(path))
            missing.append(path);
    return missing;
}

std::optional<int> storedCount()
{
    if (const std::shared_ptr<FileBookmarkStoring> store = activeStore())
        return store->count();
    return std::nullopt;
}

void resetForTesting()
{
    const std::lock_guard guard(lock());
    storeSlot().reset();
}

}  // namespace SecurityScopedFileAccess

}  // namespace NebrikShared
