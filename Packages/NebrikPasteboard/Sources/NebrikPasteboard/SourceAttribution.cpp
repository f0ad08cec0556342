#include "NebrikPasteboard/SourceAttribution.h"

#include "Platform/Text/UnicodeText.h"

#include <QChar>

namespace NebrikPasteboard {

using NebrikCore::SourceApp;

namespace SourceAttribution {

namespace {

constexpr qsizetype kMaxLength = 255;

// White space, line breaks and the control and format characters.
bool isTrimmable(char32_t c)
{
    if (Platform::UnicodeText::isWhitespaceOrNewline(c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isAllowed(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'.' ||
           c == U'_';
}

}  // namespace

std::optional<QString> markerBundleID(const std::optional<QByteArray>& data)
{
    if (!data)
        return std::nullopt;
    const auto text = Platform::UnicodeText::decodeUtf8Strict(*data);
    if (!text)
        return std::nullopt;
    QList<uint> codePoints = text->toUcs4();
    qsizetype begin = 0, end = codePoints.size();
    while (begin < end && isTrimmable(codePoints[begin]))
        ++begin;
    while (end > begin && isTrimmable(codePoints[end - 1]))
        --end;
    const QString trimmed =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + begin, end - begin);
    if (trimmed.isEmpty() || Platform::UnicodeText::graphemeCount(trimmed) > kMaxLength)
        return std::nullopt;
    for (qsizetype i = begin; i < end; ++i)
        if (!isAllowed(codePoints[i]))
            return std::nullopt;
    return trimmed;
}

std::optional<SourceApp> resolve(const std::optional<QString>& markerBundleID,
                                 const std::optional<SourceApp>& frontmost,
                                 const std::function<std::optional<QString>(const QString&)>& name)
{
    if (!markerBundleID)
        return frontmost;
    if (frontmost && frontmost->bundleID && *frontmost->bundleID == *markerBundleID)
        return frontmost;
    return SourceApp{markerBundleID, name ? name(*markerBundleID) : std::nullopt};
}

}  // namespace SourceAttribution

}  // namespace NebrikPasteboard
