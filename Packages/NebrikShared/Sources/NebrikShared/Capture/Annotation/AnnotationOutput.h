#pragma once
// Saving a finished or pinned image: the person picks a PNG file in the save
// panel, proposed as "Nebrik_<local yyyyMMdd_HHmmss>.png" in the Desktop folder,
// and the bytes are written atomically (the file is replaced whole or not at
// all). A cancelled panel writes nothing; a write that fails is told to the
// person. Main thread only.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace NebrikShared::AnnotationFileSaver {

QString defaultFileName(const QDateTime& localTime);
// Asks for the destination and writes the PNG there.
void save(const QByteArray& png);
// Writes atomically; false when the file could not be written.
bool write(const QByteArray& data, const QString& path);

}  // namespace NebrikShared::AnnotationFileSaver
