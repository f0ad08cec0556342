#include "NebrikCore/Translation/ListMarker.h"

#include "NebrikCore/Translation/TextCharacters.h"
#include "Platform/Text/UnicodeText.h"

#include <QList>

namespace NebrikCore::ListMarker {

namespace Unicode = Platform::UnicodeText;
using namespace TextCharacters;

namespace {

const QString cjkNumerals = QStringLiteral("一二三四五六七八九十");
const QString markerPunctuation = QStringLiteral(".)、）");

bool isSeparator(QStringView c)
{
    return c == u" " || c == u"\u00A0" || c == u"\t";
}

// The text as characters with their offsets, so that the rest of the text after
// any character is a plain slice. A marker sits in the first few characters, so
// only a window at the start is taken apart; the character at the window's edge
// may be cut short and is not counted. Reading up to the edge of a cut window
// marks the split undecided, and it is made again over the whole text.
struct Characters {
    QStringView text;
    QList<qsizetype> bounds;
    bool cut = false;
    mutable bool undecided = false;

    Characters(QStringView t, qsizetype window) : text(t)
    {
        cut = t.size() > window;
        bounds = Unicode::graphemeBoundaries(cut ? t.left(window) : t);
        if (cut)
            bounds.removeLast();
    }
    qsizetype count() const { return bounds.size() - 1; }
    // Whether character i exists; at the edge of a cut window nobody knows.
    bool has(qsizetype i) const
    {
        if (i < count())
            return true;
        if (cut)
            undecided = true;
        return false;
    }
    QStringView at(qsizetype i) const { return text.mid(bounds[i], bounds[i + 1] - bounds[i]); }
    QString from(qsizetype i) const { return text.mid(bounds[i]).toString(); }
    qsizetype skip(qsizetype i, bool (*test)(QStringView)) const
    {
        while (has(i) && test(at(i)))
            ++i;
        return i;
    }
};

bool isStandaloneFiller(QStringView c)
{
    return c == u" " || c == u"\u00A0" || c == u"、" || c == u".";
}

bool isTokenCharacter(QStringView c)
{
    return isNumberCharacter(c) || isLetterCharacter(c) || (c.size() == 1 && cjkNumerals.contains(c[0]));
}

std::optional<Split> bodyAfter(const Characters& chars, qsizetype next, QString marker)
{
    if (!chars.has(next) && chars.undecided)
        return std::nullopt;
    const QString body = next < chars.count() ? chars.from(next) : QString();
    if (body.isEmpty())
        return std::nullopt;
    return Split{std::move(marker), body};
}

}  // namespace

const QSet<QString>& bullets()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (const char16_t c : u"\u2022\u2023\u25E6\u00B7\u25AA\u25AB\u25B8\u25B9\u25CF\u25CB\u2013\u2014-*+")
            if (c)
                s.insert(QString(QChar(c)));
        return s;
    }();
    return set;
}

const QSet<QString>& standaloneMarkers()
{
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (char16_t c = 0x2460; c <= 0x2473; ++c)
            s.insert(QString(QChar(c)));
        for (char16_t c = 0x3220; c <= 0x3229; ++c)
            s.insert(QString(QChar(c)));
        return s;
    }();
    return set;
}

static std::optional<Split> splitWithin(const Characters& chars)
{
    const QStringView text = chars.text;
    const qsizetype start = chars.skip(0, isSeparator);
    if (!chars.has(start))
        return std::nullopt;
    const QString c = chars.at(start).toString();

    if (bullets().contains(c)) {
        if (!chars.has(start + 1) || !isSeparator(chars.at(start + 1)))
            return std::nullopt;
        return bodyAfter(chars, chars.skip(start + 1, isSeparator), c);
    }
    if (standaloneMarkers().contains(c))
        return bodyAfter(chars, chars.skip(start + 1, isStandaloneFiller), c);

    qsizetype end = start;
    while (chars.has(end) && isTokenCharacter(chars.at(end))) {
        ++end;
        if (end - start >= 5)
            return std::nullopt;
    }
    if (end == start || !chars.has(end))
        return std::nullopt;
    const QStringView p = chars.at(end);
    if (p.size() != 1 || !markerPunctuation.contains(p[0]))
        return std::nullopt;
    if (p != u"、" && (!chars.has(end + 1) || !isSeparator(chars.at(end + 1))))
        return std::nullopt;
    const QStringView token = text.mid(chars.bounds[start], chars.bounds[end] - chars.bounds[start]);
    if (end - start >= 2) {
        bool allLetters = true;
        for (qsizetype i = start; i < end && allLetters; ++i)
            allLetters = isLetterCharacter(chars.at(i));
        if (allLetters) {
            const QString lower = Unicode::lowercased(token);
            if (lower != u"ii" && lower != u"iii" && lower != u"iv")
                return std::nullopt;
        }
    }
    return bodyAfter(chars, chars.skip(end + 1, isSeparator), token.toString() + p.toString());
}

std::optional<Split> split(QStringView text)
{
    const Characters window(text, 64);
    std::optional<Split> result = splitWithin(window);
    if (!window.undecided)
        return result;
    return splitWithin(Characters(text, text.size()));
}

bool startsListItem(QStringView text)
{
    return split(text).has_value();
}

QString prefix(const QString& marker, const QString& body)
{
    if (marker.isEmpty())
        return body;
    const QString last = lastCharacter(marker);
    if (last == u"、" || last == u"）" || last == u"。" || last == u"：")
        return marker + body;
    return marker + QLatin1Char(' ') + body;
}

}  // namespace NebrikCore::ListMarker
