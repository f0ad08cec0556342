#pragma once
// What the journal of pending pins (PendingPins) holds of each pin, and what
// its set-aside list (SetAsideList) holds of each pin set aside.
#include <QByteArray>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace StiktoApp {

struct PendingPinItem {
    // An offer is what a drop or the clipboard held, its types and bytes
    // (a picture's among them) as PinIntake writes them; a record, a
    // history entry pinned again, as the history writes it (its picture
    // or long text named as an asset of the board folder).
    enum class Kind { url, file, text, offer, record };
    QUuid id;
    Kind kind = Kind::url;
    // The URL as given, the file's absolute path, the text, the offer, or
    // the record's JSON.
    QString value;
    // An earlier run's long value, not read yet: the file it is read from
    // (PendingValues::read()); the value is then empty.
    QString valueFile;
    // A value of bytes (an offer's types with their bytes), kept as it is
    // in a value file of its own however short; the value is then empty.
    struct Piece {
        QString type;
        QByteArray bytes;
        friend bool operator==(const Piece&, const Piece&) = default;
    };
    QList<Piece> pieces = {};
    // A file item's file as it was when accepted: its size in bytes and its
    // modification time in milliseconds since the epoch. None for a folder,
    // a file that was not there or whose stat did not answer, and an older
    // build's items.
    struct Stamp {
        qint64 size = 0;
        qint64 modified = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    std::optional<Stamp> stamp = {};
    friend bool operator==(const PendingPinItem&, const PendingPinItem&) = default;

    // The stamp of the regular file at the path (links followed); nothing for
    // anything else. It stats the path on the calling thread: a worker's.
    static std::optional<Stamp> stampOf(const QString& path);
    // stampOf() of each path, looked at off the calling thread (FileLooks):
    // nothing for one whose stat does not answer within the bound.
    static QList<std::optional<Stamp>> stampsOf(const QStringList& paths);

    // The name each kind is written under in the journal, and back.
    static QLatin1StringView kindName(Kind kind);
    static std::optional<Kind> kindNamed(QStringView name);
};

// Why a pin that gave nothing waits in the journal instead of leaving. A
// file item keeps its file's size and modification time as they were when it
// was accepted (PendingPinItem::stamp): a later start that finds another
// file at that path (either differs) does not pin it in the accepted one's
// place.
enum class PinWait {
    // An earlier run's file item whose file is not there now.
    fileAway,
    // An earlier run's file item whose file is not the one accepted.
    fileChanged,
    // Its resolve did not return within the pin queue's bound.
    stalled,
    // Its value file cannot be read now (ValueBlocked).
    valueBlocked,
};

// What keeps an earlier run's value file from being read now, though what it
// holds may be whole behind it (a values folder linked elsewhere, a file of
// another user's or one that may not be read): its pin waits, never set aside
// as lost, and nothing is read or deleted through it.
struct ValueBlocked {
    enum class Cause : std::uint8_t { link, otherOwner, notPermitted };
    Cause cause = Cause::link;
    // What stands in the way: the values folder or the value file.
    QString path;
    friend bool operator==(const ValueBlocked&, const ValueBlocked&) = default;

    // In the person's words: "… is a symbolic link".
    QString text() const;
};

struct PinWaiting {
    PendingPinItem item;
    PinWait why = PinWait::fileAway;
    // For valueBlocked: what stands in the way.
    std::optional<ValueBlocked> blocked = {};
};

enum class PinSetAsideReason {
    // Stikto ended while pinning it: a crash with it alone in flight, or
    // three starts in a row that ended early (PinsInFlight).
    pinningEndedTheProgram,
    // Its value file is missing, spoilt or cut short: what it held is gone.
    // One that cannot be read now only waits (PinWait::valueBlocked).
    valueUnreadable,
    // Its bytes are whole as received, but no decoder reads its picture.
    pictureUndecodable,
};

// An item of the set-aside list, why it is there, and whether the person
// has been told of it.
struct PinAsideItem {
    PendingPinItem item;
    PinSetAsideReason reason = PinSetAsideReason::pinningEndedTheProgram;
    bool told = false;
    // How many times in a row it was set aside for this reason.
    int times = 1;
    friend bool operator==(const PinAsideItem&, const PinAsideItem&) = default;
};

}  // namespace StiktoApp
