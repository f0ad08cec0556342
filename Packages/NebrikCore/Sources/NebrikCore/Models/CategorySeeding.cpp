#include "NebrikCore/Models/CategorySeeding.h"

#include "Platform/Text/UnicodeText.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace NebrikCore {

namespace CategorySeeding {

namespace {

// Ids compare canonically; the sets below hold their NFC form.
QString key(const QString& id)
{
    return Platform::UnicodeText::nfc(id);
}

const QHash<QString, FilterCategory>& builtinsByID()
{
    static const QHash<QString, FilterCategory> table = [] {
        QHash<QString, FilterCategory> byID;
        for (const FilterCategory& category : FilterCategory::builtinDefaults())
            byID.insert(key(category.id), category);
        return byID;
    }();
    return table;
}

FilterCategory merging(const FilterCategory& stored, const FilterCategory& canonical)
{
    const bool isAll = canonical.id == FilterCategory::BuiltinID::all;
    const bool isSnippets = canonical.id == FilterCategory::BuiltinID::snippets;
    FilterCategory merged = canonical;
    merged.name = stored.name.isEmpty() ? canonical.name : stored.name;
    merged.symbol = stored.symbol.isEmpty() ? canonical.symbol : stored.symbol;
    merged.tint = stored.tint;
    merged.isHidden = isAll ? false : stored.isHidden;
    const bool keepsStoredRule = !isAll && !isSnippets && canonical.kind == CategoryKind::smart;
    merged.rule = keepsStoredRule ? stored.rule : canonical.rule;
    return merged;
}

}  // namespace

const QStringList& newerBuiltinIDs()
{
    static const QStringList ids = {FilterCategory::BuiltinID::link, FilterCategory::BuiltinID::color};
    return ids;
}

QList<FilterCategory> reconcile(const QList<FilterCategory>& stored)
{
    const auto& builtins = builtinsByID();
    QList<FilterCategory> result;
    QSet<QString> seen;
    for (const FilterCategory& category : stored) {
        const QString id = key(category.id);
        if (seen.contains(id))
            continue;  // the first occurrence of an id wins
        if (const auto it = builtins.constFind(id); it != builtins.constEnd()) {
            seen.insert(id);
            result << merging(category, it.value());
        } else if (!category.isBuiltin) {
            seen.insert(id);
            result << category;
        }
        // else: a built-in that no longer exists
    }
    for (const QString& id : {FilterCategory::BuiltinID::snippets, FilterCategory::BuiltinID::all}) {
        if (!seen.contains(id)) {
            result.prepend(builtins.value(id));
            seen.insert(id);
        }
    }
    return result;
}

QList<FilterCategory> resolve(const std::optional<QList<FilterCategory>>& stored)
{
    QList<FilterCategory> result = stored ? reconcile(*stored) : FilterCategory::builtinDefaults();
    for (FilterCategory& category : result)
        category.rule = category.rule.migratingLegacyTypePredicates();
    return result;
}

QList<FilterCategory> injectingNewBuiltins(QList<FilterCategory> categories)
{
    for (const QString& id : newerBuiltinIDs()) {
        const bool present =
            std::any_of(categories.begin(), categories.end(), [&](const FilterCategory& c) { return key(c.id) == id; });
        if (present)
            continue;
        const std::optional<FilterCategory> builtin = FilterCategory::builtinDefault(id);
        if (!builtin)
            continue;
        const auto other = std::find_if(categories.begin(), categories.end(), [](const FilterCategory& c) {
            return key(c.id) == FilterCategory::BuiltinID::other;
        });
        if (other != categories.end())
            categories.insert(other, *builtin);
        else
            categories.append(*builtin);
    }
    return categories;
}

}  // namespace CategorySeeding

}  // namespace NebrikCore
