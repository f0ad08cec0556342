#include "NebrikShared/Capture/UI/CaptureDeletionDialogs.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace NebrikShared::CaptureDeletionDialogs {

namespace {

void bringToFront(QMessageBox& box, quint32 userTime)
{
    box.raise();
    box.activateWindow();
    if (QWindow* handle = box.windowHandle()) {
        Q_UNUSED(userTime);
        handle->requestActivate();
    }
}

// Whether the place Qt moved a file to is a Trash's files folder: when no
// Trash can be made, Qt falls back to "files/" below the working folder and
// still reports success.
bool isInTrash(const QString& trashed)
{
    const QFileInfo info(trashed);
    if (!info.isAbsolute())
        return false;
    const QDir files = info.absoluteDir();
    QDir root = files;
    if (files.dirName() != QLatin1String("files") || !root.cdUp())
        return false;
    const QString name = root.dirName();
    QDir above = root;
    const bool sharedTrash = above.cdUp() && above.dirName() == QLatin1String(".Trash");
    return name == QLatin1String("Trash") || name.startsWith(QLatin1String(".Trash-")) || sharedTrash;
}

}  // namespace

bool moveToTrash(const QString& path, QString* error)
{
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed)) {
        *error = QFileInfo::exists(path) ? QStringLiteral("the Trash refused it") : QStringLiteral("it is gone");
        return false;
    }
    if (isInTrash(trashed))
        return true;
    // Put it back where it was, and drop the note Qt wrote beside it.
    QFile::rename(trashed, path);
    const QFileInfo stray(trashed);
    QFile::remove(stray.absoluteDir().absoluteFilePath(QStringLiteral("../info/") + stray.fileName() +
                                                       QStringLiteral(".trashinfo")));
    QDir().rmdir(stray.absolutePath());
    QDir().rmdir(QFileInfo(stray.absolutePath() + QStringLiteral("/../info")).absoluteFilePath());
    *error = QStringLiteral("no Trash could be made for it");
    return false;
}

CaptureDeletion::Services services(QWidget* window, quint32 userTime)
{
    CaptureDeletion::Services services;
    const QPointer<QWidget> parent(window);
    services.confirm = [parent, userTime](const QString& title, const QString& body,
                                          std::function<void(CaptureDeletion::Answer)> answered) {
        const bool sheet = parent && parent->isVisible() && !parent->isMinimized();
        auto* box =
            new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, sheet ? parent.data() : nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName(QStringLiteral("captureDeleteConfirmation"));
        box->setInformativeText(body);
        QPushButton* trash = box->addButton(L(QStringLiteral("delete.confirm.trash")), QMessageBox::AcceptRole);
        box->addButton(L(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
        box->setDefaultButton(trash);
        auto* dontAsk = new QCheckBox(L(QStringLiteral("delete.confirm.dontAsk")));
        box->setCheckBox(dontAsk);
        box->setWindowModality(sheet ? Qt::WindowModal : Qt::ApplicationModal);
        QObject::connect(box, &QMessageBox::finished, box, [box, trash, dontAsk, answered](int) {
            answered({box->clickedButton() == trash, dontAsk->isChecked()});
        });
        box->open();
        bringToFront(*box, userTime);
    };
    services.moveToTrash = [](const QString& path, QString* error) { return moveToTrash(path, error); };
    services.alert = [parent](const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Warning, message, message, QMessageBox::Ok, nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        box->raise();
        box->activateWindow();
    };
    return services;
}

}  // namespace NebrikShared::CaptureDeletionDialogs
