#include "NebrikCore/Models/FilterCategory.h"

#include "Platform/Json/JsonCodec.h"
#include "Platform/Text/UnicodeText.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QUuid>

namespace NebrikCore {

// Qt's hashes of plain values, otherwise hidden by our own qHash overloads.
using ::qHash;

namespace Json = Platform::Json;

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a == b || Platform::UnicodeText::canonicallyEqual(a, b);
}

FilterCategory builtin(const QString& id, const char* name, const char* symbol, bool hidden,
                       QList<CategoryPredicate> predicates)
{
    return FilterCategory{id,
                          QString::fromUtf8(name),
                          QString::fromUtf8(symbol),
                          std::nullopt,
                          true,
                          hidden,
                          CategoryKind::smart,
                          CategoryRule{CategoryRule::Combinator::all, std::move(predicates)}};
}

}  // namespace

const QList<FilterCategory>& FilterCategory::builtinDefaults()
{
    using P = CategoryPredicate;
    using K = ClipKind;
    using S = ClipSubkind;
    static const QList<FilterCategory> categories = {
        builtin(BuiltinID::all, "All", "doc.on.clipboard", false, {}),
        builtin(BuiltinID::snippets, "Snippets", "star", false, {P::isSnippet()}),
        builtin(BuiltinID::today, "Today", "clock", true, {P::dateRange(DateRangeRule::today())}),
        builtin(BuiltinID::text, "Text", "text.alignleft", false,
                {P::type({K::text, K::html, K::richText, K::link}, {})}),
        builtin(BuiltinID::image, "Images", "photo", false, {P::type({K::image}, {S::imageFile})}),
        builtin(BuiltinID::file, "Files", "folder", false, {P::type({K::fileURL}, {})}),
        builtin(BuiltinID::link, "Links", "link", true, {P::type({K::link}, {S::link})}),
        builtin(BuiltinID::color, "Colors", "paintpalette", true, {P::type({K::color}, {S::color})}),
        builtin(BuiltinID::other, "Other", "circle.grid.2x2", true, {P::type({K::other}, {})}),
    };
    return categories;
}

std::optional<FilterCategory> FilterCategory::builtinDefault(const QString& id)
{
    for (const FilterCategory& category : builtinDefaults())
        if (sameText(category.id, id))
            return category;
    return std::nullopt;
}

FilterCategory FilterCategory::newCustom(const QString& name, const QString& symbol, const std::optional<QString>& tint,
                                         const CategoryRule& rule)
{
    return FilterCategory{
        Json::uuidText(QUuid::createUuid()), name, symbol, tint, false, false, CategoryKind::smart, rule};
}

FilterCategory FilterCategory::newManual(const QString& name, const QString& symbol, const std::optional<QString>& tint)
{
    const QString id = Json::uuidText(QUuid::createUuid());
    return FilterCategory{id,
                          name,
                          symbol,
                          tint,
                          false,
                          false,
                          CategoryKind::manual,
                          CategoryRule{CategoryRule::Combinator::all, {CategoryPredicate::manualCategory(id)}}};
}

bool FilterCategory::canHide() const
{
    return !sameText(id, BuiltinID::all);
}

bool FilterCategory::canDelete() const
{
    return !sameText(id, BuiltinID::all) && !sameText(id, BuiltinID::snippets);
}

bool FilterCategory::canEditRule() const
{
    return canDelete() && kind == CategoryKind::smart;
}

bool FilterCategory::usesManualSnippetOrder() const
{
    return sameText(id, BuiltinID::snippets);
}

bool operator==(const FilterCategory& a, const FilterCategory& b)
{
    const bool tintsEqual = a.tint.has_value() == b.tint.has_value() && (!a.tint || sameText(*a.tint, *b.tint));
    return sameText(a.id, b.id) && sameText(a.name, b.name) && sameText(a.symbol, b.symbol) && tintsEqual &&
           a.isBuiltin == b.isBuiltin && a.isHidden == b.isHidden && a.kind == b.kind && a.rule == b.rule;
}

QJsonObject FilterCategory::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("isBuiltin"), isBuiltin},
        {QStringLiteral("isHidden"), isHidden},
        {QStringLiteral("kind"), toRaw(kind)},
        {QStringLiteral("rule"), rule.toJson()},
    };
    Json::putOptional(object, QStringLiteral("tint"), tint);
    return object;
}

FilterCategory FilterCategory::fromJson(const QJsonValue& value)
{
    const Json::Reader reader(value);
    FilterCategory category;
    category.id = reader.string(u"id");
    category.name = reader.string(u"name");
    category.symbol = reader.string(u"symbol");
    category.tint = reader.optionalString(u"tint");
    category.isBuiltin = reader.boolean(u"isBuiltin");
    category.isHidden = reader.optionalBoolean(u"isHidden").value_or(false);
    if (const auto raw = reader.optionalString(u"kind"))
        category.kind = Json::caseFromRaw<CategoryKind>(*raw, "CategoryKind");
    category.rule = CategoryRule::fromJson(reader.nested(u"rule"));
    return category;
}

QByteArray FilterCategory::encodeList(const QList<FilterCategory>& categories)
{
    return Json::encodeArray(categories);
}

QList<FilterCategory> FilterCategory::decodeList(const QByteArray& data)
{
    return Json::decodeArray<FilterCategory>(data);
}

size_t qHash(const FilterCategory& category, size_t seed)
{
    using Platform::UnicodeText::nfc;
    seed = qHashMulti(seed, nfc(category.id), nfc(category.name), nfc(category.symbol), category.isBuiltin,
                      category.isHidden, int(category.kind));
    seed = category.tint ? qHash(nfc(*category.tint), seed) : qHash(-1, seed);
    return qHash(category.rule, seed);
}

}  // namespace NebrikCore
