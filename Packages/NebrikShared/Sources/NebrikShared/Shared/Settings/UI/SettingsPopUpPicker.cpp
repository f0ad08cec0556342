#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"

#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"

#include <algorithm>

namespace NebrikShared {

SettingsPopUpPickerBase::SettingsPopUpPickerBase(QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(settingsFont(SettingsTextStyle::body));
    // Chosen by the person only: activated is not sent for programmatic changes.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_following)
            choose(itemIndex(index));
    });
}

void SettingsPopUpPickerBase::addDividerAfter(int item)
{
    const int row = rowOf(item) + 1;
    insertSeparator(row);
    for (int& later : m_dividerRows)
        if (later >= row)
            ++later;
    m_dividerRows.append(row);
    std::sort(m_dividerRows.begin(), m_dividerRows.end());
}

int SettingsPopUpPickerBase::itemIndex(int row) const
{
    if (row < 0 || m_dividerRows.contains(row))
        return -1;
    return row - int(std::count_if(m_dividerRows.begin(), m_dividerRows.end(), [row](int d) { return d < row; }));
}

int SettingsPopUpPickerBase::rowOf(int item) const
{
    if (item < 0)
        return -1;
    int row = item;
    for (int divider : m_dividerRows)
        if (divider <= row)
            ++row;
    return row;
}

void SettingsPopUpPickerBase::showIndex(int index)
{
    m_following = true;
    setCurrentIndex(rowOf(index));
    m_following = false;
}

}  // namespace NebrikShared
