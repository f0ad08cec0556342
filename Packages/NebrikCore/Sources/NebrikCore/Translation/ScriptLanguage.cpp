#include "NebrikCore/Translation/ScriptLanguage.h"

#include "NebrikCore/Translation/TextCharacters.h"
#include "NebrikCore/Translation/WordLookup.h"
#include "Platform/Text/UnicodeText.h"

#include <QList>
#include <initializer_list>

namespace NebrikCore::ScriptLanguage {

namespace Unicode = Platform::UnicodeText;

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

bool anyIn(const QList<char32_t>& codePoints, std::initializer_list<Range> ranges)
{
    for (const char32_t c : codePoints) {
        for (const Range& r : ranges) {
            if (c >= r.first && c <= r.last)
                return true;
        }
    }
    return false;
}

}  // namespace

std::optional<QString> guess(QStringView text)
{
    QList<char32_t> codePoints;
    for (const char32_t c : Unicode::codePoints(text)) {
        if (!TextCharacters::isBlank(c) && !TextCharacters::isLineBreak(c))
            codePoints.append(c);
    }
    if (codePoints.isEmpty())
        return std::nullopt;
    if (anyIn(codePoints, {{0x3040, 0x30FF}}))
        return QStringLiteral("ja");
    if (anyIn(codePoints, {{0xAC00, 0xD7AF}, {0x1100, 0x11FF}}))
        return QStringLiteral("ko");
    if (anyIn(codePoints, {{0x0400, 0x04FF}}))
        return QStringLiteral("ru");
    if (anyIn(codePoints, {{0x0600, 0x06FF}}))
        return QStringLiteral("ar");
    if (anyIn(codePoints, {{0x0E00, 0x0E7F}}))
        return QStringLiteral("th");
    if (anyIn(codePoints, {{0x0900, 0x097F}}))
        return QStringLiteral("hi");
    for (const char32_t c : codePoints) {
        if (WordLookup::isCJKIdeograph(c))
            return QStringLiteral("zh-Hans");
    }
    for (const char32_t c : codePoints) {
        if (Unicode::isLetterOrMark(c))
            return QStringLiteral("en");
    }
    return std::nullopt;
}

}  // namespace NebrikCore::ScriptLanguage
