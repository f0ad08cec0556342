#include "NebrikShared/Shared/Settings/SettingsTitleClicks.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/CaptureProcessVisibility.h"

namespace NebrikShared {

bool SettingsTitleClicks::registerClick()
{
    const double now = m_scheduler.uptime();
    if (m_clicked && now - m_last < maximumGap)
        ++m_count;
    else
        m_count = 1;
    m_clicked = true;
    m_last = now;
    if (m_count < clicksToOpen)
        return false;
    m_count = 0;
    return true;
}

CaptureVisibilityPrompt CaptureVisibilityPrompt::current(const Platform::UserDefaults& defaults)
{
    const bool visible = CaptureProcessVisibility::isEnabled(defaults);
    return {L("settings.captureDemo.title"),
            visible ? L("settings.captureDemo.disableMessage") : L("settings.captureDemo.enableMessage"),
            visible ? L("settings.captureDemo.disable") : L("settings.captureDemo.enable"), L("common.cancel")};
}

void CaptureVisibilityPrompt::confirm(Platform::UserDefaults& defaults)
{
    CaptureProcessVisibility::setEnabled(!CaptureProcessVisibility::isEnabled(defaults), defaults);
}

}  // namespace NebrikShared
