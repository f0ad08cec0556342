#include "NebrikCore/Search/SearchHighlight.h"

#include "Platform/Text/UnicodeText.h"

#include <QRegularExpression>
#include <algorithm>

namespace NebrikCore {

namespace {

namespace UT = Platform::UnicodeText;

// Canonical caseless form: decomposed, folded, decomposed again (folding can
// yield characters that decompose further).
QString caselessKey(QStringView text)
{
    return UT::nfd(UT::caseFolded(UT::nfd(text)));
}

// The haystack's caseless form, with the offsets where each character starts in
// it and in the original text (both end with the total length).
struct FoldedText {
    QString text;
    QList<qsizetype> foldedStarts;
    QList<qsizetype> originalStarts;
};

FoldedText fold(QStringView text)
{
    FoldedText folded;
    const QList<qsizetype> bounds = UT::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        folded.foldedStarts.append(folded.text.size());
        folded.originalStarts.append(bounds[i]);
        folded.text += caselessKey(text.sliced(bounds[i], bounds[i + 1] - bounds[i]));
    }
    folded.foldedStarts.append(folded.text.size());
    folded.originalStarts.append(text.size());
    return folded;
}

// The first occurrence at or after character `from`, as character indices.
std::optional<std::pair<qsizetype, qsizetype>> find(const FoldedText& hay, const QString& key, qsizetype from)
{
    const qsizetype characters = hay.foldedStarts.size() - 1;
    for (qsizetype i = from; i < characters; ++i) {
        const qsizetype start = hay.foldedStarts[i];
        if (!QStringView(hay.text).sliced(start).startsWith(key))
            continue;
        const auto end = std::lower_bound(hay.foldedStarts.begin() + i + 1, hay.foldedStarts.end(), start + key.size());
        if (end != hay.foldedStarts.end() && *end == start + key.size())
            return std::pair{i, qsizetype(end - hay.foldedStarts.begin())};
    }
    return std::nullopt;
}

}  // namespace

bool caselessEqual(QStringView a, QStringView b)
{
    return a == b || caselessKey(a) == caselessKey(b);
}

namespace SearchHighlight {

QList<TextRange> ranges(QStringView needle, QStringView haystack)
{
    QList<TextRange> result;
    if (needle.isEmpty() || haystack.isEmpty())
        return result;
    const QString key = caselessKey(needle);
    const FoldedText hay = fold(haystack);
    qsizetype from = 0;
    while (const auto match = find(hay, key, from)) {
        result.append({hay.originalStarts[match->first], hay.originalStarts[match->second]});
        // A needle is never empty, so a match always ends after it starts.
        from = match->second;
    }
    return result;
}

bool contains(QStringView needle, QStringView haystack)
{
    if (needle.isEmpty() || haystack.isEmpty())
        return false;
    return find(fold(haystack), caselessKey(needle), 0).has_value();
}

QString displaySource(const QString& title, const std::optional<QString>& fallback, QStringView needle)
{
    if (needle.isEmpty() || contains(needle, title) || !fallback || !contains(needle, *fallback))
        return title;
    // Unicode white space (as ICU's \s), not only ASCII's.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString collapsed = *fallback;
    collapsed.replace(whiteSpace, QStringLiteral(" "));
    return UT::trimmed(collapsed);
}

}  // namespace SearchHighlight

}  // namespace NebrikCore
