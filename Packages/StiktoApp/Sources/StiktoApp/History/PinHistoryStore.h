#pragma once
// history.json in the board folder. Reading never fails: no file gives an empty
// history, and a file that cannot be used (unreadable, undecodable, another
// format version) gives an empty history after the shared BoardFileGuard has
// moved it aside, so that the next save does not destroy it. Entries too large
// or too deep to be read at all are set aside alone: the history goes on
// without them, and the file as it was read is kept beside it as
// "history.json.unread-<fingerprint>" (once for the same entries), and the
// guard tells of it.
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/History/PinHistory.h"

#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace StiktoApp {

class PinHistoryStore {
public:
    explicit PinHistoryStore(QString url, std::shared_ptr<BoardFileGuard> guard = std::make_shared<BoardFileGuard>());

    const QString& url() const { return m_url; }

    // Writes the whole history atomically (0600, in a 0700 folder made when
    // missing). Throws BoardFileError; the old file then stays as it was.
    void save(const PinHistory& history);
    PinHistory load();
    // See FileEncoding (a reference for benchmarks).
    void setReusingPieces(bool reusing) { m_encoding.setReusingPieces(reusing); }
    // The asset names history.json holds as this store last read or wrote it
    // (none when there was none); nothing before either, or when it holds too
    // many to keep in mind.
    const std::optional<QSet<QString>>& namesOnDisk() const { return m_namesOnDisk; }

private:
    bool keepAsRead(const PinHistory& history) const;

    QString m_url;
    std::shared_ptr<BoardFileGuard> m_guard;
    std::optional<QSet<QString>> m_namesOnDisk;
    // What the last save wrote of each entry, for the next.
    FileEncoding<PinHistory, PieceCache<PinHistoryEntry>> m_encoding;
};

}  // namespace StiktoApp
