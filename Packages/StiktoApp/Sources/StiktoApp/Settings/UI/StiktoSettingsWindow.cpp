#include "StiktoApp/Settings/UI/StiktoSettingsWindow.h"

#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "StiktoApp/Settings/UI/StiktoSettingsRoot.h"

#include <QVBoxLayout>

namespace StiktoApp {

StiktoSettingsWindow::StiktoSettingsWindow(std::function<void()> onUserClose, Platform::ScreenList& screens,
                                           Platform::Pasteboard& pasteboard, Platform::WindowStack& stack,
                                           Platform::UserDefaults& defaults)
    : m_shell(std::make_unique<NebrikShared::SettingsWindowShell>(std::move(onUserClose), screens, pasteboard, stack,
                                                                  defaults))
{}

StiktoSettingsWindow::~StiktoSettingsWindow() = default;

void StiktoSettingsWindow::show(std::unique_ptr<StiktoSettingsRootModel> model, quint32 userTime)
{
    // The shell keeps the view it is first given; each show puts a new root in it.
    if (m_root) {
        m_root->hide();
        m_root->deleteLater();
    }
    auto* root = new StiktoSettingsRoot(std::move(model));
    m_root = root;
    if (m_container) {
        m_container->layout()->addWidget(root);
    } else {
        auto* container = new QWidget;
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        m_container = container;
    }
    QWidget* container = m_container;
    m_shell->show(
        std::nullopt, [container] { return container; }, userTime);
}

void StiktoSettingsWindow::hide()
{
    m_shell->hide();
}

bool StiktoSettingsWindow::isVisible() const
{
    return m_shell->window() && m_shell->window()->isVisible();
}

StiktoSettingsRootModel* StiktoSettingsWindow::model() const
{
    return m_root ? &m_root->model() : nullptr;
}

}  // namespace StiktoApp
