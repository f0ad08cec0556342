#include "NebrikShared/Shared/Localization/LocalizedFormat.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace NebrikShared {

namespace LocalizedFormat {

namespace {

constexpr int maxFieldSize = 999;

struct Directive {
    qsizetype end = 0;            // index just past the directive
    std::optional<int> position;  // 0-based, for the %N$ form
    bool leftAlign = false;
    bool zeroPad = false;
    bool plusSign = false;
    bool spaceSign = false;
    int width = 0;
    std::optional<int> precision;
    char16_t conversion = 0;
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads digits at i; nothing when there are none or the number is too large.
std::optional<int> readNumber(const QString& text, qsizetype& i)
{
    if (i >= text.size() || !isDigit(text[i]))
        return std::nullopt;
    int value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > maxFieldSize)
            return std::nullopt;
        ++i;
    }
    return value;
}

// Parses the directive that starts with the "%" at `start`; nothing when what
// follows is not a directive this formatter knows.
std::optional<Directive> parse(const QString& text, qsizetype start)
{
    Directive d;
    qsizetype i = start + 1;
    // "%N$": a positional argument, counted from 1.
    {
        qsizetype j = i;
        if (const std::optional<int> n = readNumber(text, j); n && j < text.size() && text[j] == u'$') {
            if (*n == 0)
                return std::nullopt;
            d.position = *n - 1;
            i = j + 1;
        }
    }
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'-')
            d.leftAlign = true;
        else if (c == u'0')
            d.zeroPad = true;
        else if (c == u'+')
            d.plusSign = true;
        else if (c == u' ')
            d.spaceSign = true;
        else if (c != u'#')
            break;
    }
    if (i < text.size() && isDigit(text[i])) {
        const std::optional<int> width = readNumber(text, i);
        if (!width)
            return std::nullopt;
        d.width = *width;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        d.precision = 0;
        if (i < text.size() && isDigit(text[i])) {
            d.precision = readNumber(text, i);
            if (!d.precision)
                return std::nullopt;
        }
    }
    // Length modifiers say how wide a C argument is; our arguments carry their own type.
    while (i < text.size() && QStringView(u"hlqLztj").contains(text[i]))
        ++i;
    if (i >= text.size())
        return std::nullopt;
    const char16_t conversion = text[i].unicode();
    if (!QStringView(u"@diuxXfFeEgG").contains(QChar(conversion)))
        return std::nullopt;
    d.conversion = conversion;
    d.end = i + 1;
    return d;
}

ArgumentKind kindOf(char16_t conversion)
{
    switch (conversion) {
    case u'@': return ArgumentKind::any;
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X': return ArgumentKind::integer;
    default: return ArgumentKind::number;
    }
}

QString fromChars(const char* first, const char* last)
{
    return QString::fromLatin1(first, qsizetype(last - first));
}

// Sign, then zeros or blanks up to the width, as printf lays out a number.
QString padNumber(const Directive& d, bool negative, QString digits, bool allowZeroPad)
{
    QString sign;
    if (negative)
        sign = QStringLiteral("-");
    else if (d.plusSign)
        sign = QStringLiteral("+");
    else if (d.spaceSign)
        sign = QStringLiteral(" ");
    const qsizetype fill = qMax<qsizetype>(0, d.width - sign.size() - digits.size());
    if (d.leftAlign)
        return sign + digits + QString(fill, QLatin1Char(' '));
    if (d.zeroPad && allowZeroPad)
        return sign + QString(fill, QLatin1Char('0')) + digits;
    return QString(fill, QLatin1Char(' ')) + sign + digits;
}

QString padText(const Directive& d, const QString& text)
{
    const qsizetype fill = qMax<qsizetype>(0, d.width - text.size());
    return d.leftAlign ? text + QString(fill, QLatin1Char(' ')) : QString(fill, QLatin1Char(' ')) + text;
}

QString formatInteger(const Directive& d, qint64 value)
{
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    char buffer[32];
    const int base = (d.conversion == u'x' || d.conversion == u'X') ? 16 : 10;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
    QString digits = fromChars(buffer, result.ptr);
    if (d.conversion == u'X')
        digits = digits.toUpper();
    // A precision is the least number of digits; with it, "0" pads no more.
    if (d.precision) {
        if (*d.precision == 0 && magnitude == 0)
            digits.clear();
        else if (digits.size() < *d.precision)
            digits.prepend(QString(*d.precision - digits.size(), QLatin1Char('0')));
    }
    return padNumber(d, negative, digits, !d.precision);
}

QString formatFloating(const Directive& d, double value)
{
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    QString digits;
    if (std::isnan(value)) {
        digits = QStringLiteral("nan");
    } else if (std::isinf(value)) {
        digits = QStringLiteral("inf");
    } else {
        // Large enough for the longest fixed form: 309 integer digits and 999 decimals.
        char buffer[1400];
        const int precision = d.precision.value_or(6);
        std::chars_format format = std::chars_format::fixed;
        if (d.conversion == u'e' || d.conversion == u'E')
            format = std::chars_format::scientific;
        else if (d.conversion == u'g' || d.conversion == u'G')
            format = std::chars_format::general;
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format, precision);
        if (result.ec != std::errc())
            return QString();
        digits = fromChars(buffer, result.ptr);
    }
    if (d.conversion == u'F' || d.conversion == u'E' || d.conversion == u'G')
        digits = digits.toUpper();
    return padNumber(d, negative && !std::isnan(value), digits, std::isfinite(value));
}

// The shortest text that reads back as the same number ("0.1", "100", "1e+20").
QString shortestText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return fromChars(buffer, result.ptr);
}

// The directive filled with the argument; nothing when the argument does not fit.
std::optional<QString> fill(const Directive& d, const LocalizedArgument& argument)
{
    const auto& value = argument.value();
    switch (kindOf(d.conversion)) {
    case ArgumentKind::any:
        if (const auto* text = std::get_if<QString>(&value))
            return padText(d, *text);
        if (const auto* integer = std::get_if<qint64>(&value))
            return padText(d, QString::number(*integer));
        return padText(d, shortestText(std::get<double>(value)));
    case ArgumentKind::integer: {
        const auto* integer = std::get_if<qint64>(&value);
        if (!integer)
            return std::nullopt;
        if (*integer < 0 && d.conversion != u'd' && d.conversion != u'i')
            return std::nullopt;
        return formatInteger(d, *integer);
    }
    case ArgumentKind::number:
        if (const auto* integer = std::get_if<qint64>(&value))
            return formatFloating(d, double(*integer));
        if (const auto* number = std::get_if<double>(&value))
            return formatFloating(d, *number);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

QString format(const QString& text, const QList<LocalizedArgument>& arguments)
{
    QString out;
    out.reserve(text.size() + 16);
    int next = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype percent = text.indexOf(QLatin1Char('%'), i);
        if (percent < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, percent - i);
        if (percent + 1 < text.size() && text[percent + 1] == u'%') {
            out += QLatin1Char('%');
            i = percent + 2;
            continue;
        }
        const std::optional<Directive> directive = parse(text, percent);
        if (!directive) {
            out += QLatin1Char('%');
            i = percent + 1;
            continue;
        }
        const int index = directive->position ? *directive->position : next++;
        std::optional<QString> filled;
        if (index < arguments.size())
            filled = fill(*directive, arguments[index]);
        out += filled ? *filled : QStringView(text).mid(percent, directive->end - percent).toString();
        i = directive->end;
    }
    return out;
}

Signature signature(const QString& text)
{
    Signature result;
    int next = 0;
    for (qsizetype i = text.indexOf(QLatin1Char('%')); i >= 0 && i < text.size();
         i = text.indexOf(QLatin1Char('%'), i)) {
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            i += 2;
            continue;
        }
        const std::optional<Directive> directive = parse(text, i);
        if (!directive) {
            ++i;
            continue;
        }
        const int index = directive->position ? *directive->position : next++;
        const ArgumentKind kind = kindOf(directive->conversion);
        if (const auto it = result.arguments.constFind(index); it != result.arguments.constEnd() && *it != kind)
            result.conflict = true;
        result.arguments.insert(index, kind);
        i = directive->end;
    }
    return result;
}

}  // namespace LocalizedFormat

}  // namespace NebrikShared
