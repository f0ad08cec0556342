#include "NebrikShared/Capture/Annotation/AnnotationOutput.h"

#include <QSaveFile>

namespace NebrikShared::AnnotationFileSaver {

QString defaultFileName(const QDateTime& localTime)
{
    return QStringLiteral("Nebrik_") + localTime.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".png");
}

bool write(const QByteArray& data, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace NebrikShared::AnnotationFileSaver
