#include "StiktoApp/MainWindow/RowExcerpt.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedColor.h"
#include "Platform/Text/UnicodeText.h"

#include <QUrl>

namespace StiktoApp::RowExcerpt {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

}  // namespace

QStringList nonBlankLines(QStringView text, qsizetype count)
{
    QStringList lines;
    qsizetype start = 0;
    const auto take = [&](qsizetype end) {
        if (end > start) {
            QString line = NebrikShared::trimmingSpacesAndTabs(text.mid(start, end - start));
            if (!line.isEmpty())
                lines.append(std::move(line));
        }
    };
    for (qsizetype i = 0; i < text.size() && lines.size() != count; ++i)
        if (isLineBreak(text[i])) {
            take(i);
            start = i + 1;
        }
    if (lines.size() != count)
        take(text.size());
    return lines;
}

QString titleLine(const QString& line)
{
    if (line.size() <= maximumTitleLength)
        return line;
    qsizetype head = maximumTitleLength / 2;
    if (line[head - 1].isHighSurrogate())
        --head;
    qsizetype tail = line.size() - maximumTitleLength / 2;
    if (line[tail].isLowSurrogate())
        ++tail;
    return QStringView(line).first(head) + u'\u2026' + QStringView(line).sliced(tail);
}

std::optional<QString> forText(QStringView text, bool titleIsFirstLine)
{
    const QStringList lines = nonBlankLines(text, titleIsFirstLine ? 4 : 3);
    const QString joined = lines.mid(titleIsFirstLine ? 1 : 0, 3).join(QStringLiteral("  "));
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
