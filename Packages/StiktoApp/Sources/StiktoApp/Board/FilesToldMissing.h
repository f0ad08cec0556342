#pragma once
// The files of saved stickers the person was told are missing (a picture or
// file a sticker shows, the file of a saved note's text), kept in the board
// folder so that a file gone for good is told of at one start, not at every
// start: its sticker waits in the main window's list meanwhile, where the
// person can close it.
//
// Each source of such files (the board's files, the board's texts, the
// history's texts) keeps a list of its own: a file no longer missing when
// its source is read again leaves that list, so that losing it again is told
// again. The lists are written atomically (0600) as JSON, only while the
// guard lets this copy write (a copy that does not own the data folder
// remembers nothing and tells at every start), and read through it as the
// folder's other files are: what is no plain file of ours (a link, a FIFO,
// a folder, too large) is set aside, and counts as no list, as does a
// damaged one (it holds nothing of the person's: written anew). Main
// thread.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace StiktoApp {

class BoardFileGuard;

class FilesToldMissing {
public:
    static constexpr const char* fileName = "told-missing.json";
    // A list larger than this is not read.
    static constexpr qint64 maximumFileBytes = qint64(4) * 1024 * 1024;

    // The lists are kept in `boardDirectory`; none: nothing is kept and every
    // file counts as untold. Without a guard nothing is read.
    FilesToldMissing(const QString& boardDirectory, std::shared_ptr<BoardFileGuard> guard);

    QString path() const { return m_path; }

    // The files of `source` missing at this start: answers those not told at
    // an earlier start (in the order given) and keeps them all as told, in
    // place of the source's earlier list.
    QStringList untold(const QString& source, const QStringList& missing);

private:
    void load();

    QString m_path;
    std::shared_ptr<BoardFileGuard> m_guard;
    bool m_loaded = false;
    QHash<QString, QStringList> m_told;
};

}  // namespace StiktoApp
