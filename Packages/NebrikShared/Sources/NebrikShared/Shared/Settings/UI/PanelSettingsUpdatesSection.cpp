#include "NebrikShared/Shared/Settings/UI/PanelSettingsUpdatesSection.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/AutoUpdateToggle.h"
#include "NebrikShared/Shared/Settings/UI/SettingsContentRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGeneralPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPermissionsSheet.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStatusMark.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/System/UpdaterController.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QVBoxLayout>

namespace NebrikShared {

namespace Model = SettingsAboutPageModel;

PanelSettingsUpdatesSection::PanelSettingsUpdatesSection(UpdaterController& updater, Platform::Scheduler& scheduler,
                                                         QWidget* parent)
    : QWidget(parent), m_updater(updater)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SettingsRow(L(QStringLiteral("update.autoCheck")),
                                      SettingsRowOptions{L(QStringLiteral("update.cadence"))},
                                      new AutoUpdateToggle(updater, scheduler)));
    column->addWidget(new SettingsRowDivider);
    m_stateRow = new QWidget;
    auto* state = new QHBoxLayout(m_stateRow);
    state->setContentsMargins(0, 0, 0, 0);
    state->setSpacing(10);
    column->addWidget(new SettingsContentRow(m_stateRow));
    connect(&updater, &UpdaterController::changed, this, &PanelSettingsUpdatesSection::refresh);
    refresh();
}

void PanelSettingsUpdatesSection::refresh()
{
    auto* layout = static_cast<QHBoxLayout*>(m_stateRow->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Model::UpdateStatus status = Model::updateStatus(m_updater);
    m_button = new SettingsPushButton(status.buttonTitle, status.buttonProminent);
    m_button->setEnabled(status.buttonEnabled);
    connect(m_button, &QAbstractButton::clicked, this, [this] { m_updater.checkForUpdates(); });
    m_status = new SettingsStatusMark({status.symbol, status.text, status.tone, 0, 11});
    layout->addWidget(m_button);
    layout->addWidget(m_status);
    layout->addStretch(1);
}

}  // namespace NebrikShared
