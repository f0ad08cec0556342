#include "Platform/Files/FileBookmark.h"

#include "Platform/Text/UnicodeText.h"

#include <QDir>
#include <QFileInfo>

namespace Platform::FileBookmark {

namespace {
const QByteArray magic = QByteArrayLiteral("file-bookmark 1\n");
}

std::variant<QByteArray, QString> create(const QUrl& fileURL)
{
    if (!fileURL.isLocalFile())
        return QStringLiteral("“%1” is not a file.").arg(fileURL.toDisplayString());
    const QFileInfo info(fileURL.toLocalFile());
    if (!info.exists())
        return QStringLiteral("The file “%1” does not exist.").arg(info.fileName());
    return magic + info.absoluteFilePath().toUtf8();
}

std::optional<Resolved> resolve(const QByteArray& bookmark)
{
    if (!bookmark.startsWith(magic) || bookmark.size() == magic.size())
        return std::nullopt;
    // create() records an absolute path as UTF-8. Anything else (a damaged or
    // edited file) would name another file than the one bookmarked: a relative
    // path the working folder, a NUL a shorter path.
    const auto path = UnicodeText::decodeUtf8Strict(QByteArrayView(bookmark).sliced(magic.size()));
    if (!path || !path->startsWith(u'/') || path->contains(QChar(0)))
        return std::nullopt;
    // A URL keeps no leading "//" or "///": clean the path first, or "///a" would
    // resolve to no file at all and "//a" to a host.
    return Resolved{QUrl::fromLocalFile(QDir::cleanPath(*path)), false};
}

bool startAccessing(const QUrl&)
{
    return true;
}

void stopAccessing(const QUrl&) {}

}  // namespace Platform::FileBookmark
