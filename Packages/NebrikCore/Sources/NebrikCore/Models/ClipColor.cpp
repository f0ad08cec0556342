#include "NebrikCore/Models/ClipColor.h"

#include "NebrikCore/Titles/TitleHeuristic.h"
#include "Platform/Text/UnicodeText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace NebrikCore {

namespace {

// Components must stay finite and inside 64 bits before any conversion to an
// integer: past this bound (2^63, exactly representable) a double does not fit.
constexpr double kInt64Bound = 9223372036854775808.0;

// Halves away from zero. Nothing when the result is not finite or not a 64-bit
// integer.
std::optional<qint64> roundedInteger(double value)
{
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded >= kInt64Bound || rounded < -kInt64Bound)
        return std::nullopt;
    return qint64(rounded);
}

QStringView trimBlanksAndTabs(QStringView s)
{
    while (!s.isEmpty() && (s.front() == u' ' || s.front() == u'\t'))
        s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == u' ' || s.back() == u'\t'))
        s.chop(1);
    return s;
}

// A floating-point number in the C locale's syntax, the whole text: optional sign,
// digits with fraction and exponent, hexadecimal (0x…p…), infinity and NaN. A
// number too large reads as infinity, one too small as zero.
std::optional<double> doubleComponent(QStringView s)
{
    s = trimBlanksAndTabs(s);
    if (s.isEmpty())
        return std::nullopt;
    QByteArray latin;
    latin.reserve(s.size());
    for (QChar c : s) {
        // Only ASCII can be part of a number; white space left inside (a line
        // break) would be skipped by the conversion, so it is refused here.
        if (c.unicode() > 0x7F || c.unicode() <= 0x20)
            return std::nullopt;
        latin.append(char(c.unicode()));
    }
    // The C locale explicitly, never the process locale (whose decimal point may be
    // a comma).
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (!cLocale)
        return std::nullopt;
    char* stop = nullptr;
    const double value = strtod_l(latin.constData(), &stop, cLocale);
    if (stop != latin.constData() + latin.size())
        return std::nullopt;
    return value;
}

// A trailing percent sign is optional and changes nothing.
std::optional<double> percentComponent(QStringView s)
{
    s = trimBlanksAndTabs(s);
    if (s.endsWith(u'%'))
        s.chop(1);
    return doubleComponent(s);
}

// Either a percentage of 255 or a decimal integer with an optional sign.
std::optional<qint64> intComponent(QStringView s)
{
    if (s.endsWith(u'%')) {
        const auto number = doubleComponent(s.first(s.size() - 1));
        if (!number)
            return std::nullopt;
        return roundedInteger(*number / 100.0 * 255.0);
    }
    s = trimBlanksAndTabs(s);
    if (s.isEmpty())
        return std::nullopt;
    QByteArray latin;
    for (QChar c : s) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        latin.append(char(c.unicode()));
    }
    const char* begin = latin.constData();
    const char* end = begin + latin.size();
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-' || *begin == '+')
            return std::nullopt;
    }
    qint64 value = 0;
    const auto [stop, ec] = std::from_chars(begin, end, value, 10);
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Split at commas, dropping empty components; each trimmed of white space.
QStringList splitComponents(QStringView inner)
{
    QStringList components;
    for (QStringView component : inner.split(u',', Qt::SkipEmptyParts))
        components.append(Platform::UnicodeText::trimmed(component));
    return components;
}

// The text between the first "(" and the last ")", at least three characters.
std::optional<QStringView> parenthesised(QStringView text)
{
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.lastIndexOf(u')');
    if (open < 0 || close < 0 || close <= open)
        return std::nullopt;
    const QStringView inner = text.sliced(open + 1, close - open - 1);
    if (inner.size() < 3)
        return std::nullopt;
    return inner;
}

double hueChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

// A channel value of an HSL conversion. Unclamped saturation and lightness can
// drive it far out of range: a finite value is clamped like every component, one
// that overflowed to infinity or NaN makes no colour.
std::optional<qint64> channel(double value)
{
    const double scaled = std::round(value * 255);
    if (!std::isfinite(scaled))
        return std::nullopt;
    return qint64(std::clamp(scaled, 0.0, 255.0));
}

std::optional<ClipColor> hslToRGB(double hue, double saturation, double lightness)
{
    const double s = saturation / 100;
    const double l = lightness / 100;
    std::optional<qint64> r, g, b;
    if (s == 0) {
        r = g = b = channel(l);
    } else {
        const double h = hue / 360;
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r = channel(hueChannel(p, q, h + 1.0 / 3));
        g = channel(hueChannel(p, q, h));
        b = channel(hueChannel(p, q, h - 1.0 / 3));
    }
    if (!r || !g || !b)
        return std::nullopt;
    return ClipColor(*r, *g, *b, 1);
}

std::optional<ClipColor> parseByPrefix(const QString& trimmed)
{
    const QString lowered = Platform::UnicodeText::lowercased(trimmed);
    if (lowered.startsWith(u'#'))
        return ClipColor::parseHex(trimmed);
    if (lowered.startsWith(u"rgb"))
        return ClipColor::parseRGB(trimmed);
    if (lowered.startsWith(u"hsl"))
        return ClipColor::parseHSL(trimmed);
    return std::nullopt;
}

}  // namespace

ClipColor::ClipColor(qint64 r, qint64 g, qint64 b, double a)
    : red(int(std::clamp<qint64>(r, 0, 255)))
    , green(int(std::clamp<qint64>(g, 0, 255)))
    , blue(int(std::clamp<qint64>(b, 0, 255)))
    , alpha(std::isnan(a) || a < 0 ? 0.0 : std::min(a, 1.0))
{}

QString ClipColor::hex() const
{
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QList<ClipColor::Format> ClipColor::formats() const
{
    const HSL hsl = rgbToHSL(red, green, blue);
    return {
        {QStringLiteral("HEX"), hex()},
        {QStringLiteral("RGB"), QStringLiteral("rgb(%1, %2, %3)").arg(red).arg(green).arg(blue)},
        {QStringLiteral("HSL"),
         QStringLiteral("hsl(%1, %2%, %3%)").arg(hsl.hue).arg(hsl.saturation).arg(hsl.lightness)},
        {QStringLiteral("CSS VAR"), QStringLiteral("--accent: ") + hex() + QLatin1Char(';')},
    };
}

std::optional<ClipColor> ClipColor::parse(QStringView text)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return parseByPrefix(trimmed);
}

std::optional<ClipColor> ClipColor::parseHex(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringView digits = text.sliced(1);
    int values[8];
    if (digits.size() > 8)
        return std::nullopt;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        values[i] = Platform::UnicodeText::hexDigitValue(digits[i].unicode());
        if (values[i] < 0)
            return std::nullopt;
    }
    switch (digits.size()) {
    case 3: return ClipColor(values[0] * 17, values[1] * 17, values[2] * 17, 1);
    case 6: return ClipColor(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5], 1);
    case 8:
        return ClipColor(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5],
                         (values[6] * 16 + values[7]) / 255.0);
    default: return std::nullopt;
    }
}

std::optional<ClipColor> ClipColor::parseRGB(QStringView text)
{
    const auto inner = parenthesised(text);
    if (!inner)
        return std::nullopt;
    const QStringList parts = splitComponents(*inner);
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    const auto r = intComponent(parts[0]);
    const auto g = intComponent(parts[1]);
    const auto b = intComponent(parts[2]);
    if (!r || !g || !b)
        return std::nullopt;
    double alpha = 1;
    if (parts.size() == 4)
        alpha = doubleComponent(parts[3]).value_or(1.0);
    return ClipColor(*r, *g, *b, alpha);
}

std::optional<ClipColor> ClipColor::parseHSL(QStringView text)
{
    const auto inner = parenthesised(text);
    if (!inner)
        return std::nullopt;
    const QStringList parts = splitComponents(*inner);
    if (parts.size() != 3)
        return std::nullopt;
    const auto hue = doubleComponent(parts[0]);
    const auto saturation = percentComponent(parts[1]);
    const auto lightness = percentComponent(parts[2]);
    if (!hue || !saturation || !lightness)
        return std::nullopt;
    // Infinity and NaN are read as numbers but make no colour.
    if (!std::isfinite(*hue) || !std::isfinite(*saturation) || !std::isfinite(*lightness))
        return std::nullopt;
    return hslToRGB(*hue, *saturation, *lightness);
}

std::optional<QString> ClipColor::preferredDisplayText(const QStringList& candidates)
{
    std::optional<QString> best;
    int bestScore = -1;
    for (const QString& candidate : candidates) {
        const QString title = TitleHeuristic::title(candidate);
        const QString trimmed = Platform::UnicodeText::trimmed(title);
        if (trimmed.isEmpty() || !parseByPrefix(trimmed))
            continue;
        const QString lowered = Platform::UnicodeText::lowercased(trimmed);
        int score = 0;
        if (lowered.startsWith(u"hsl("))
            score = 30;
        else if (lowered.startsWith(u"rgb(") || lowered.startsWith(u"rgba("))
            score = 20;
        else if (lowered.startsWith(u'#'))
            score = 10;
        if (score > bestScore) {
            bestScore = score;
            best = title;
        }
    }
    return best;
}

ClipColor::HSL ClipColor::rgbToHSL(int red, int green, int blue)
{
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double hue = 0, saturation = 0;
    if (max != min) {
        const double d = max - min;
        saturation = l > 0.5 ? d / (2 - max - min) : d / (max + min);
        double h;
        if (max == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (max == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        hue = 360 * h / 6;
    }
    // Inputs are 0…255, so every value here is small and finite.
    return HSL{qint64(std::round(hue)), qint64(std::round(saturation * 100)), qint64(std::round(l * 100))};
}

}  // namespace NebrikCore
