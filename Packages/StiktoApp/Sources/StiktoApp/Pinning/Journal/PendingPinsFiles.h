#pragma once
// The files around the journal of pending pins (PendingPins): the values
// folder, opened without following a link, and the names the journals set
// aside beside it still hold. Any thread.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace Platform {
class OpenFolder;
}

namespace StiktoApp::PendingPinsFiles {

// The lists beside the values folder in the board folder, named here, below
// every part that reads them: the journal (PendingPins), and the list of the
// pins set aside (SetAsideList).
inline const QString journalName = QStringLiteral("pending-pins.json");
inline const QString setAsideListName = QStringLiteral("pending-pins.set-aside.json");

// A value file's name: the id alone, so that nothing read from a file names a path.
QString valueFileName(const QString& id);
// Whether the name is one a value file of this build has (or its temporary
// file while being written): the only names ever swept.
bool isSweepable(const QString& name);

// The values folder, opened without following a link. Nothing when it is
// missing (and not to be made), is no folder, or is a symbolic link; why in
// `refused` (empty when it is merely missing).
std::unique_ptr<Platform::OpenFolder> openValues(const QString& path, bool make, QString* refused);

// What stands between a reader and the values folder or a value file now.
// missing and spoilt: what was kept there is gone (nothing, something other
// than a folder or a regular file, a file past the bound); link, otherOwner
// and notPermitted: it may be whole behind them, only not to be read now.
enum class Access { readable, missing, spoilt, link, otherOwner, notPermitted };
// The values folder at `path`, a link not followed.
Access folderAccess(const QString& path);
// The value file in the open folder: readable when it is a regular file of
// this user, within maxBytes, that may be read.
Access fileAccess(const Platform::OpenFolder& folder, const QString& name, qint64 maxBytes);
// Removes the file relative to the open folder (a regular file or a link only).
void remove(const Platform::OpenFolder& folder, const QString& folderPath, const QString& name);

// The value files named by the set-aside list and by the journals and lists
// set aside in the board folder ("<journalName>.<label>-<time>",
// "<setAsideListName>.<label>-<time>"): every id found in them, as a value
// file's name.
// Nothing, and why, unless each of them was read whole as a regular file of
// its own (not a link, a FIFO or a folder, however it came there; its
// outermost braces closed, not cut short): then no value file may go, as
// what it named is not known.
std::optional<QSet<QString>> namedAside(const QString& boardDirectory, QString* why = nullptr);

// Appends `bytes` to the journal at `path`, which holds `length` bytes as
// this run knows it (more is the torn end of a write an earlier run never
// finished: cut off first), and syncs it. The file must be a regular file of
// this user, reached without a link. On failure, why in `why`, and the file
// is cut back to `length` where it can be.
struct Appended {
    bool ok = false;
    // The file's length now, as far as it is known: -1 when it may hold a
    // torn end that could not be cut off (the next write must replace it whole).
    qint64 length = -1;
};
Appended append(const QString& path, qint64 length, const QByteArray& bytes, QString* why);

// Writes `bytes` to a new file (0600) beside `path`, named as AtomicFile
// names its temporary files (".<name>.XXXXXX": a start removes those left
// over), and syncs it. Its path, or nothing (why in `why`, nothing left).
std::optional<QString> writeBeside(const QString& path, const QByteArray& bytes, QString* why);
// The same with the bytes of each piece, one after another.
std::optional<QString> writeBeside(const QString& path, const QList<QByteArray>& pieces, QString* why);
// Renames `from` over `to` and syncs the folder that holds them; why in
// `why` when either fails. Removes `from` when it cannot be renamed.
enum class Replaced { no, unsynced, yes };
Replaced replace(const QString& from, const QString& to, QString* why);

// A value of bytes as its file holds it (see PendingValues.h): the header
// naming each piece's type and length, to be followed by their bytes.
struct PieceNamed {
    QString type;
    qint64 bytes = 0;
};
QByteArray piecesHeader(const QList<PieceNamed>& pieces);
// Whether a value file begins as one of bytes does.
bool holdsPieces(QByteArrayView start);
// The pieces a value of bytes names and where their bytes begin, from the
// file's first bytes (its header at least) and its length: nothing when the
// header is cut short or spoilt, or the pieces do not come to `fileBytes`
// exactly.
struct Header {
    QList<PieceNamed> pieces;
    qsizetype length = 0;
};
std::optional<Header> piecesOf(QByteArrayView file, qint64 fileBytes);
// Whether the value file is whole: a value of bytes whose length is the one
// its header gives, or a text (judged when read).
bool isWhole(const Platform::OpenFolder& folder, const QString& name);

// Holds `bytes` of the values read at once under `budget` for its life:
// waits while others hold too much; a value larger than the budget waits
// until it is read alone.
class ReadBudget {
public:
    ReadBudget(qint64 bytes, qint64 budget);
    ~ReadBudget();
    ReadBudget(const ReadBudget&) = delete;
    ReadBudget& operator=(const ReadBudget&) = delete;

private:
    qint64 m_bytes;
};

}  // namespace StiktoApp::PendingPinsFiles
