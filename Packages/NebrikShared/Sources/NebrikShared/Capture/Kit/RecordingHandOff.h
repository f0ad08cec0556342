#pragma once
// What a region session asks of screen recording: starting a recording of a
// picked target and handing the armed camera and effects previews over to it or
// ending them. The recording work fills these in; until then nothing is armed,
// so ending a preview does nothing and a recording cannot start. Main thread.
#include "NebrikShared/Capture/Kit/RecordingFormat.h"

#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace NebrikShared {

// The bar of an armed recording beside the region: what it reports, and the
// options it holds.
struct RecordingArmedBarCallbacks {
    std::function<void()> onStart;
    std::function<void()> onCancel;
    std::function<void()> onSwitchToScreenshot;
    std::function<void()> onCameraMenu;
    // Translation since the press (y down) and whether it is the drag's first event.
    std::function<void(QSizeF, bool)> onDrag;
    std::function<void()> onDragEnded;
};

struct RecordingHandOff {
    // A region (global points, y up) or a window to record, in a format.
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool pinAfterGIF)> startFromPicker;
    std::function<void()> handOffArmedPreview;
    std::function<void(bool force)> endArmedCameraPreview;
    std::function<void()> endArmedEffectsPreview;
    // The armed bar for a region, a widget made with the parent; none: a
    // recording cannot be armed.
    std::function<QWidget*(RecordingArmedBarCallbacks, QWidget* parent)> makeArmedBar;
    // The options the bar holds now.
    std::function<RecordingFormat()> armedFormat;
    std::function<bool()> armedPinAfterGIF;

    // The process's hand-off.
    static RecordingHandOff& shared()
    {
        static RecordingHandOff handOff;
        return handOff;
    }
};

}  // namespace NebrikShared
