#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"

#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"

namespace NebrikShared {

SettingsPopUpPickerBase::SettingsPopUpPickerBase(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(settingsFont(SettingsTextStyle::body));
    // Chosen by the person only: activated is not sent for programmatic changes.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_following)
            choose(index);
    });
}

void SettingsPopUpPickerBase::showIndex(int index)
{
    m_following = true;
    setCurrentIndex(index);
    m_following = false;
}

}  // namespace NebrikShared
