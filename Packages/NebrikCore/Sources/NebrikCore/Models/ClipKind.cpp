#include "NebrikCore/Models/ClipKind.h"

namespace ClipKinds {

const QList<ClipKind>& allCases()
{
    static const QList<ClipKind> cases = {ClipKind::text,    ClipKind::richText, ClipKind::html, ClipKind::image,
                                          ClipKind::fileURL, ClipKind::color,    ClipKind::link, ClipKind::other};
    return cases;
}

QString toRaw(ClipKind kind)
{
    switch (kind) {
    case ClipKind::text: return QStringLiteral("text");
    case ClipKind::richText: return QStringLiteral("richText");
    case ClipKind::html: return QStringLiteral("html");
    case ClipKind::image: return QStringLiteral("image");
    case ClipKind::fileURL: return QStringLiteral("fileURL");
    case ClipKind::color: return QStringLiteral("color");
    case ClipKind::link: return QStringLiteral("link");
    case ClipKind::other: return QStringLiteral("other");
    }
    return {};
}

std::optional<ClipKind> fromRaw(QStringView raw)
{
    for (ClipKind kind : allCases())
        if (toRaw(kind) == raw)
            return kind;
    return std::nullopt;
}

}  // namespace ClipKinds
