#include "Platform/Files/FileBookmark.h"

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
    const QString path = QString::fromUtf8(bookmark.mid(magic.size()));
    return Resolved{QUrl::fromLocalFile(path), false};
}

bool startAccessing(const QUrl&)
{
    return true;
}

void stopAccessing(const QUrl&) {}

}  // namespace Platform::FileBookmark
