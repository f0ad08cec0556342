#include "NebrikShared/Shared/Settings/BlockedAppPicker.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Bundle/MainBundle.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace NebrikShared {

namespace BlockedAppPicker {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;

// The list of running applications with Add and Cancel.
class PickerDialog final : public QDialog {
public:
    PickerDialog(const QList<Platform::DesktopApplication>& applications, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("blockedAppPicker"));
        setWindowTitle(L(QStringLiteral("appfilter.choosePanelTitle")));
        auto* layout = new QVBoxLayout(this);

        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("applications"));
        m_list->setIconSize(QSize(24, 24));
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        for (const Platform::DesktopApplication& app : applications) {
            auto* item = new QListWidgetItem(app.name.value_or(app.desktopId), m_list);
            item->setData(kPathRole, app.desktopFilePath);
            item->setToolTip(app.desktopId);
            QIcon icon = app.icon.isEmpty()          ? QIcon()
                         : app.icon.startsWith(u'/') ? QIcon(app.icon)
                                                     : QIcon::fromTheme(app.icon);
            if (icon.isNull())
                icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
            item->setIcon(icon);
        }
        layout->addWidget(m_list);

        if (applications.isEmpty()) {
            auto* empty = new QLabel(L(QStringLiteral("appfilter.noRunningApps")), this);
            empty->setObjectName(QStringLiteral("emptyNote"));
            empty->setWordWrap(true);
            empty->setAlignment(Qt::AlignCenter);
            layout->addWidget(empty);
            m_list->hide();
        }

        auto* buttons = new QDialogButtonBox(this);
        m_add = buttons->addButton(L(QStringLiteral("common.add")), QDialogButtonBox::AcceptRole);
        m_add->setObjectName(QStringLiteral("add"));
        m_add->setDefault(true);
        m_add->setEnabled(false);
        QPushButton* cancel = buttons->addButton(L(QStringLiteral("common.cancel")), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("cancel"));
        layout->addWidget(buttons);

        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemSelectionChanged, this,
                [this] { m_add->setEnabled(!m_list->selectedItems().isEmpty()); });
        connect(m_list, &QListWidget::itemActivated, this, [this] { accept(); });
        resize(420, 460);
    }

    // The desktop file of the chosen application; empty when none is chosen.
    QString chosenPath() const
    {
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->data(kPathRole).toString();
    }

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
};

// The window the dialog attaches to: the top modal window over the active one.
QWidget* sheetParent()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    return window && window->isVisible() ? window : nullptr;
}

}  // namespace

std::optional<BlockedAppEntry> entry(const QString& desktopFilePath)
{
    const std::optional<Platform::DesktopEntry> desktop = Platform::DesktopEntry::read(desktopFilePath);
    if (!desktop || !desktop->isApplication() || desktop->id.isEmpty())
        return std::nullopt;
    return BlockedAppEntry{desktop->id, desktop->displayName()};
}

std::optional<BlockedAppEntry> installedEntry(const QString& bundleID, const Platform::ApplicationCatalog& catalog)
{
    const std::optional<QString> path = catalog.desktopFilePath(bundleID);
    if (!path)
        return std::nullopt;
    if (auto found = entry(*path))
        return found;
    return BlockedAppEntry{bundleID, std::nullopt};
}

std::optional<BlockedAppEntry> frontmostApp(const Platform::ApplicationCatalog& catalog)
{
    const std::optional<Platform::DesktopApplication> app = catalog.frontmostApplication();
    if (!app || app->desktopId.isEmpty())
        return std::nullopt;
    if (app->desktopId == Platform::MainBundle::identifier())
        return std::nullopt;
    return BlockedAppEntry{app->desktopId, app->name};
}

void pickApplication(std::function<void(std::optional<BlockedAppEntry>)> completion,
                     const Platform::ApplicationCatalog& catalog)
{
    auto* dialog = new PickerDialog(catalog.runningApplications(), sheetParent());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Called exactly once: when the dialog ends, or with none when it is destroyed
    // first (its parent window went away).
    auto pending = std::make_shared<std::function<void(std::optional<BlockedAppEntry>)>>(std::move(completion));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending](int result) {
        if (!*pending)
            return;
        const auto finish = std::exchange(*pending, nullptr);
        const QString path = dialog->chosenPath();
        finish(result == QDialog::Accepted && !path.isEmpty() ? entry(path) : std::nullopt);
    });
    QObject::connect(dialog, &QObject::destroyed, [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)(std::nullopt);
    });
    dialog->open();
}

}  // namespace BlockedAppPicker

}  // namespace NebrikShared
