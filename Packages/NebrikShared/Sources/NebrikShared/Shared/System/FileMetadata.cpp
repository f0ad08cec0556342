#include "NebrikShared/Shared/System/FileMetadata.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/ByteCount.h"
#include "Platform/Files/RegularFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <memory>
#include <unicode/udat.h>

namespace NebrikShared::FileMetadata {

namespace {

// The extension as a file manager reads it: nothing for a name that only starts
// with a dot (".profile").
QString extensionOf(const QFileInfo& info)
{
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot + 1);
}

}  // namespace

QString formatModificationTime(const QDateTime& time, const QString& localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = localeName.toUtf8();
    std::unique_ptr<UDateFormat, decltype(&udat_close)> format(udat_open(UDAT_SHORT, UDAT_MEDIUM, locale.constData(),
                                                                         nullptr, -1, nullptr, -1, &status),
                                                               udat_close);
    if (U_FAILURE(status) || !format)
        return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm"));
    UChar buffer[256];
    status = U_ZERO_ERROR;
    const int32_t length = udat_format(format.get(), UDate(time.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
    if (U_FAILURE(status) || length <= 0)
        return QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm"));
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), std::min<int32_t>(length, 256));
}

std::optional<QString> describe(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QStringList parts;
    if (info.isDir())
        parts.append(L("sticker.file.folder"));
    else if (Platform::RegularFile::isRegularFile(path))
        parts.append(ByteCount::format(info.size()));
    const QString extension = extensionOf(info);
    if (!extension.isEmpty())
        parts.append(extension.toUpper());
    const QDateTime modified = info.lastModified();
    if (modified.isValid())
        parts.append(formatModificationTime(modified, QLocale::system().name()));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" \u00B7 "));
}

}  // namespace NebrikShared::FileMetadata
