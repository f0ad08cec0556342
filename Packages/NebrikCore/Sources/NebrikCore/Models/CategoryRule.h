#pragma once
// The membership rule of a smart category: a combinator over an ordered list of
// predicates. JSON: {"combinator":"all"|"any","predicates":[...]}.
#include "NebrikCore/Models/CategoryPredicate.h"
#include "NebrikCore/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikCore {

struct CategoryRule {
    enum class Combinator : std::uint8_t { all, any };
    friend RawTexts<u"all", u"any"> rawValues(Combinator);

    Combinator combinator = Combinator::all;
    QList<CategoryPredicate> predicates;

    // Combinator all with no predicates: matches every clip.
    static const CategoryRule& matchAll();
    // True when there are no predicates, whatever the combinator.
    bool isMatchAll() const { return predicates.isEmpty(); }

    // The rule with the older kind and subkind predicates rewritten as type
    // predicates; under "any" they merge into one. Idempotent.
    CategoryRule migratingLegacyTypePredicates() const;

    friend bool operator==(const CategoryRule&, const CategoryRule&) = default;

    QJsonObject toJson() const;
    static CategoryRule fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

size_t qHash(const CategoryRule& rule, size_t seed = 0);

}  // namespace NebrikCore
