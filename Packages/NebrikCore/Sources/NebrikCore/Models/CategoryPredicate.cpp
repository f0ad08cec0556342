#include "NebrikCore/Models/CategoryPredicate.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace NebrikCore {

// Qt's hashes of plain values, otherwise hidden by our own qHash overloads.
using ::qHash;

namespace Json = Platform::Json;

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a == b || Platform::UnicodeText::canonicallyEqual(a, b);
}

bool sameOptionalText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || sameText(*a, *b);
}

// Hashes agree with canonical equality: equivalent texts hash alike.
size_t textHash(const QString& text, size_t seed)
{
    return qHash(Platform::UnicodeText::nfc(text), seed);
}

size_t optionalTextHash(const std::optional<QString>& text, size_t seed)
{
    return text ? textHash(*text, seed ^ 0x9e3779b9u) : qHash(-1, seed);
}

// A list of ClipKind or ClipSubkind cases as an array of their raw values.
template <typename E>
QList<E> casesFromJson(const QJsonValue& value, const char* typeName)
{
    QList<E> cases;
    for (const QJsonValue& element : Json::toArray(value))
        cases << Json::caseFromRaw<E>(Json::toString(element), typeName);
    return cases;
}

template <typename E>
QJsonArray casesToJson(const QList<E>& cases)
{
    QJsonArray array;
    for (E value : cases)
        array.append(toRaw(value));
    return array;
}

// The payload object of a case with one unlabelled value.
QJsonObject single(const QJsonValue& value)
{
    return QJsonObject{{QStringLiteral("_0"), value}};
}

}  // namespace

// --- AppRef ------------------------------------------------------------------

QString AppRef::id() const
{
    if (bundleID)
        return *bundleID;
    if (name)
        return *name;
    return QString();
}

QString AppRef::displayName() const
{
    if (name)
        return *name;
    if (bundleID)
        return *bundleID;
    return QStringLiteral("Unknown app");
}

bool operator==(const AppRef& a, const AppRef& b)
{
    return sameOptionalText(a.bundleID, b.bundleID) && sameOptionalText(a.name, b.name);
}

QJsonObject AppRef::toJson() const
{
    QJsonObject object;
    Json::putOptional(object, QStringLiteral("bundleID"), bundleID);
    Json::putOptional(object, QStringLiteral("name"), name);
    return object;
}

AppRef AppRef::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    return AppRef{reader.optionalString(u"bundleID"), reader.optionalString(u"name")};
}

size_t qHash(const AppRef& ref, size_t seed)
{
    return optionalTextHash(ref.name, optionalTextHash(ref.bundleID, seed));
}

// --- DateRangeRule -----------------------------------------------------------

QJsonObject DateRangeRule::toJson() const
{
    if (std::holds_alternative<Today>(value))
        return Json::encodeOneKey(QStringLiteral("today"));
    if (const auto* last = std::get_if<LastDays>(&value))
        return Json::encodeOneKey(QStringLiteral("lastDays"), single(QJsonValue(last->days)));
    return Json::encodeOneKey(QStringLiteral("olderThanDays"), single(QJsonValue(std::get<OlderThanDays>(value).days)));
}

DateRangeRule DateRangeRule::fromJson(const QJsonValue& json)
{
    const Json::OneKey one = Json::decodeOneKey(json, {u"today", u"lastDays", u"olderThanDays"});
    if (one.caseName == QLatin1String("today"))
        return today();
    const Json::Reader payload(one.payload);
    if (one.caseName == QLatin1String("lastDays"))
        return lastDays(payload.integer(u"_0"));
    return olderThanDays(payload.integer(u"_0"));
}

size_t qHash(const DateRangeRule& range, size_t seed)
{
    seed = qHash(range.value.index(), seed);
    if (const auto* last = std::get_if<DateRangeRule::LastDays>(&range.value))
        return qHash(last->days, seed);
    if (const auto* older = std::get_if<DateRangeRule::OlderThanDays>(&range.value))
        return qHash(older->days, seed);
    return seed;
}

// --- CategoryPredicate -------------------------------------------------------

bool operator==(const CategoryPredicate::TextContains& a, const CategoryPredicate::TextContains& b)
{
    return sameText(a.text, b.text);
}

bool operator==(const CategoryPredicate::ManualCategory& a, const CategoryPredicate::ManualCategory& b)
{
    return sameText(a.categoryID, b.categoryID);
}

QJsonObject CategoryPredicate::toJson() const
{
    struct Encoder {
        QJsonObject operator()(const Kind& c) const
        {
            return Json::encodeOneKey(QStringLiteral("kind"), single(casesToJson(c.kinds)));
        }
        QJsonObject operator()(const Subkind& c) const
        {
            return Json::encodeOneKey(QStringLiteral("subkind"), single(casesToJson(c.subkinds)));
        }
        QJsonObject operator()(const Type& c) const
        {
            return Json::encodeOneKey(QStringLiteral("type"),
                                      QJsonObject{{QStringLiteral("kinds"), casesToJson(c.kinds)},
                                                  {QStringLiteral("subkinds"), casesToJson(c.subkinds)}});
        }
        QJsonObject operator()(const App& c) const
        {
            QJsonArray apps;
            for (const AppRef& ref : c.apps)
                apps.append(ref.toJson());
            return Json::encodeOneKey(QStringLiteral("app"), single(apps));
        }
        QJsonObject operator()(const DateRange& c) const
        {
            return Json::encodeOneKey(QStringLiteral("dateRange"), single(c.range.toJson()));
        }
        QJsonObject operator()(const TextContains& c) const
        {
            return Json::encodeOneKey(QStringLiteral("textContains"), single(c.text));
        }
        QJsonObject operator()(const IsSnippet&) const { return Json::encodeOneKey(QStringLiteral("isSnippet")); }
        QJsonObject operator()(const SizeAtLeastKB& c) const
        {
            return Json::encodeOneKey(QStringLiteral("sizeAtLeastKB"), single(QJsonValue(c.kilobytes)));
        }
        QJsonObject operator()(const ManualCategory& c) const
        {
            return Json::encodeOneKey(QStringLiteral("manualCategory"), single(c.categoryID));
        }
    };
    return std::visit(Encoder{}, value);
}

CategoryPredicate CategoryPredicate::fromJson(const QJsonValue& json)
{
    const Json::OneKey one =
        Json::decodeOneKey(json, {u"kind", u"subkind", u"type", u"app", u"dateRange", u"textContains", u"isSnippet",
                                  u"sizeAtLeastKB", u"manualCategory"});
    const QString& name = one.caseName;
    if (name == QLatin1String("isSnippet"))
        return isSnippet();  // any payload object will do
    const Json::Reader payload(one.payload);
    if (name == QLatin1String("kind"))
        return kind(casesFromJson<ClipKind>(payload.array(u"_0"), "ClipKind"));
    if (name == QLatin1String("subkind"))
        return subkind(casesFromJson<ClipSubkind>(payload.array(u"_0"), "ClipSubkind"));
    if (name == QLatin1String("type")) {
        QList<ClipKind> kinds = casesFromJson<ClipKind>(payload.array(u"kinds"), "ClipKind");
        return type(std::move(kinds), casesFromJson<ClipSubkind>(payload.array(u"subkinds"), "ClipSubkind"));
    }
    if (name == QLatin1String("app")) {
        QList<AppRef> apps;
        for (const QJsonValue& element : payload.array(u"_0"))
            apps << AppRef::fromJson(element);
        return app(std::move(apps));
    }
    if (name == QLatin1String("dateRange"))
        return dateRange(DateRangeRule::fromJson(payload.nested(u"_0")));
    if (name == QLatin1String("textContains"))
        return textContains(payload.string(u"_0"));
    if (name == QLatin1String("sizeAtLeastKB"))
        return sizeAtLeastKB(payload.integer(u"_0"));
    return manualCategory(payload.string(u"_0"));
}

size_t qHash(const CategoryPredicate& predicate, size_t seed)
{
    using P = CategoryPredicate;
    seed = qHash(predicate.value.index(), seed);
    struct Hasher {
        size_t seed;
        size_t operator()(const P::Kind& c) const
        {
            size_t h = seed;
            for (ClipKind k : c.kinds)
                h = qHash(int(k), h);
            return h;
        }
        size_t operator()(const P::Subkind& c) const
        {
            size_t h = seed;
            for (ClipSubkind s : c.subkinds)
                h = qHash(int(s), h);
            return h;
        }
        size_t operator()(const P::Type& c) const
        {
            size_t h = (*this)(P::Kind{c.kinds});
            h = qHash(-1, h);  // keeps [a],[] apart from [],[a]
            for (ClipSubkind s : c.subkinds)
                h = qHash(int(s), h);
            return h;
        }
        size_t operator()(const P::App& c) const
        {
            size_t h = seed;
            for (const AppRef& ref : c.apps)
                h = qHash(ref, h);
            return h;
        }
        size_t operator()(const P::DateRange& c) const { return qHash(c.range, seed); }
        size_t operator()(const P::TextContains& c) const { return textHash(c.text, seed); }
        size_t operator()(const P::IsSnippet&) const { return seed; }
        size_t operator()(const P::SizeAtLeastKB& c) const { return qHash(c.kilobytes, seed); }
        size_t operator()(const P::ManualCategory& c) const { return textHash(c.categoryID, seed); }
    };
    return std::visit(Hasher{seed}, predicate.value);
}

}  // namespace NebrikCore
