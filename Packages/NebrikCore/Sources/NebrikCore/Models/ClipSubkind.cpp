#include "NebrikCore/Models/ClipSubkind.h"

namespace ClipSubkinds {

const QList<ClipSubkind>& allCases()
{
    static const QList<ClipSubkind> cases = {
        ClipSubkind::code,      ClipSubkind::link,         ClipSubkind::color,      ClipSubkind::email,
        ClipSubkind::table,     ClipSubkind::imageFile,    ClipSubkind::videoFile,  ClipSubkind::audioFile,
        ClipSubkind::archiveFile, ClipSubkind::documentFile, ClipSubkind::screenshot, ClipSubkind::recording,
        ClipSubkind::none};
    return cases;
}

QString toRaw(ClipSubkind subkind)
{
    switch (subkind) {
    case ClipSubkind::code: return QStringLiteral("code");
    case ClipSubkind::link: return QStringLiteral("link");
    case ClipSubkind::color: return QStringLiteral("color");
    case ClipSubkind::email: return QStringLiteral("email");
    case ClipSubkind::table: return QStringLiteral("table");
    case ClipSubkind::imageFile: return QStringLiteral("imageFile");
    case ClipSubkind::videoFile: return QStringLiteral("videoFile");
    case ClipSubkind::audioFile: return QStringLiteral("audioFile");
    case ClipSubkind::archiveFile: return QStringLiteral("archiveFile");
    case ClipSubkind::documentFile: return QStringLiteral("documentFile");
    case ClipSubkind::screenshot: return QStringLiteral("screenshot");
    case ClipSubkind::recording: return QStringLiteral("recording");
    case ClipSubkind::none: return QStringLiteral("none");
    }
    return {};
}

std::optional<ClipSubkind> fromRaw(QStringView raw)
{
    for (ClipSubkind subkind : allCases())
        if (toRaw(subkind) == raw)
            return subkind;
    return std::nullopt;
}

}  // namespace ClipSubkinds
