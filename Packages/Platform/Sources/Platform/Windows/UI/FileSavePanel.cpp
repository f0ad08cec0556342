// The real save panel: Qt's own file dialog (the same on every desktop, so
// that it can be driven from outside) and a warning box.
#include "Platform/Windows/SavePanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace Platform {

namespace {

class FileSavePanel final : public SavePanel {
public:
    std::optional<QString> run(const SavePanelRequest& request) override
    {
        QFileDialog dialog(nullptr, request.title, request.directory);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (!request.allowedSuffixes.isEmpty()) {
            QStringList patterns;
            for (const QString& suffix : request.allowedSuffixes)
                patterns << QStringLiteral("*.") + suffix;
            dialog.setNameFilter(request.typeDescription + QStringLiteral(" (") + patterns.join(u' ') + u')');
            dialog.setDefaultSuffix(request.allowedSuffixes.first());
        }
        dialog.selectFile(request.proposedName);
        const auto label = [&](QFileDialog::DialogLabel which, const QString& text) {
            if (!text.isEmpty())
                dialog.setLabelText(which, text);
        };
        label(QFileDialog::Accept, request.acceptLabel);
        label(QFileDialog::Reject, request.rejectLabel);
        label(QFileDialog::FileName, request.fileNameLabel);
        label(QFileDialog::FileType, request.fileTypeLabel);
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        QApplication::setActiveWindow(&dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }

    void showError(const QString& title, const QString& message) override
    {
        QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        box.exec();
    }
};

SavePanel* testPanel = nullptr;

}  // namespace

SavePanel& SavePanel::shared()
{
    static FileSavePanel panel;
    return testPanel ? *testPanel : panel;
}

void SavePanel::setSharedForTesting(SavePanel* panel)
{
    testPanel = panel;
}

}  // namespace Platform
