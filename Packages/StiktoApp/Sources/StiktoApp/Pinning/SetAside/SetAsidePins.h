#pragma once
// The pins set aside (PendingPins' set-aside list) as the person sees them,
// as a browser offers the tabs it did not restore after crashes: a row each,
// what the notice of a start says of those the person has not been told of,
// and the person's decisions, pin again or let go. The list is read anew at
// each refresh; items the journal holds (being pinned again) are not listed.
//
// Pin again goes through the pin intake as the person's pins do, so that it
// is kept before it is pinned, and an item leaves the list only once pinned
// or let go. Reopening closed stickers never brings these back: they may be
// what ended Stikto, so only the person's own "pin again" does.
//
// Main thread only.
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "StiktoApp/Pinning/Queue/PinIntake.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace StiktoApp {

class SetAsidePins {
public:
    struct Row {
        QUuid id;
        PendingPins::Item::Kind kind = PendingPins::Item::Kind::text;
        // What the person knows it by: a note's first words, a file's path, a link.
        QString excerpt;
        PendingPins::SetAsideReason reason = PendingPins::SetAsideReason::pinningEndedTheProgram;
        // How many times in a row it was set aside for that reason.
        int times = 1;
        // Whether its content is there to be pinned again or saved: not one
        // set aside for its value file while that file is still not to be read.
        bool readable = true;
        bool isReadable() const { return readable; }
        // Whether pinning it may end Stikto again: never pinned without asking.
        bool mayEndStikto() const { return reason == PendingPins::SetAsideReason::pinningEndedTheProgram; }
        friend bool operator==(const Row&, const Row&) = default;
    };

    // What a start tells of the pins set aside that the person has not been
    // told of yet.
    struct Notice {
        QList<QUuid> ids;
        // Set aside because Stikto crashed while pinning them, or because
        // their content can no longer be read.
        int ended = 0;
        int unread = 0;
        // Of those it crashed on, how many it had set aside before (pinned
        // again, and it happened again).
        int again = 0;
        // Set aside because their picture cannot be decoded (its bytes kept whole).
        int undecodable = 0;
        // The ids of each: those it crashed on may be pinned again from the
        // notice, the others let go from it; all whose bytes are kept (not
        // those that can no longer be read) saved.
        QList<QUuid> endedIds = {};
        QList<QUuid> unreadIds = {};
        QList<QUuid> undecodableIds = {};
        QString text() const;
    };

    // The most characters of an excerpt, and of a value file read for one.
    static constexpr qsizetype excerptChars = 80;
    static constexpr qint64 excerptReadBytes = 1024;

    explicit SetAsidePins(PinIntake& intake);

    // Reads the list again; onChanged when its rows changed.
    void refresh();
    const QList<Row>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // The pins listed that the person has not been told of, but those left
    // out; nothing when there are none.
    std::optional<Notice> notice(const QSet<QUuid>& leftOut = {}) const;
    // The notice was shown: kept on disk, so that no later start tells it again.
    void told(const Notice& notice);

    // The person's decisions; each refreshes the rows. Pin again answers why
    // nothing was kept, when so (the pins stay in the list); it leaves out
    // those whose content can no longer be read, which would only be set
    // aside again.
    std::optional<PinIntake::NotKept> pinAgain(const QList<QUuid>& ids);
    bool discard(const QList<QUuid>& ids);

    std::function<void()> onChanged;

    // The words a row shows for the item.
    static QString excerpt(const PendingPins::Item& item);
    // The item listed under the id, as the list holds it; nothing when gone.
    std::optional<PendingPins::Item> item(const QUuid& id) const;
    // The ids still listed, in the order given.
    QList<QUuid> listed(const QList<QUuid>& ids) const;

private:
    PinIntake& m_intake;
    QList<Row> m_rows;
    QList<PendingPins::Item> m_items;
    QList<QUuid> m_untold;
};

}  // namespace StiktoApp
