#pragma once
// The capture settings pages' own stored preferences as typed reads and
// writes: whether the screenshot hint panel shows, the recording format and
// the recording effects that are on. The pages' services hand them in, so no
// page names a key of the store. Main thread (the store guards itself).
#include "NebrikShared/Capture/Kit/RecordingFormat.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class CaptureSettingsPreferences {
public:
    explicit CaptureSettingsPreferences(Platform::UserDefaults& defaults) : m_defaults(defaults) {}

    bool hintPanelShown() const;
    void setHintPanelShown(bool shown);
    // "gif" gives GIF; anything else, or nothing stored, MP4.
    RecordingFormat recordingFormat() const;
    void setRecordingFormat(RecordingFormat format);
    bool effectOn(RecordingEffectsController::Effect effect) const;
    void setEffectOn(RecordingEffectsController::Effect effect, bool on);

private:
    Platform::UserDefaults& m_defaults;
};

}  // namespace NebrikShared
