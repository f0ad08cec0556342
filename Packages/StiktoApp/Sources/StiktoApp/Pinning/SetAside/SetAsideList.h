#pragma once
// The pins the journal of pending pins set aside (PendingPins::setAside):
// pending-pins.set-aside.json in the board folder, kept until the person
// pins each again or lets it go. Each entry is the journal's entry as it was
// ({"id", "kind", "value" or "valueFile", "begun"}) with why it was set aside
// ("setAside"), how many times in a row for that reason when more than once
// ("times"), and whether the person has answered the notice that told of it
// ("told"). Telling is kept on disk: a start ended before the person
// answered leaves it to the next start that gets that far.
//
// The list goes through the board's file guard as every file of the folder
// does: a list that cannot be used (damaged, too large, a newer version, not
// a file of this user) is moved aside, never overwritten, and the guard tells
// the person, with how many pins it held and how to get them back
// (keptAsideNote); its value files stay (PendingPinsFiles::namedAside reads
// the copy). While it cannot even be moved aside nothing is written in its
// place. A readable list of this user's behind a symbolic link (as a dotfile
// tool makes) is read: the link is kept aside as it is and its pins listed.
// Entries this build cannot read, and keys it does not know, are kept as they
// are through every change. Each change reads the list and writes it whole,
// atomically and synced.
//
// Main thread only.
#include "StiktoApp/Pinning/Journal/PendingPinItem.h"
#include "StiktoApp/Pinning/Journal/PendingPinsFiles.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace StiktoApp {

class BoardFileGuard;

class SetAsideList {
public:
    static constexpr int version = 1;

    using Entry = PinAsideItem;
    static inline const QString& fileName = PendingPinsFiles::setAsideListName;

    SetAsideList(QString boardDirectory, std::shared_ptr<BoardFileGuard> guard);

    QString path() const;

    // The entries this build can read, in order: none when there is no list;
    // nothing when it cannot be used (then it is set aside, or left as it is
    // when it cannot be), or when the folder is not this copy's.
    std::optional<QList<Entry>> read();

    // A journal entry set aside for the reason: an id the list holds already
    // is replaced, and the person is told again.
    bool add(const QList<QJsonObject>& journalEntries, PinSetAsideReason reason, QString* why = nullptr);
    bool markTold(const QList<QUuid>& ids, QString* why = nullptr);
    // Answers in `removed` the ids the list held: only their value files may go.
    bool remove(const QList<QUuid>& ids, QString* why = nullptr, QList<QUuid>* removed = nullptr);

    // What the person is told of a list kept aside as `keptAs` in the board
    // folder, beside that it was: how many pins it held as far as the copy
    // can be read, where their content is, and how to get them back. Empty
    // when the copy holds no pin.
    static QString keptAsideNote(const QString& boardDirectory, const QString& keptAs);

    // The words the list gives each reason, and back (an unknown one counts
    // as the first: Stikto ended while pinning it).
    static QString reasonName(PinSetAsideReason reason);
    static PinSetAsideReason reasonNamed(const QString& name);

private:
    // The list's entries as written; nothing when it cannot be used.
    std::optional<QJsonArray> readPins();
    // The entries of a list of this version in the bytes; nothing when they hold none.
    static std::optional<QJsonArray> pinsIn(const QByteArray& data);
    // A readable list of this user's behind a symbolic link: the link moved
    // aside as it is, its entries written to a list of the folder's own.
    std::optional<QJsonArray> fromLink();
    // Reads the list, lets `edit` change its entries and writes it whole.
    bool change(const std::function<void(QJsonArray& pins)>& edit, QString* why);

    QString m_directory;
    std::shared_ptr<BoardFileGuard> m_guard;
};

}  // namespace StiktoApp
