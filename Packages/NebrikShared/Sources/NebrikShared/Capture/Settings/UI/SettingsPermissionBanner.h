#pragma once
#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"

#include <QMetaObject>
#include <QWidget>
#include <functional>

namespace NebrikShared {

// Shows nothing while the permission is granted; a warning otherwise.
class SettingsPermissionBanner : public QWidget {
    Q_OBJECT
public:
    SettingsPermissionBanner(NebrikSystemPermission permission, Platform::Scheduler& scheduler,
                             std::function<bool()> isGranted, QWidget* parent = nullptr);
    bool granted() const { return m_state.granted(); }
    // The warning itself; the banner keeps its place (empty) while granted,
    // so it still learns when its page comes on screen and goes away.
    bool showsWarning() const { return !m_state.granted(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Polls while the page shows it.
    PermissionBannerState m_state;
    QWidget* m_content = nullptr;
    QMetaObject::Connection m_active;
};

}  // namespace NebrikShared
