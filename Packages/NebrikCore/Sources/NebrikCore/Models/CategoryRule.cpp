#include "NebrikCore/Models/CategoryRule.h"

#include "Platform/Json/JsonCodec.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <algorithm>

namespace NebrikCore {

// Qt's hashes of plain values, otherwise hidden by our own qHash overloads.
using ::qHash;

namespace Json = Platform::Json;

const CategoryRule& CategoryRule::matchAll()
{
    static const CategoryRule rule{Combinator::all, {}};
    return rule;
}

CategoryRule CategoryRule::migratingLegacyTypePredicates() const
{
    using P = CategoryPredicate;
    const auto isLegacy = [](const P& p) { return p.is<P::Kind>() || p.is<P::Subkind>(); };
    if (std::none_of(predicates.begin(), predicates.end(), isLegacy))
        return *this;

    if (combinator == Combinator::all) {
        CategoryRule result{Combinator::all, {}};
        for (const P& p : predicates) {
            if (const auto* k = p.as<P::Kind>())
                result.predicates << P::type(k->kinds, {});
            else if (const auto* s = p.as<P::Subkind>())
                result.predicates << P::type({}, s->subkinds);
            else
                result.predicates << p;
        }
        return result;
    }

    // Under "any" the older predicates merge into one type predicate. A value is
    // appended when the list did not hold it before this predicate was reached,
    // so a value repeated within one predicate is kept twice.
    QList<ClipKind> kinds;
    QList<ClipSubkind> subkinds;
    for (const P& p : predicates) {
        if (const auto* k = p.as<P::Kind>()) {
            const QList<ClipKind> before = kinds;
            for (ClipKind kind : k->kinds)
                if (!before.contains(kind))
                    kinds << kind;
        } else if (const auto* s = p.as<P::Subkind>()) {
            const QList<ClipSubkind> before = subkinds;
            for (ClipSubkind subkind : s->subkinds)
                if (!before.contains(subkind))
                    subkinds << subkind;
        }
    }
    QList<P> result;
    bool emitted = false;
    for (const P& p : predicates) {
        if (isLegacy(p)) {
            if (!emitted)
                result << P::type(kinds, subkinds);
            emitted = true;
        } else {
            result << p;
        }
    }
    const Combinator merged = result.size() > 1 ? Combinator::any : Combinator::all;
    return CategoryRule{merged, result};
}

QJsonObject CategoryRule::toJson() const
{
    QJsonArray list;
    for (const CategoryPredicate& p : predicates)
        list.append(p.toJson());
    return QJsonObject{{QStringLiteral("combinator"), toRaw(combinator)}, {QStringLiteral("predicates"), list}};
}

CategoryRule CategoryRule::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    CategoryRule rule{Json::caseFromRaw<Combinator>(reader.string(u"combinator"), "Combinator"), {}};
    for (const QJsonValue& element : reader.array(u"predicates"))
        rule.predicates << CategoryPredicate::fromJson(element);
    return rule;
}

size_t qHash(const CategoryRule& rule, size_t seed)
{
    seed = qHash(int(rule.combinator), seed);
    for (const CategoryPredicate& p : rule.predicates)
        seed = qHash(p, seed);
    return seed;
}

}  // namespace NebrikCore
