#pragma once
// Enumerations with raw values. Each enumeration declares its table next to it:
// the raw values of its cases, in declaration order, as the result type of a
// function that is declared and never defined:
//
//     enum class Shape : std::uint8_t { circle, square };
//     Platform::RawTexts<u"circle", u"square"> rawValues(Shape);
//
// and converts through the generic functions below: toRaw(shape),
// fromRaw<Shape>(raw), allCases<Shape>(). The declaration is found by
// argument-dependent lookup, so it lives in the enumeration's namespace (as a
// friend declaration in the class for an enumeration declared inside one).
//
// A raw value is text (UTF-16, matched exactly: no case folding, no trimming, no
// qualified names) or an integer (RawNumbers<0, 1, 2>). Entry i is the raw value
// of the case whose value is i, so the cases take the default values 0, 1, 2, ...
// Two cases sharing a raw value is a compile error wherever the table is used.
// Nothing can check that no case was left out at the end: each enumeration's
// tests list its raw values.
#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Platform {

// One text raw value, as a template argument (u"circle").
template <std::size_t N>
struct RawText {
    char16_t text[N]{};
    constexpr RawText(const char16_t (&literal)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = literal[i];
    }
    constexpr std::u16string_view view() const { return {text, N - 1}; }
};

template <RawText... Texts>
struct RawTexts {
    static constexpr std::array<std::u16string_view, sizeof...(Texts)> values{Texts.view()...};
};

template <auto... Numbers>
struct RawNumbers {
    static constexpr std::array values{Numbers...};
};

template <typename E>
concept RawEnum = std::is_enum_v<E> && requires(E value)
{
    rawValues(value);
};

namespace RawEnumDetail {

template <typename Values>
constexpr bool distinctRawValues(const Values& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (values[j] == values[i])
                return false;
    return true;
}

template <RawEnum E>
struct Table {
    static constexpr auto values = decltype(rawValues(E{}))::values;
    using Raw = typename decltype(values)::value_type;
    static constexpr bool isText = std::is_same_v<Raw, std::u16string_view>;
    static_assert(isText || std::is_integral_v<Raw>, "a raw value is UTF-16 text or an integer");
    static_assert(values.size() > 0, "an enumeration with raw values has cases");
    static_assert(distinctRawValues(values), "two cases share a raw value");
};

template <typename E>
using Argument = std::conditional_t<Table<E>::isText, QAnyStringView, qint64>;

}  // namespace RawEnumDetail

// The raw value: a QString for text, the integer otherwise. A value outside the
// table (only a cast makes one) gives the empty text, or its own number.
template <RawEnum E>
auto toRaw(E value)
{
    using Table = RawEnumDetail::Table<E>;
    const auto index = static_cast<std::size_t>(value);
    if constexpr (Table::isText) {
        if (index >= Table::values.size())
            return QString();
        const std::u16string_view raw = Table::values[index];
        // The tables are static literals, so the text is used in place.
        return QString::fromRawData(reinterpret_cast<const QChar*>(raw.data()), qsizetype(raw.size()));
    } else {
        if (index >= Table::values.size())
            return static_cast<typename Table::Raw>(value);
        return Table::values[index];
    }
}

// The case whose raw value is exactly `raw` (any Qt string, or UTF-8 text), or
// nothing.
template <RawEnum E>
std::optional<E> fromRaw(RawEnumDetail::Argument<E> raw)
{
    const auto& values = RawEnumDetail::Table<E>::values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if constexpr (RawEnumDetail::Table<E>::isText) {
            if (QStringView(values[i].data(), qsizetype(values[i].size())) == raw)
                return E(i);
        } else if (qint64(values[i]) == raw) {
            return E(i);
        }
    }
    return std::nullopt;
}

// Every case in declaration order.
template <RawEnum E>
const QList<E>& allCases()
{
    static const QList<E> cases = [] {
        QList<E> list;
        for (std::size_t i = 0; i < RawEnumDetail::Table<E>::values.size(); ++i)
            list.append(E(i));
        return list;
    }();
    return cases;
}

}  // namespace Platform
