#include "NebrikShared/Capture/Settings/UI/DevicePicker.h"

namespace NebrikShared {

DevicePicker::DevicePicker(SettingsBinding<std::optional<QString>> selection, List list, QString defaultTitle,
                           QString unavailableTitle, QWidget* parent)
    : QComboBox(parent)
    , m_selection(std::move(selection))
    , m_list(std::move(list))
    , m_defaultTitle(std::move(defaultTitle))
    , m_unavailableTitle(std::move(unavailableTitle))
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_entries.size() && !m_entries.at(index).unavailable)
            m_selection.setValue(m_entries.at(index).id);
    });
    m_selection.observe(this, [this] { follow(); });
    follow();
}

void DevicePicker::showEvent(QShowEvent* event)
{
    reload();
    QComboBox::showEvent(event);
}

void DevicePicker::reload()
{
    m_devices = m_list ? m_list() : QList<std::pair<QString, QString>>{};
    follow();
}

void DevicePicker::follow()
{
    if (m_following)
        return;
    m_following = true;
    const auto chosen = m_selection.value();
    m_entries = deviceEntries(m_defaultTitle, m_unavailableTitle, m_devices, chosen);
    clear();
    int index = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        addItem(m_entries.at(i).title);
        if (m_entries.at(i).id == chosen)
            index = i;
    }
    setCurrentIndex(index);
    m_following = false;
}

}  // namespace NebrikShared
