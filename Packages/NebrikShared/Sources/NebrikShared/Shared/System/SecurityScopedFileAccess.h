#pragma once
// The one way the shared code reaches user files by path. A sandboxed build may
// open a user's file only under a grant, which survives a restart only as a
// stored bookmark: this turns file URLs into bookmarks while the grant is fresh,
// keeps them in the store the application configures, and opens and ends access
// around each later use of a stored path.
//
// It acts only in builds that need it (the appStore channel). Everywhere else
// every operation is inert: nothing is minted or stored, and opening access hands
// back the plain file URLs of the paths. Callers are written the same way for
// both.
#include "NebrikShared/Shared/System/FileBookmarkStoring.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QMimeData;

namespace NebrikShared {

namespace SecurityScopedFileAccess {

struct Access {
    QUrl url;
    bool isScoped = false;
    friend bool operator==(const Access&, const Access&) = default;
};

// Open access to some paths, from begin() until stop().
struct Handle {
    // What the store returned; absent when no store was asked.
    std::optional<ScopedBookmarkAccess> scoped;
    // One per requested path, in order.
    QList<Access> accesses;

    QList<QUrl> urls() const;
    // Ends the grants; harmless when there are none.
    void stop() const;
};

// True in the builds that act: the appStore channel.
bool isNeeded();
// Hands over the application's store (appStore channel only; elsewhere the store
// is not kept). A later call replaces it.
void configure(std::shared_ptr<FileBookmarkStoring> store);

Handle begin(const QStringList& paths);
// Opens the paths, runs the body with their accesses and ends the grants
// afterwards, also when the body throws (the exception goes on to the caller).
template <typename Body>
auto withAccess(const QStringList& paths, Body&& body) -> decltype(body(QList<Access>{}))
{
    const Handle handle = begin(paths);
    struct Stop {
        const Handle& handle;
        ~Stop() { handle.stop(); }
    } stop{handle};
    return body(handle.accesses);
}

// Makes and saves the bookmark of one file URL.
void mint(const QUrl& fileURL);
// Makes and saves (in one call to the store) the bookmarks of every file URL the
// pasteboard data holds; other URLs are skipped.
void captureFromPasteboard(const QMimeData* pasteboard);
void pruneUnreferenced();
// The paths, in order and with duplicates, that have no stored bookmark.
QStringList inaccessible(const QStringList& paths);
// The store's number of bookmarks; absent when inert.
std::optional<int> storedCount();

// Forgets the configured store. Tests only.
void resetForTesting();

}  // namespace SecurityScopedFileAccess

}  // namespace NebrikShared
