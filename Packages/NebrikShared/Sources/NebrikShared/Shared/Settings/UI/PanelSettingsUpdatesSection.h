#pragma once
// The updates group's rows: the automatic-check switch, then the check (or
// install) button with the state's label; laid out again on every change the
// controller announces.
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"

#include <QWidget>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class SettingsPushButton;
class SettingsStatusMark;
class UpdaterController;

class PanelSettingsUpdatesSection : public QWidget {
    Q_OBJECT
public:
    PanelSettingsUpdatesSection(UpdaterController& updater, Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    SettingsPushButton* button() const { return m_button; }
    SettingsStatusMark* status() const { return m_status; }

private:
    void refresh();
    UpdaterController& m_updater;
    QWidget* m_stateRow = nullptr;
    SettingsPushButton* m_button = nullptr;
    SettingsStatusMark* m_status = nullptr;
};

}  // namespace NebrikShared
