#pragma once
// Searching the settings window. Each page that wants to be found contributes
// entries: a localised title, the lower-cased text searched (title, further
// texts such as a row's description, free keywords) and the target the entry
// opens. A query matches an entry when every one of its words (split at any
// Unicode white space, ideographic space included) occurs in the entry's text,
// in any order and also inside a word; case and canonically equivalent
// spellings (a letter with an accent, precomposed or combined) do not matter.
// Results keep catalogue order; an empty query finds nothing.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace NebrikShared {

struct SettingsSearchEntry {
    // Fresh for every entry built, never stored: two entries built alike differ.
    QUuid id;
    QString title;
    QString haystack;
    SettingsTarget target;

    // The title is L(titleKey); the searched text adds L of each extra key and
    // the keywords.
    static SettingsSearchEntry fromKeys(const QString& titleKey, const QStringList& extraKeys, const QString& keywords,
                                        const SettingsTarget& target);
    // The title as given, not looked up.
    static SettingsSearchEntry fromTitle(const QString& title, const QString& keywords, const SettingsTarget& target);
};

namespace SettingsSearchMatching {

// The query's words, lower-cased: split at every white-space character, empty
// pieces dropped.
QStringList tokens(const QString& query);
QList<SettingsSearchEntry> matches(const QString& query, const QList<SettingsSearchEntry>& entries);

// Where a result leads, as a person reads it: the section's title, then the
// sub-tab's, joined by " › ". Anchor and shortcut never show.
QString breadcrumb(const SettingsTarget& target);

}  // namespace SettingsSearchMatching

}  // namespace NebrikShared
