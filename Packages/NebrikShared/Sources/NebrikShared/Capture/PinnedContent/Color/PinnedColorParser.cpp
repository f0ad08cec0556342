#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorParser.h"

#include "Platform/Text/UnicodeText.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace NebrikShared::PinnedColorParser {

namespace {

constexpr qsizetype kMaxLabelLength = 40;

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

QList<QStringView> lines(QStringView text)
{
    QList<QStringView> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text[i].unicode())) {
            if (i > start)
                out.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

bool isAsciiHexDigit(QChar c)
{
    return c.unicode() < 128 && Platform::UnicodeText::hexDigitValue(c.unicode()) >= 0;
}

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// ASCII-only case-insensitive prefix test: no other letter lower-cases to one of
// the letters of the function names.
bool startsWithAsciiLower(QStringView text, QStringView lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char16_t lowered = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if (lowered != lowerPrefix[i].unicode())
            return false;
    }
    return true;
}

bool isSeparatorScalar(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U',' || c == U';' || c == U'"' || c == U'\'';
}

bool isSeparatorCluster(QStringView cluster)
{
    for (const uint c : cluster.toUcs4())
        if (!isSeparatorScalar(c))
            return false;
    return !cluster.isEmpty();
}

bool isSpaceOrTab(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

// A whole text as a C floating-point literal (as strtod reads it in the C locale,
// nothing left over), finite only: "nan" and "inf" are no component values.
std::optional<double> readNumber(QStringView text)
{
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    if (bytes.contains('\0'))
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> number(QStringView text, double percentScale, double plainScale)
{
    if (text.endsWith(u'%')) {
        const auto value = readNumber(text.chopped(1));
        if (!value)
            return std::nullopt;
        return percentScale * *value / 100;
    }
    const auto value = readNumber(text);
    if (!value)
        return std::nullopt;
    return *value / plainScale;
}

std::optional<PinnedColor> hexColor(QStringView digits)
{
    const qsizetype length = digits.size();
    if (length != 3 && length != 4 && length != 6 && length != 8)
        return std::nullopt;
    QString expanded;
    if (length <= 4) {
        // Digits alone are more often numbers than colours (#123, #2024).
        if (std::all_of(digits.begin(), digits.end(), isDecimalDigit))
            return std::nullopt;
        for (QChar c : digits)
            expanded += QString(2, c);
    } else {
        expanded = digits.toString();
    }
    bool ok = false;
    const quint64 value = expanded.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    const auto component = [&](int shift) { return double((value >> shift) & 255) / 255; };
    if (expanded.size() == 8)
        return PinnedColor(component(24), component(16), component(8), component(0));
    return PinnedColor(component(16), component(8), component(0), 1);
}

std::optional<PinnedColor> functionColor(QStringView name, QStringView arguments)
{
    QString spaced = arguments.toString();
    spaced.replace(u'/', u' ').replace(u',', u' ');
    QStringList pieces;
    QString piece;
    for (const uint c : spaced.toUcs4()) {
        if (isSpaceOrTab(c)) {
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            const char32_t scalar = c;
            piece += QString::fromUcs4(&scalar, 1);
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    if (pieces.size() != 3 && pieces.size() != 4)
        return std::nullopt;
    double alpha = 1;
    if (pieces.size() == 4) {
        const auto value = number(pieces[3], 1, 1);
        if (!value)
            return std::nullopt;
        alpha = *value;
    }
    if (name.startsWith(u"rgb")) {
        double channels[3];
        for (int i = 0; i < 3; ++i) {
            const auto value = number(pieces[i], 1, 255);
            if (!value)
                return std::nullopt;
            channels[i] = *value;
        }
        return PinnedColor(channels[0], channels[1], channels[2], alpha);
    }
    const auto hue = readNumber(Platform::UnicodeText::lowercased(pieces[0]).remove(QStringLiteral("deg")));
    if (!hue || !pieces[1].endsWith(u'%') || !pieces[2].endsWith(u'%'))
        return std::nullopt;
    const auto saturation = number(pieces[1], 1, 1);
    const auto lightness = number(pieces[2], 1, 1);
    if (!saturation || !lightness)
        return std::nullopt;
    const double sector = std::fmod(std::fmod(*hue, 360) + 360, 360) / 60;
    const double chroma = (1 - std::abs(2 * *lightness - 1)) * *saturation;
    const double x = chroma * (1 - std::abs(std::fmod(sector, 2) - 1));
    const double m = *lightness - chroma / 2;
    double r, g, b;
    if (sector < 1)
        r = chroma, g = x, b = 0;
    else if (sector < 2)
        r = x, g = chroma, b = 0;
    else if (sector < 3)
        r = 0, g = chroma, b = x;
    else if (sector < 4)
        r = 0, g = x, b = chroma;
    else if (sector < 5)
        r = x, g = 0, b = chroma;
    else
        r = chroma, g = 0, b = x;
    return PinnedColor(r + m, g + m, b + m, alpha);
}

// The colours of one line from left to right; nothing when anything in it is
// not a colour.
std::optional<QList<PinnedColor>> colorsInLine(QStringView line)
{
    static constexpr QStringView prefixes[] = {u"rgba(", u"rgb(", u"hsla(", u"hsl("};
    const QList<qsizetype> boundaries = Platform::UnicodeText::graphemeBoundaries(line);
    const auto clusterAt = [&](qsizetype position) -> QStringView {
        const auto next = std::upper_bound(boundaries.begin(), boundaries.end(), position);
        const qsizetype end = next == boundaries.end() ? line.size() : *next;
        return line.sliced(position, end - position);
    };
    QList<PinnedColor> colors;
    qsizetype position = 0;
    while (true) {
        while (position < line.size() && isSeparatorCluster(clusterAt(position)))
            position += clusterAt(position).size();
        if (position >= line.size())
            return colors;
        const QStringView rest = line.sliced(position);
        if (rest.front() == u'#') {
            qsizetype end = 1;
            while (end < rest.size() && isAsciiHexDigit(rest[end]))
                ++end;
            const auto color = hexColor(rest.sliced(1, end - 1));
            if (!color)
                return std::nullopt;
            if (end < rest.size() && !isSeparatorCluster(clusterAt(position + end)))
                return std::nullopt;
            colors.append(*color);
            position += end;
            continue;
        }
        QStringView prefix;
        for (QStringView candidate : prefixes) {
            if (startsWithAsciiLower(rest, candidate)) {
                prefix = candidate;
                break;
            }
        }
        if (prefix.isEmpty())
            return std::nullopt;
        const qsizetype close = rest.indexOf(u')', prefix.size());
        if (close < 0)
            return std::nullopt;
        const auto color = functionColor(prefix, rest.sliced(prefix.size(), close - prefix.size()));
        if (!color)
            return std::nullopt;
        colors.append(*color);
        position += close + 1;
    }
}

// The first ":" or "=" when nothing before it belongs to a colour ("(" or "#").
qsizetype labelSeparator(QStringView line)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u':' || line[i] == u'=') {
            index = i;
            break;
        }
    }
    if (index < 0)
        return -1;
    const QStringView before = line.first(index);
    if (before.contains(u'(') || before.contains(u'#'))
        return -1;
    return index;
}

bool isLabelQuoteOrBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'"' || c == u'\'';
}

bool isAllowedLabelCluster(QStringView cluster)
{
    if (cluster == u"-" || cluster == u"_" || cluster == u" " || cluster == u".")
        return true;
    const QList<uint> points = cluster.toUcs4();
    return !points.isEmpty() && QChar::isLetterOrNumber(points.first());
}

// The label as it names a colour, or nothing when it is no valid label.
std::optional<QString> label(QStringView raw)
{
    qsizetype start = 0;
    qsizetype end = raw.size();
    while (start < end && isLabelQuoteOrBlank(raw[start]))
        ++start;
    while (end > start && isLabelQuoteOrBlank(raw[end - 1]))
        --end;
    const QStringView trimmed = raw.sliced(start, end - start);
    if (trimmed.isEmpty() || Platform::UnicodeText::graphemeCount(trimmed) > kMaxLabelLength)
        return std::nullopt;
    for (const QString& cluster : Platform::UnicodeText::graphemeClusters(trimmed))
        if (!isAllowedLabelCluster(cluster))
            return std::nullopt;
    // A CSS custom property names the colour without its two dashes. A name that
    // keeps dashes in front ("---x") keeps them all: the colour's stored text
    // ("---x: #fff") must give the same name back.
    const bool customProperty = trimmed.startsWith(u"--") && !trimmed.sliced(2).startsWith(u'-');
    return customProperty ? trimmed.sliced(2).toString() : trimmed.toString();
}

}  // namespace

QList<PinnedColor> parse(QStringView text)
{
    QList<PinnedColor> result;
    if (text.size() > maxTextLength)
        return result;
    for (const QStringView rawLine : lines(text)) {
        const QString line = trimmingSpacesAndTabs(rawLine);
        if (line.isEmpty())
            continue;
        std::optional<QString> name;
        QStringView colorText = line;
        const qsizetype separator = labelSeparator(line);
        if (separator >= 0) {
            name = label(QStringView(line).first(separator));
            if (!name)
                return {};
            colorText = QStringView(line).sliced(separator + 1);
        }
        auto colors = colorsInLine(colorText);
        if (!colors || colors->isEmpty())
            return {};
        if (colors->size() == 1)
            (*colors)[0] = colors->first().named(name);
        result.append(*colors);
        if (result.size() > maxColors)
            return {};
    }
    return result;
}

std::optional<PinnedColorPayload> payload(QStringView text)
{
    QList<PinnedColor> colors = parse(text);
    if (colors.isEmpty())
        return std::nullopt;
    return PinnedColorPayload{std::move(colors)};
}

}  // namespace NebrikShared::PinnedColorParser
