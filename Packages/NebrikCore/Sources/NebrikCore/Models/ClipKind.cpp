#include "NebrikCore/Models/ClipKind.h"

#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/UTI.h"

#include <algorithm>

namespace NebrikCore {

namespace ClipKinds {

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
