#include "NebrikShared/Capture/Settings/CaptureSettingsPreferences.h"

#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPlacement.h"
#include "Platform/Defaults/UserDefaults.h"

namespace NebrikShared {

bool CaptureSettingsPreferences::hintPanelShown() const
{
    return !m_defaults.boolValue(ScreenshotHintPlacement::hiddenKey);
}

void CaptureSettingsPreferences::setHintPanelShown(bool shown)
{
    m_defaults.set(ScreenshotHintPlacement::hiddenKey, !shown);
}

RecordingFormat CaptureSettingsPreferences::recordingFormat() const
{
    return RecordingFormats::loadPreferred(m_defaults);
}

void CaptureSettingsPreferences::setRecordingFormat(RecordingFormat format)
{
    RecordingFormats::savePreferred(format, m_defaults);
}

bool CaptureSettingsPreferences::effectOn(RecordingEffectsController::Effect effect) const
{
    return m_defaults.boolValue(RecordingEffectsController::prefKey(effect));
}

void CaptureSettingsPreferences::setEffectOn(RecordingEffectsController::Effect effect, bool on)
{
    m_defaults.set(RecordingEffectsController::prefKey(effect), on);
}

}  // namespace NebrikShared
