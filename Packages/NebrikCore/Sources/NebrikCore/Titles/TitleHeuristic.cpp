#include "NebrikCore/Titles/TitleHeuristic.h"

#include "Platform/Text/UnicodeText.h"

#include <QChar>

namespace NebrikCore {

namespace TitleHeuristic {

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == 0x0B || c == 0x0C || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Blanks, tabs and the other space separators; not line breaks.
bool isHorizontalSpace(char32_t c)
{
    return c == u'\t' || QChar::category(c) == QChar::Separator_Space;
}

QString trimmedHorizontal(const QString& line)
{
    const QList<uint> codePoints = line.toUcs4();
    qsizetype begin = 0, end = codePoints.size();
    while (begin < end && isHorizontalSpace(codePoints[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(codePoints[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + begin, end - begin);
}

QString foldBlanksAndTabs(QStringView line)
{
    QString out;
    out.reserve(line.size());
    bool inRun = false;
    for (QChar c : line) {
        if (c == u' ' || c == u'\t') {
            if (!inRun)
                out.append(QLatin1Char(' '));
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    return out;
}

}  // namespace

QStringList normalizedLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        if (end > start) {
            const QString line = trimmedHorizontal(foldBlanksAndTabs(text.sliced(start, end - start)));
            if (!line.isEmpty())
                lines.append(line);
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i].unicode())) {
            take(i);
            start = i + 1;  // CR LF: the LF then ends an empty line, which is dropped
        }
    }
    take(text.size());
    return lines;
}

QString title(QStringView plainText)
{
    const QStringList lines = normalizedLines(plainText);
    if (lines.isEmpty())
        return QString();
    if (lines.size() == 1)
        return lines.first();
    return Platform::UnicodeText::prefixGraphemes(lines.join(lineBreakSymbol), kMaxJoinedCharacters);
}

QString name(QStringView plainText)
{
    const QStringList lines = normalizedLines(plainText);
    return lines.isEmpty() ? QString() : lines.first();
}

}  // namespace TitleHeuristic

}  // namespace NebrikCore
