#pragma once
// Saving a finished or pinned image as a PNG file: its proposed name,
// "Nebrik_<local yyyyMMdd_HHmmss>.png", and the atomic write (the file is
// replaced whole or not at all). Whoever asks for the destination (the
// sticker's saver, the editor's host) tells the person when a write fails.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace NebrikShared::AnnotationFileSaver {

QString defaultFileName(const QDateTime& localTime);
// Writes atomically; false when the file could not be written.
bool write(const QByteArray& data, const QString& path);

}  // namespace NebrikShared::AnnotationFileSaver
