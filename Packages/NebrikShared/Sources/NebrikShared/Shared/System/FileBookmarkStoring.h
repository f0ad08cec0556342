#pragma once
// The store of file bookmarks that the application hands to security-scoped
// file access: a table from a file's path (exactly as its URL reports it) to
// the bookmark of that file. Implementations are shared objects that guard
// their own table; every call may come from any thread.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace NebrikShared {

// One opened path: the URL to use and whether a grant was started for it.
struct ScopedBookmarkEntry {
    QUrl url;
    bool isScoped = false;
    friend bool operator==(const ScopedBookmarkEntry&, const ScopedBookmarkEntry&) = default;
};

// What a store hands back when it opens paths: one entry per path, and the call
// that ends the grants (from any thread, once).
struct ScopedBookmarkAccess {
    QList<ScopedBookmarkEntry> entries;
    std::function<void()> onStop;

    void stop() const
    {
        if (onStop)
            onStop();
    }
};

class FileBookmarkStoring {
public:
    virtual ~FileBookmarkStoring() = default;
    // Exactly one entry per path, in order, duplicates included. A path without a
    // bookmark, or whose bookmark does not resolve, gets its plain file URL with
    // isScoped false. A stale bookmark whose access starts is made again and
    // stored under the same path.
    virtual ScopedBookmarkAccess beginAccess(const QStringList& paths) = 0;
    // Merges the entries into the table (a given entry replaces a stored one) and
    // persists it; an empty argument changes nothing.
    virtual void save(const QMap<QString, QByteArray>& bookmarks) = 0;
    // The stored entries among the given paths.
    virtual QMap<QString, QByteArray> bookmarks(const QStringList& paths) = 0;
    virtual int count() = 0;
    // Drops the bookmarks of paths the application no longer references.
    virtual void pruneUnreferenced() = 0;
};

}  // namespace NebrikShared
