#pragma once
// A named filter over the clip history: a smart category selects clips by its
// rule, a manual one holds the clips filed in it by hand. Nine built-in
// categories have fixed ids. The list is stored as one JSON array of objects.
#include "NebrikCore/Models/CategoryRule.h"
#include "NebrikCore/RawEnum.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikCore {

enum class CategoryKind : std::uint8_t { smart, manual };
RawTexts<u"smart", u"manual"> rawValues(CategoryKind);

struct FilterCategory {
    // The ids of the built-in categories.
    struct BuiltinID {
        static inline const QString all = QStringLiteral("all");
        static inline const QString snippets = QStringLiteral("snippets");
        static inline const QString today = QStringLiteral("today");
        static inline const QString text = QStringLiteral("text");
        static inline const QString image = QStringLiteral("image");
        static inline const QString file = QStringLiteral("file");
        static inline const QString link = QStringLiteral("link");
        static inline const QString color = QStringLiteral("color");
        static inline const QString other = QStringLiteral("other");
    };
    static inline const QString defaultCustomSymbol = QStringLiteral("line.3.horizontal.decrease.circle");
    static inline const QString defaultManualSymbol = QStringLiteral("folder");

    QString id;
    QString name;
    QString symbol;
    std::optional<QString> tint;
    bool isBuiltin = false;
    bool isHidden = false;
    CategoryKind kind = CategoryKind::smart;
    CategoryRule rule;

    // A new smart category of the user with a fresh upper-case UUID as id.
    static FilterCategory newCustom(const QString& name, const QString& symbol, const std::optional<QString>& tint,
                                    const CategoryRule& rule);
    // A new manual category whose rule names its own id.
    static FilterCategory newManual(const QString& name, const QString& symbol, const std::optional<QString>& tint);

    // The nine built-ins in their fixed order.
    static const QList<FilterCategory>& builtinDefaults();
    static std::optional<FilterCategory> builtinDefault(const QString& id);

    bool canHide() const;
    bool canDelete() const;
    bool canEditRule() const;
    bool isManual() const { return kind == CategoryKind::manual; }
    // "snippets" lists its clips in the user's manual snippet order.
    bool usesManualSnippetOrder() const;

    // Texts compare canonically.
    friend bool operator==(const FilterCategory& a, const FilterCategory& b);

    QJsonObject toJson() const;
    static FilterCategory fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError

    // A whole list as compact JSON text, and back; one bad element fails the list.
    static QByteArray encodeList(const QList<FilterCategory>& categories);
    static QList<FilterCategory> decodeList(const QByteArray& data);  // throws Platform::Json::DecodingError
};

size_t qHash(const FilterCategory& category, size_t seed = 0);

}  // namespace NebrikCore
