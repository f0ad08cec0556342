#include "NebrikShared/Capture/UI/CaptureDeletionDialogs.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QCheckBox>
#include <QFile>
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

}  // namespace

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
    services.moveToTrash = [](const QString& path, QString* error) {
        QFile file(path);
        if (file.moveToTrash())
            return true;
        *error = file.errorString();
        return false;
    };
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
