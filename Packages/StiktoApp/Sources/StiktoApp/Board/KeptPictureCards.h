#pragma once
// The board's pictures that come back as cards from one start to the next,
// because showing them ended Stikto: a picture the run before named when it
// crashed (a fatal signal of Stikto's own while it decoded that picture, at a
// restore or when a card's picture was shown), or one named at
// RunEvidence::endsInARow early ends in a row (killed, a power cut, a hang
// the person ended). Such a picture stays a card at every later start, until
// the person shows it (BoardCards warns first) and it comes back whole;
// should showing it crash again, the next start finds it named once more.
// An orderly end, a crash or early end that names other pictures, and the
// order in which pictures are decoded change nothing of it.
//
// Early ends are counted per picture: a run that ended early with a picture
// named counts one more for that picture when the count was made at that
// run's own start (it followed early ends naming it), else one; a picture it
// did not name, or a run that ended otherwise, starts again from nothing.
//
// Pictures are named as the run's detail names them
// (StickerBoardRestore::pictureName). The file, `picture-cards.json` beside
// board.json, holds those names and the counts with the run that made them;
// it is written atomically as JSON before any picture of the board is
// decoded, only while the guard lets this copy write, and read through the
// guard as the folder's other files are: a damaged one counts as none (what
// it held comes back as evidence does). A name no picture of the board has
// any more is dropped. Main thread.
#include "StiktoApp/AppLifecycle/RunEvidence.h"
#include "StiktoApp/Board/StickerBoardRecord.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace StiktoApp {

class BoardFileGuard;

class KeptPictureCards {
public:
    static constexpr const char* fileName = "picture-cards.json";
    // A file larger than this is not read.
    static constexpr qint64 maximumFileBytes = qint64(4) * 1024 * 1024;

    // What the file holds. A plain value.
    struct Kept {
        // The pictures that come back as cards, in the order they became ones.
        QStringList cards;
        // The early ends in a row each picture was named at, as counted at
        // the start of the run `countedIn`.
        QString countedIn;
        QMap<QString, int> earlyEnds;

        friend bool operator==(const Kept&, const Kept&) = default;
        QByteArray encode() const;
        // Nothing of what is not such a file.
        static Kept decode(const QByteArray& data);
    };
    // The pictures on the board (as their names) and those of them the
    // previous run's detail names.
    struct Board {
        QStringList pictures;
        QStringList named;
    };
    // What the start after `previous` keeps, this run being `thisRun`; with
    // the pictures that became cards now.
    static Kept next(const Kept& before, const RunEvidence& previous, const QString& thisRun, const Board& board,
                     QStringList* carded = nullptr);

    // Kept in `boardDirectory`; none: nothing is kept.
    KeptPictureCards(const QString& boardDirectory, std::shared_ptr<BoardFileGuard> guard);

    QString path() const { return m_path; }
    // At a start, once board.json is read and before any of its pictures is
    // decoded: reads the file, takes in how the run before ended, and writes
    // the file when that changed it.
    void take(const RunEvidence& previous, const QString& thisRun, const QList<StickerBoardRecord>& board);
    // Whether the record's picture comes back as a card.
    bool holds(const StickerBoardRecord& record) const;
    // The record's picture was shown: it comes back as itself from now on.
    void shown(const StickerBoardRecord& record);

private:
    void write();

    QString m_path;
    std::shared_ptr<BoardFileGuard> m_guard;
    Kept m_kept;
};

}  // namespace StiktoApp
