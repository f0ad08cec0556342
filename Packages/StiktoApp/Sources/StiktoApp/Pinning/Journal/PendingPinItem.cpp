#include "StiktoApp/Pinning/Journal/PendingPinItem.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Files/StandardFolders.h"
#include "StiktoApp/Pinning/Journal/FileLooks.h"

#include <QFile>
#include <sys/stat.h>
#include <utility>

namespace StiktoApp {

namespace {

using Kind = PendingPinItem::Kind;
const std::pair<QLatin1StringView, Kind> kinds[] = {
    {QLatin1StringView("url"), Kind::url},       {QLatin1StringView("file"), Kind::file},
    {QLatin1StringView("text"), Kind::text},     {QLatin1StringView("offer"), Kind::offer},
    {QLatin1StringView("record"), Kind::record},
};

}  // namespace

QLatin1StringView PendingPinItem::kindName(Kind kind)
{
    for (const auto& [text, named] : kinds)
        if (named == kind)
            return text;
    Q_UNREACHABLE();
    return {};
}

std::optional<PendingPinItem::Kind> PendingPinItem::kindNamed(QStringView name)
{
    // Without a string made for each: a journal may hold a hundred thousand.
    for (const auto& [text, kind] : kinds)
        if (name == text)
            return kind;
    return std::nullopt;
}

std::optional<PendingPinItem::Stamp> PendingPinItem::stampOf(const QString& path)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return Stamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000};
}

QList<std::optional<PendingPinItem::Stamp>> PendingPinItem::stampsOf(const QStringList& paths)
{
    QList<std::optional<Stamp>> stamps;
    if (paths.isEmpty())
        return stamps;
    for (const std::optional<FileLooks::Look>& look : FileLooks::look(paths))
        stamps.append(look && look->regular ? std::optional<Stamp>(Stamp{look->size, look->modified}) : std::nullopt);
    return stamps;
}

QString ValueBlocked::text() const
{
    const QString shown = Platform::StandardFolders::shownPath(path);
    switch (cause) {
    case Cause::link: return NebrikShared::L("stikto.pending.blocked.link", shown);
    case Cause::otherOwner: return NebrikShared::L("stikto.pending.blocked.otherOwner", shown);
    case Cause::notPermitted: break;
    }
    return NebrikShared::L("stikto.pending.blocked.notPermitted", shown);
}

}  // namespace StiktoApp
