#pragma once
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"

#include <QAbstractButton>
#include <QWidget>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace StiktoApp {

// The sidebar's button of one section: its symbol (the pin tilted), its title,
// and a soft accent fill while it is the current section and no search shows.
class StiktoSettingsSidebarRow : public QWidget {
    Q_OBJECT
public:
    StiktoSettingsSidebarRow(NebrikShared::SettingsSection section, Platform::Scheduler& scheduler,
                             QWidget* parent = nullptr);
    NebrikShared::SettingsSection section() const { return m_section; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    QAbstractButton* button() const { return m_button; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NebrikShared::SettingsSection m_section;
    bool m_highlighted = false;
    QAbstractButton* m_button;
};

}  // namespace StiktoApp
