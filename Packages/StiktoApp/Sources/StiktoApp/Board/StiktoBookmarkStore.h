#pragma once
// The application's store of file bookmarks, kept in bookmarks.json in the board
// folder: one JSON object from each absolute file path to its bookmark as
// standard Base64 (padded, no line breaks), written compactly with every "/"
// written as "\/". Security-scoped access hands it the bookmarks of newly pinned
// files and opens stored paths through it; a bookmark is forgotten once neither
// the board nor the history references its path.
//
// A file that is there but cannot be used (unreadable, not a JSON object of
// Base64 texts) gives an empty table after the shared BoardFileGuard has moved
// it aside. Any thread: the table has a lock of its own, never held while the
// referenced paths are asked for; the file is written from a copy after the
// lock is released.
#include "NebrikShared/Shared/System/FileBookmarkStoring.h"
#include "StiktoApp/Board/BoardFileGuard.h"

#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace StiktoApp {

class StiktoBookmarkStore final : public NebrikShared::FileBookmarkStoring {
public:
    using ReferencedPaths = std::function<QSet<QString>()>;

    // Loads the table; writes nothing.
    StiktoBookmarkStore(QString fileURL, ReferencedPaths referencedPaths,
                        std::shared_ptr<BoardFileGuard> guard = std::make_shared<BoardFileGuard>());

    NebrikShared::ScopedBookmarkAccess beginAccess(const QStringList& paths) override;
    void save(const QMap<QString, QByteArray>& bookmarks) override;
    QMap<QString, QByteArray> bookmarks(const QStringList& paths) override;
    int count() override;
    void pruneUnreferenced() override;

    // bookmarks.json holds one small entry per file that the board or the
    // history names (a few thousand at most): it is read within these bounds.
    static constexpr qint64 maximumFileBytes = qint64(16) * 1024 * 1024;
    static constexpr qint64 readBudget = qint64(64) * 1024 * 1024;

    // The table as bookmarks.json holds it; throws Platform::Json::DecodingError
    // (LimitExceeded past the bounds).
    static QByteArray encode(const QMap<QString, QByteArray>& table);
    static QMap<QString, QByteArray> decode(const QByteArray& data);

private:
    // Logs a failure; the table in memory stays as it is.
    void write(const QMap<QString, QByteArray>& table);
    // Merges the entries and answers a copy of the whole table.
    QMap<QString, QByteArray> merge(const QMap<QString, QByteArray>& entries);

    QString m_url;
    ReferencedPaths m_referencedPaths;
    std::shared_ptr<BoardFileGuard> m_guard;
    QMutex m_lock;
    QMap<QString, QByteArray> m_bookmarksByPath;
};

}  // namespace StiktoApp
