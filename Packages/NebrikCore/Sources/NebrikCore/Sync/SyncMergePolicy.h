#pragma once
// Merges the local and a remote replica's version of one clip's sync record,
// group by group: each field group goes to the side with the later group clock
// (the snapshot's updatedAt where the clock is unset), and on equal clocks to
// the side whose originDevice + syncUUID sorts first, so both replicas pick the
// same side. Texts are equal when canonically equivalent, and "sorts first"
// is the order of Unicode code points of the NFC forms (not QString's order of
// UTF-16 units, which puts U+10000 and above before U+E000..U+FFFF and would
// break ties differently from replicas on other systems).
//
// Pure functions; any thread.
#include "NebrikCore/Models/SyncFields.h"
#include "NebrikCore/Models/SyncItemSnapshot.h"

#include <QString>
#include <QStringView>

namespace NebrikCore::SyncMergePolicy {

struct Resolution {
    SyncItemSnapshot merged;
    // The local side holds something the remote lacks: differing content or
    // metadata it kept, a recognition outcome the remote has none of, a later
    // use, or a differing deletion mark it kept.
    bool localWon = false;
    // The remote side won the content group with content that differs.
    bool remoteWonContent = false;

    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// Never fails; keeps the local syncUUID without comparing the two.
Resolution merge(const SyncItemSnapshot& local, const SyncItemSnapshot& remote);
// Whether `first` wins the group over `second`. Neither wins when both the
// clocks and the tie-break keys are equal.
bool wins(const SyncItemSnapshot& first, const SyncItemSnapshot& second, SyncFieldGroup group);
// Whether the two differ in the fields compared for the group.
bool differs(const SyncItemSnapshot& a, const SyncItemSnapshot& b, SyncFieldGroup group);
// The identifier that sorts first; the first one when neither sorts first.
QString dedupWinner(const QString& a, const QString& b);

// Code-point order of the NFC forms: negative, zero or positive.
int compareText(QStringView a, QStringView b);

}  // namespace NebrikCore::SyncMergePolicy
