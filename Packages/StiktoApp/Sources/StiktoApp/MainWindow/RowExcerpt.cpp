#include "StiktoApp/MainWindow/RowExcerpt.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "Platform/Text/UnicodeText.h"

#include <QList>
#include <QUrl>
#include <algorithm>

namespace StiktoApp::RowExcerpt {

namespace {

// Where the first line break (Platform::UnicodeText::isNewline) at or after
// `from` is, or `end`. Rows are made for every sticker at each refresh, so a
// long line is passed over a block of units at a time, with no branch inside
// the block (the compiler vectorises it: the same test, written branch-free),
// and only the block that holds a break is looked into unit by unit.
qsizetype nextLineBreak(const char16_t* units, qsizetype from, qsizetype end)
{
    constexpr qsizetype block = 32;
    qsizetype i = from;
    for (; i + block <= end; i += block) {
        unsigned any = 0;
        for (qsizetype k = 0; k < block; ++k) {
            const unsigned c = units[i + k];
            any |= unsigned(c - 0x0Au <= 3u) | unsigned(c == 0x85) | unsigned((c & 0xFFFEu) == 0x2028);
        }
        if (any)
            break;
    }
    for (; i < end; ++i)
        if (Platform::UnicodeText::isNewline(units[i]))
            return i;
    return end;
}

struct LineViews {
    QList<QStringView> lines;
    // The last line runs on past readUnits: its end was not read.
    bool lastRunsOn = false;
};

// The lines as nonBlankLines() gives them, as views into the text.
LineViews lineViews(QStringView text, qsizetype count, bool runsOn = false)
{
    LineViews views;
    QList<QStringView>& lines = views.lines;
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        if (end > start)
            if (const QStringView line = NebrikShared::trimmedOfSpacesAndTabs(text.sliced(start, end - start));
                !line.isEmpty())
                lines.append(line);
    };
    const qsizetype read = std::min(text.size(), readUnits);
    while (lines.size() != count) {
        const qsizetype at = nextLineBreak(text.utf16(), start, read);
        if (at == read)
            break;
        take(at);
        start = at + 1;
    }
    if (lines.size() != count) {
        const qsizetype taken = lines.size();
        take(read);
        views.lastRunsOn = (read < text.size() || runsOn) && lines.size() > taken;
    }
    return views;
}

}  // namespace

QStringList nonBlankLines(QStringView text, qsizetype count)
{
    QStringList lines;
    for (const QStringView line : lineViews(text, count).lines)
        lines.append(line.toString());
    return lines;
}

namespace {

// The first half of a title's length of the line, never ending between the
// two halves of a character.
QStringView titleHead(QStringView line)
{
    qsizetype head = std::min(line.size(), maximumTitleLength / 2);
    if (head > 0 && line[head - 1].isHighSurrogate())
        --head;
    return line.first(head);
}

}  // namespace

QString titleLine(QStringView line)
{
    if (line.size() <= maximumTitleLength)
        return line.toString();
    const qsizetype head = titleHead(line).size();
    qsizetype tail = line.size() - maximumTitleLength / 2;
    if (line[tail].isLowSurrogate())
        ++tail;
    return line.first(head) + u'\u2026' + line.sliced(tail);
}

std::optional<QString> firstLineTitle(QStringView text, bool runsOn)
{
    const LineViews views = lineViews(text, 1, runsOn);
    if (views.lines.isEmpty())
        return std::nullopt;
    if (views.lastRunsOn)
        return titleHead(views.lines.first()) + u'\u2026';
    return titleLine(views.lines.first());
}

std::optional<QString> forText(QStringView text, bool titleIsFirstLine)
{
    const QList<QStringView> lines = lineViews(text, titleIsFirstLine ? 4 : 3).lines;
    // Lines of megabytes are not copied whole for an excerpt of a few dozen
    // characters: the joined lines stop at joinedUnits, far past them.
    constexpr qsizetype joinedUnits = 65536;
    QString joined;
    for (qsizetype i = titleIsFirstLine ? 1 : 0; i < lines.size() && joined.size() < joinedUnits; ++i) {
        if (!joined.isEmpty())
            joined += QStringLiteral("  ");
        joined += lines[i].first(std::min(lines[i].size(), joinedUnits - joined.size()));
    }
    if (joined.isEmpty())
        return std::nullopt;
    // Fewer code units than the limit are fewer characters too.
    if (joined.size() <= maximumLength)
        return joined;
    return Platform::UnicodeText::prefixGraphemes(joined, maximumLength);
}

std::optional<QString> forURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.isEmpty())
        return std::nullopt;
    QString result = url.host() + url.path();
    if (url.hasQuery())
        result += u'?' + url.query();
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

QString pathExtension(QStringView title)
{
    QStringView name = title;
    while (name.endsWith(u'/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return QString();
    const QStringView extension = name.mid(dot + 1);
    for (const QChar c : extension)
        if (c.isSpace())
            return QString();
    return extension.toString();
}

}  // namespace StiktoApp::RowExcerpt
