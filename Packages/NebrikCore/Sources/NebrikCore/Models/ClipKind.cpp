#include "NebrikCore/Models/ClipKind.h"

#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/UTI.h"

#include <algorithm>
#include <array>

namespace NebrikCore {

namespace ClipKinds {

namespace {

constexpr std::array<const char16_t*, 8> kNames{u"text",    u"richText", u"html", u"image",
                                                u"fileURL", u"color",    u"link", u"other"};

}  // namespace

QString toRaw(ClipKind kind)
{
    return QString::fromUtf16(kNames[size_t(kind)]);
}

std::optional<ClipKind> fromRaw(QStringView raw)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (raw == QStringView(kNames[i]))
            return ClipKind(i);
    return std::nullopt;
}

const QList<ClipKind>& allCases()
{
    static const QList<ClipKind> cases{ClipKind::text,    ClipKind::richText, ClipKind::html, ClipKind::image,
                                       ClipKind::fileURL, ClipKind::color,    ClipKind::link, ClipKind::other};
    return cases;
}

ClipKind classify(const QStringList& utis, const std::optional<QString>& plainText)
{
    if (std::any_of(utis.begin(), utis.end(), [](const QString& uti) { return UTI::isImage(uti); }))
        return ClipKind::image;
    if (utis.contains(UTI::fileURL) || utis.contains(UTI::filenamesPboardType))
        return ClipKind::fileURL;
    if (utis.contains(UTI::rtf))
        return ClipKind::richText;
    if (utis.contains(UTI::html))
        return ClipKind::html;
    if (utis.contains(UTI::color))
        return ClipKind::color;
    if (plainText) {
        if (ClipSubkinds::looksLikeColor(*plainText))
            return ClipKind::color;
        if (utis.contains(UTI::url) || ClipSubkinds::looksLikeURL(*plainText))
            return ClipKind::link;
    } else if (utis.contains(UTI::url)) {
        return ClipKind::link;
    }
    if (utis.contains(UTI::plainText) || utis.contains(UTI::text) || utis.contains(UTI::utf16PlainText))
        return ClipKind::text;
    return ClipKind::other;
}

}  // namespace ClipKinds

}  // namespace NebrikCore
