#include "NebrikShared/Capture/Annotation/AnnotationOutput.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/SavePanel.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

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

void save(const QByteArray& png)
{
    Platform::SavePanelRequest request;
    request.title = L(QStringLiteral("sticker.save.title"));
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    request.proposedName = defaultFileName(Platform::Scheduler::shared().now());
    request.allowedSuffixes = {QStringLiteral("png")};
    request.typeDescription = L(QStringLiteral("sticker.save.pngType"));
    request.acceptLabel = L(QStringLiteral("sticker.save.accept"));
    request.rejectLabel = L(QStringLiteral("sticker.save.cancel"));
    request.fileNameLabel = L(QStringLiteral("sticker.save.fileName"));
    request.fileTypeLabel = L(QStringLiteral("sticker.save.fileType"));
    Platform::SavePanel& panel = Platform::SavePanel::shared();
    const auto path = panel.run(request);
    if (!path)
        return;
    if (!write(png, *path))
        panel.showError(L(QStringLiteral("sticker.save.failedTitle")),
                        L(QStringLiteral("sticker.save.failed"), QDir::toNativeSeparators(*path)));
}

}  // namespace NebrikShared::AnnotationFileSaver
