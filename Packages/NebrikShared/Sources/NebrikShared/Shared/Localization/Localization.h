#pragma once
// Localised text lookup by dotted key: the current language's table, then the
// English table, then the key itself; "{appName}" becomes the product's name.
// The tables and the current language live in LocalizationManager.
#include "NebrikShared/Shared/Localization/AppLanguage.h"

#include <QList>
#include <QString>
#include <limits>
#include <type_traits>
#include <variant>

namespace NebrikShared {

// One argument of a formatted lookup. Table texts hold printf-style directives
// (%@, %d, %ld, %.1f, %1$@ ...) that are filled by our own type-checked
// formatter (LocalizedFormat); a table text never reaches printf itself.
class LocalizedArgument {
public:
    LocalizedArgument(const QString& text) : m_value(text) {}
    LocalizedArgument(const char* text) : m_value(QString::fromUtf8(text)) {}
    LocalizedArgument(int value) : m_value(qint64(value)) {}
    LocalizedArgument(long value) : m_value(qint64(value)) {}
    LocalizedArgument(long long value) : m_value(qint64(value)) {}
    LocalizedArgument(unsigned value) : m_value(qint64(value)) {}
    LocalizedArgument(unsigned long value) : m_value(clamped(value)) {}
    LocalizedArgument(unsigned long long value) : m_value(clamped(value)) {}
    LocalizedArgument(double value) : m_value(value) {}
    const std::variant<QString, qint64, double>& value() const { return m_value; }

private:
    template <typename Unsigned>
    static qint64 clamped(Unsigned value)
    {
        constexpr auto max = std::numeric_limits<qint64>::max();
        return value > Unsigned(max) ? max : qint64(value);
    }
    std::variant<QString, qint64, double> m_value;
};

QString L(const QString& key);
// An empty argument list returns the text unformatted (a "%" in it stays).
QString L(const QString& key, const QList<LocalizedArgument>& arguments);

template <typename First, typename... Rest>
QString L(const QString& key, const First& first, const Rest&... rest)
{
    return L(key, QList<LocalizedArgument>{LocalizedArgument(first), LocalizedArgument(rest)...});
}

// Plural forms, as CLDR's cardinal rules give them for whole numbers in the
// eight languages: "one" for 1 in English, German and Spanish, for 0 and 1 in
// French; Japanese, Korean and Chinese have one form for every number.
enum class PluralCategory { one, other };
PluralCategory pluralCategory(ResolvedLanguage language, qint64 count);
// The key's form for the count: the text of "<key>.one" or "<key>.other" as
// the interface language's rule chooses, formatted with the count as the
// first argument and then the others. Every table holds both forms of such a
// key (where a language has one form, both say the same).
QString LPlural(const QString& key, qint64 count, const QList<LocalizedArgument>& more = {});

// The key's text in the English table, whatever the interface language (a
// title in a script that Alt cannot type takes its letter from it); empty for
// a key the table lacks.
QString englishText(const QString& key);
// The interface language in force: what the texts of L() are in.
AppLanguage interfaceLanguage();

// The label of an enumeration case that names its key through labelKey(value).
template <typename E>
requires std::is_enum_v<E> && requires(E value)
{
    labelKey(value);
}
QString label(E value)
{
    return L(labelKey(value));
}

}  // namespace NebrikShared
