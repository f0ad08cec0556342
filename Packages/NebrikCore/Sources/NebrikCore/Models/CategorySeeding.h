#pragma once
// Turns the category list found in storage into the list used at run time:
// duplicates and retired built-ins go, stored built-ins are refreshed while
// keeping what the user changed, "all" and "snippets" always exist, and the
// rules are brought to their current form.
#include "NebrikCore/Models/FilterCategory.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace NebrikCore {

namespace CategorySeeding {

// The built-ins that injectingNewBuiltins() adds to an older list: "link", "color".
const QStringList& newerBuiltinIDs();

// The built-in defaults when nothing was stored, else the stored list
// reconciled; every rule migrated from the older kind/subkind predicates.
QList<FilterCategory> resolve(const std::optional<QList<FilterCategory>>& stored);
// Drops repeated ids and retired built-ins, merges stored built-ins with their
// canonical form and puts back "all" and "snippets" at the front when missing.
QList<FilterCategory> reconcile(const QList<FilterCategory>& stored);
// Adds the newer built-ins a list lacks, just before "other" (or at the end).
QList<FilterCategory> injectingNewBuiltins(QList<FilterCategory> categories);

}  // namespace CategorySeeding

}  // namespace NebrikCore
