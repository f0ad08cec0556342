#pragma once
// The preview picture that office files carry inside: an OpenDocument file's
// Thumbnails/thumbnail.png, an Office Open XML file's docProps/thumbnail.jpeg
// (or .png). Both are zip archives; the entry is read with our own small reader,
// which takes only what it needs and trusts nothing in the file: every offset is
// checked against the file, sizes are capped, zip64 and encrypted entries are
// refused. Plain values; any thread.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikShared::OfficePreviewImage {

// Larger archives, entries and pictures are not read.
inline constexpr qint64 maximumArchiveBytes = 512LL * 1024 * 1024;
inline constexpr qint64 maximumEntryBytes = 16LL * 1024 * 1024;
inline constexpr int maximumPixels = 4096 * 4096;

// The entries tried for a file with this extension (lower-cased, without its
// dot), in order; empty for other kinds.
QStringList entryNames(const QString& extension);

// The bytes of one entry of the zip archive at path; none when the file is no
// readable zip, has no such entry, or the entry breaks a limit.
std::optional<QByteArray> readEntry(const QString& path, const QString& name);

// The file's embedded preview, decoded; a null image when there is none.
QImage preview(const QString& path);

}  // namespace NebrikShared::OfficePreviewImage
