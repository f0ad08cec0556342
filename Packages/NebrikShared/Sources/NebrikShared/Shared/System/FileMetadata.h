#pragma once
// The one-line facts of a file under its name on a file card: its size (or
// "Folder"), its kind (the extension in capitals) and its modification time,
// joined by " · ". Only metadata is read; the file is never opened, so a FIFO
// or a device answers at once (without a size: only regular files have one).
#include <QDateTime>
#include <QString>
#include <optional>

namespace NebrikShared::FileMetadata {

// Nothing when nothing exists at the path, or when no part is known.
std::optional<QString> describe(const QString& path);

// The modification time as the card writes it: the abbreviated date and the
// short time of the user's locale ("Dec 13, 2026, 3:04 PM" in American English).
QString formatModificationTime(const QDateTime& time, const QString& localeName);

}  // namespace NebrikShared::FileMetadata
