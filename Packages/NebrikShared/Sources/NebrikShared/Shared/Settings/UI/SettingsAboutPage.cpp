#include "NebrikShared/Shared/Settings/UI/SettingsAboutPage.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/PanelSettingsUpdatesSection.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGeneralPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPermissionsSheet.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStatusMark.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/System/AppVersion.h"
#include "NebrikShared/Shared/System/UpdaterController.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace NebrikShared {

namespace Model = SettingsAboutPageModel;

namespace {

// The application's icon at 56 px, else the product's symbol at 42.
class AppIcon : public QWidget {
public:
    explicit AppIcon(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(56, 56); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintProductIcon(painter, rect(), QRectF(7, 7, 42, 42), semanticColors(this).primary());
    }
};

SettingsPushButton* openButton(const std::function<QUrl()>& address)
{
    auto* button = new SettingsPushButton(L(QStringLiteral("about.website.open")));
    // The build target is read when the person clicks; a failure is ignored.
    QObject::connect(button, &QAbstractButton::clicked, button, [address] { QDesktopServices::openUrl(address()); });
    return button;
}

}  // namespace

SettingsAboutPage::SettingsAboutPage(std::optional<QString> globalHotkeyLabel, std::optional<QString> doubleTapLabel,
                                     UpdaterController* updater, SettingsNavigator* navigator,
                                     Platform::Scheduler& scheduler, QWidget* parent)
    : SettingsPageScroll(SettingsSection::about, navigator, {}, scheduler, parent)
{
    const BuildTarget& target = BuildTarget::current();

    m_identity = new QWidget;
    auto* identity = new QVBoxLayout(m_identity);
    identity->setContentsMargins(0, 8, 0, 8);
    identity->setSpacing(10);
    identity->addWidget(new AppIcon, 0, Qt::AlignHCenter);
    auto* name =
        new SettingsLabel(target.displayName(), SettingsTextStyle::title2, SettingsLabel::Role::primary, false);
    identity->addWidget(name, 0, Qt::AlignHCenter);
    const QString version = L(QStringLiteral("about.version"), AppVersion::displayString());
    m_identityLines << version;
    identity->addWidget(new SettingsLabel(version, SettingsTextStyle::caption, SettingsLabel::Role::secondary, false),
                        0, Qt::AlignHCenter);
    auto* shortcuts = new QVBoxLayout;
    shortcuts->setSpacing(3);
    for (const auto& [key, value] : {std::pair{QStringLiteral("about.globalShortcut"), globalHotkeyLabel},
                                     std::pair{QStringLiteral("about.doubleTapShortcut"), doubleTapLabel}}) {
        if (!value)
            continue;
        const QString line = L(key, *value);
        m_identityLines << line;
        shortcuts->addWidget(new SettingsLabel(line, SettingsTextStyle::callout, SettingsLabel::Role::secondary, false),
                             0, Qt::AlignHCenter);
    }
    identity->addLayout(shortcuts);
    addBlock(m_identity);

    for (const Model::Group entry : Model::groups(target, updater != nullptr)) {
        SettingsGroup* group = nullptr;
        switch (entry) {
        case Model::Group::updates:
            group = new SettingsGroup({L(QStringLiteral("about.section.updates")), std::nullopt,
                                       SettingsAnchor::aboutUpdates},
                                      {new PanelSettingsUpdatesSection(*updater, scheduler)}, navigator);
            break;
        case Model::Group::links: {
            QList<QWidget*> rows;
            for (const Model::LinkRow link : Model::linkRows(target)) {
                if (link == Model::LinkRow::website)
                    rows << new SettingsRow(L(QStringLiteral("about.website")),
                                            SettingsRowOptions{L(QStringLiteral("about.website.desc"))},
                                            openButton([] { return BuildTarget::current().websiteURL(); }));
                else
                    rows << new SettingsRow(L(QStringLiteral("about.privacy")),
                                            SettingsRowOptions{L(QStringLiteral("about.privacy.desc"))},
                                            openButton([] { return BuildTarget::current().privacyPolicyURL(); }));
            }
            group =
                new SettingsGroup({L(QStringLiteral("about.section.links")), std::nullopt, SettingsAnchor::aboutLinks},
                                  withDividers(rows), navigator);
            break;
        }
        case Model::Group::permissions: {
            auto* control = new QWidget;
            auto* layout = new QHBoxLayout(control);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(10);
            m_summary = new SettingsStatusMark({});
            layout->addWidget(m_summary);
            auto* view = new SettingsPushButton(L(QStringLiteral("about.permissions.view")));
            connect(view, &QAbstractButton::clicked, this, &SettingsAboutPage::showPermissions);
            layout->addWidget(view);
            auto* row = new SettingsRow(L(QStringLiteral("about.permissions.status")),
                                        SettingsRowOptions{L(QStringLiteral("privacy.permissions.hotkeyNote"),
                                                             globalHotkeyLabel.value_or(QString()))},
                                        control);
            group = new SettingsGroup({L(QStringLiteral("privacy.permissions")), std::nullopt,
                                       SettingsAnchor::aboutPermissions},
                                      {row}, navigator);
            refreshPermissions();
            connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    refreshPermissions();
            });
            break;
        }
        }
        m_groups << std::pair{entry, group};
        addBlock(group);
    }
}

SettingsGroup* SettingsAboutPage::group(Model::Group group) const
{
    for (const auto& [entry, widget] : m_groups)
        if (entry == group)
            return widget;
    return nullptr;
}

QStringList SettingsAboutPage::identityLines() const
{
    return m_identityLines;
}

void SettingsAboutPage::refreshPermissions()
{
    if (!m_summary)
        return;
    const Model::PermissionSummary summary = Model::permissionSummary(SystemPermissions::snapshot());
    m_summary->setLook({summary.symbol, summary.text, summary.tone, 0.13, 11});
}

void SettingsAboutPage::showPermissions()
{
    if (!m_sheet) {
        m_sheet = new SettingsPermissionsSheet(scheduler(), this);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_sheet->open();
}

}  // namespace NebrikShared
