#include "NebrikShared/Capture/Settings/UI/CaptureSaveFolderPicker.h"

#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/FinderReveal.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>

namespace NebrikShared {

CaptureSaveFolderPicker::CaptureSaveFolderPicker(const CaptureSaveFolder& target, Platform::UserDefaults& defaults,
                                                 QWidget* parent)
    : QToolButton(parent), m_target(target), m_defaults(defaults)
{
    setObjectName(QStringLiteral("captureSaveFolderPicker"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    auto* menu = new QMenu(this);
    menu->addAction(L(QStringLiteral("capture.saveFolder.choose")), this, &CaptureSaveFolderPicker::choose);
    menu->addAction(L(QStringLiteral("capture.saveFolder.reveal")), this, &CaptureSaveFolderPicker::reveal);
    menu->addSeparator();
    m_reset = menu->addAction(L(QStringLiteral("capture.saveFolder.reset")), this, &CaptureSaveFolderPicker::reset);
    connect(menu, &QMenu::aboutToShow, this, [this] { m_reset->setEnabled(m_target.hasCustomFolder(m_defaults)); });
    setMenu(menu);
    showFolder(m_target.configuredURL(m_defaults));
}

void CaptureSaveFolderPicker::showFolder(const QString& folder)
{
    m_folder = folder;
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    setText(fontMetrics().elidedText(name.isEmpty() ? folder : name, Qt::ElideMiddle, 220));
    setToolTip(folder);
    m_reset->setEnabled(m_target.hasCustomFolder(m_defaults));
}

void CaptureSaveFolderPicker::choose()
{
    // Over the innermost open dialog of this window, else on its own.
    QWidget* host = window();
    for (QWidget* modal = QApplication::activeModalWidget(); modal; modal = nullptr)
        if (modal->isVisible())
            host = modal;
    auto* dialog =
        new QFileDialog(host && host->isVisible() ? host : nullptr, L(QStringLiteral("capture.saveFolder")), m_folder);
    dialog->setObjectName(QStringLiteral("captureSaveFolderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, L(QStringLiteral("capture.saveFolder.choose")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (dialog->parentWidget())
        dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        if (!folder.isEmpty())
            chooseFolder(folder);
    });
    dialog->open();
}

void CaptureSaveFolderPicker::chooseFolder(const QString& folder)
{
    m_target.setFolder(folder, m_defaults);
    showFolder(m_target.configuredURL(m_defaults));
}

void CaptureSaveFolderPicker::reveal()
{
    QString path;
    try {
        path = m_target.withFolder(m_defaults, [](const QString& folder) { return folder; });
    } catch (const CaptureFolderError&) {
        path = m_folder;
    }
    FinderReveal::select(path);
}

void CaptureSaveFolderPicker::reset()
{
    m_target.reset(m_defaults);
    showFolder(m_target.configuredURL(m_defaults));
}

}  // namespace NebrikShared
