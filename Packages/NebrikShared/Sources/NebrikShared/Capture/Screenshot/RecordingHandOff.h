#pragma once
// What a region session asks of screen recording: starting a recording of a
// picked target and handing the armed camera and effects previews over to it or
// ending them. The recording work fills these in; until then nothing is armed,
// so ending a preview does nothing and a recording cannot start. Main thread.
#include "NebrikShared/Capture/Recording/RecordingDestination.h"

#include <QRectF>
#include <cstdint>
#include <functional>
#include <optional>

namespace NebrikShared {

struct RecordingHandOff {
    // A region (global points, y up) or a window to record, in a format.
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool pinAfterGIF)> startFromPicker;
    std::function<void()> handOffArmedPreview;
    std::function<void(bool force)> endArmedCameraPreview;
    std::function<void()> endArmedEffectsPreview;

    // The process's hand-off.
    static RecordingHandOff& shared()
    {
        static RecordingHandOff handOff;
        return handOff;
    }
};

}  // namespace NebrikShared
