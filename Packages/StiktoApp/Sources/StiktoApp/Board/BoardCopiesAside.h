#pragma once
// The copies of board.json and history.json set aside in the board folder
// ("board.json.too-large-…", ".corrupt-…", ".unread-…", ".cut-…",
// "history.json.v2-…") and the asset names they hold: collection keeps what a
// copy kept aside could still bring back. Each copy is read as bytes, a
// megabyte at a time, for runs that have the form of an asset name (32
// lower-case hexadecimal digits, a point, an extension), whatever else it
// holds; and read again only when its file changed. Main thread.
#include "StiktoApp/Board/BoardFileGuard.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace StiktoApp {

class BoardCopiesAside {
public:
    // More asset names than this in one copy stop collection.
    static constexpr qsizetype maximumNames = 100000;

    // Every asset name the copies in the folder hold; nothing (and a line in
    // the guard's log) when a copy cannot be read or holds more than
    // maximumNames: then no asset may be deleted.
    std::optional<QSet<QString>> names(const QString& directory, BoardFileGuard& guard);

private:
    // A copy as last read, and the asset names it holds.
    struct Copy {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0;
        bool readable = false;
        QSet<QString> names;
    };
    QHash<QString, Copy> m_copies;
};

}  // namespace StiktoApp
