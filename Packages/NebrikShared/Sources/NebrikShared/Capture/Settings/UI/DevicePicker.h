#pragma once
#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace NebrikShared {

// The default device, the devices found when the picker last showed, and an
// entry for a stored device that is not connected.
class DevicePicker : public QComboBox {
    Q_OBJECT
public:
    using List = std::function<QList<std::pair<QString, QString>>()>;
    DevicePicker(SettingsBinding<std::optional<QString>> selection, List list, QString defaultTitle,
                 QString unavailableTitle, QWidget* parent = nullptr);
    const QList<DeviceEntry>& entries() const { return m_entries; }
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    SettingsBinding<std::optional<QString>> m_selection;
    List m_list;
    QString m_defaultTitle;
    QString m_unavailableTitle;
    QList<std::pair<QString, QString>> m_devices;
    QList<DeviceEntry> m_entries;
    bool m_following = false;
};

}  // namespace NebrikShared
