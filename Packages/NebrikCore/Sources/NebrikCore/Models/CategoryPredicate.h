#pragma once
// One test of a smart category's rule, with the application reference and date
// range it may carry. JSON: an object with exactly one key, the case name,
// holding the case's values ({"textContains":{"_0":"abc"}}, {"isSnippet":{}}).
// Texts compare canonically: "é" equals "e" + U+0301.
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/ClipSubkind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace NebrikCore {

// An application named by bundle identifier, display name or both.
struct AppRef {
    std::optional<QString> bundleID;
    std::optional<QString> name;

    // The bundle identifier when present, else the name when present, else "".
    QString id() const;
    // The name when present, else the bundle identifier when present, else "Unknown app".
    QString displayName() const;

    friend bool operator==(const AppRef& a, const AppRef& b);

    QJsonObject toJson() const;
    static AppRef fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

// When a clip was created, relative to now; a day is 86400 seconds.
struct DateRangeRule {
    struct Today {
        friend bool operator==(const Today&, const Today&) = default;
    };
    struct LastDays {
        qint64 days = 0;
        friend bool operator==(const LastDays&, const LastDays&) = default;
    };
    struct OlderThanDays {
        qint64 days = 0;
        friend bool operator==(const OlderThanDays&, const OlderThanDays&) = default;
    };
    std::variant<Today, LastDays, OlderThanDays> value;

    static DateRangeRule today() { return {Today{}}; }
    static DateRangeRule lastDays(qint64 days) { return {LastDays{days}}; }
    static DateRangeRule olderThanDays(qint64 days) { return {OlderThanDays{days}}; }

    friend bool operator==(const DateRangeRule&, const DateRangeRule&) = default;

    QJsonObject toJson() const;
    static DateRangeRule fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

struct CategoryPredicate {
    // Older form of Type: the clip's kind is in the list.
    struct Kind {
        QList<ClipKind> kinds;
        friend bool operator==(const Kind&, const Kind&) = default;
    };
    // Older form of Type: the clip's subkind is in the list.
    struct Subkind {
        QList<ClipSubkind> subkinds;
        friend bool operator==(const Subkind&, const Subkind&) = default;
    };
    // The clip's kind is in kinds or its subkind is in subkinds.
    struct Type {
        QList<ClipKind> kinds;
        QList<ClipSubkind> subkinds;
        friend bool operator==(const Type&, const Type&) = default;
    };
    struct App {
        QList<AppRef> apps;
        friend bool operator==(const App&, const App&) = default;
    };
    struct DateRange {
        DateRangeRule range;
        friend bool operator==(const DateRange&, const DateRange&) = default;
    };
    struct TextContains {
        QString text;  // as stored, not trimmed
        friend bool operator==(const TextContains& a, const TextContains& b);
    };
    struct IsSnippet {
        friend bool operator==(const IsSnippet&, const IsSnippet&) = default;
    };
    // At least this many units of 1024 bytes.
    struct SizeAtLeastKB {
        qint64 kilobytes = 0;
        friend bool operator==(const SizeAtLeastKB&, const SizeAtLeastKB&) = default;
    };
    // Filed by hand in the manual category with this id.
    struct ManualCategory {
        QString categoryID;
        friend bool operator==(const ManualCategory& a, const ManualCategory& b);
    };

    std::variant<Kind, Subkind, Type, App, DateRange, TextContains, IsSnippet, SizeAtLeastKB, ManualCategory> value;

    static CategoryPredicate kind(QList<ClipKind> kinds) { return {Kind{std::move(kinds)}}; }
    static CategoryPredicate subkind(QList<ClipSubkind> subkinds) { return {Subkind{std::move(subkinds)}}; }
    static CategoryPredicate type(QList<ClipKind> kinds, QList<ClipSubkind> subkinds)
    {
        return {Type{std::move(kinds), std::move(subkinds)}};
    }
    static CategoryPredicate app(QList<AppRef> apps) { return {App{std::move(apps)}}; }
    static CategoryPredicate dateRange(DateRangeRule range) { return {DateRange{std::move(range)}}; }
    static CategoryPredicate textContains(QString text) { return {TextContains{std::move(text)}}; }
    static CategoryPredicate isSnippet() { return {IsSnippet{}}; }
    static CategoryPredicate sizeAtLeastKB(qint64 kilobytes) { return {SizeAtLeastKB{kilobytes}}; }
    static CategoryPredicate manualCategory(QString id) { return {ManualCategory{std::move(id)}}; }

    template <typename Case>
    bool is() const
    {
        return std::holds_alternative<Case>(value);
    }
    template <typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const CategoryPredicate&, const CategoryPredicate&) = default;

    QJsonObject toJson() const;
    static CategoryPredicate fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

size_t qHash(const AppRef& ref, size_t seed = 0);
size_t qHash(const DateRangeRule& range, size_t seed = 0);
size_t qHash(const CategoryPredicate& predicate, size_t seed = 0);

}  // namespace NebrikCore
