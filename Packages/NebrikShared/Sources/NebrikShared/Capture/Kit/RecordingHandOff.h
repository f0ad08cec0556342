#pragma once
// What a region session asks of screen recording: starting a recording of a
// picked target and handing the armed camera and effects previews over to it or
// ending them. The recording work fills these in; until then nothing is armed,
// so ending a preview does nothing and a recording cannot start. The capture
// toolkit holds the program's, gives it the armed bar and its previews and
// hands it to its region sessions. Main thread.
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
struct RecordingArmedBarPorts {
    std::function<void()> onStart;
    std::function<void()> onCancel;
    std::function<void()> onSwitchToScreenshot;
    std::function<void()> onCameraMenu;
    // Translation since the press (y down) and whether it is the drag's first event.
    std::function<void(QSizeF, bool)> onDrag;
    std::function<void()> onDragEnded;
    // The bar's options changed: the camera (true once a camera can be used)
    // and the effects.
    std::function<void(bool)> onCameraChanged;
    std::function<void()> onEffectsChanged;
};

// The camera and effects previews shown over an armed region. Regions are
// global points, y up.
struct RecordingArmedPreviewPort {
    // Shows the camera bubble over the region with the stored camera options,
    // switched on, or moves and updates the one shown.
    std::function<void(const QRectF&)> showCamera;
    // Whether the camera preview has its window now.
    std::function<bool()> cameraHasWindow;
    // Opens the camera menu at the bubble; returns when it closed.
    std::function<void()> presentCameraMenu;
    // Shows, updates or ends the effects preview by the stored switches.
    std::function<void(const QRectF&)> refreshEffects;
    // Both previews follow a changed region, and hide while it is dragged.
    std::function<void(const QRectF&)> follow;
    std::function<void(bool hidden, const QRectF&)> setHidden;
    std::function<void()> beep;
};

struct RecordingHandOff {
    // A region (global points, y up) or a window to record, in a format.
    std::function<void(const QRectF&, std::optional<uint32_t>, RecordingFormat, bool pinAfterGIF)> startFromPicker;
    std::function<void()> handOffArmedPreview;
    std::function<void(bool force)> endArmedCameraPreview;
    std::function<void()> endArmedEffectsPreview;
    // The armed bar for a region, a widget made with the parent; none: a
    // recording cannot be armed.
    std::function<QWidget*(RecordingArmedBarPorts, QWidget* parent)> makeArmedBar;
    // The options the bar holds now.
    std::function<RecordingFormat()> armedFormat;
    std::function<bool()> armedPinAfterGIF;
    // Whether the bar wants the camera; switching it on asks whether a camera
    // can be used and answers through the bar's onCameraChanged.
    std::function<bool()> armedCamera;
    std::function<void(bool)> setArmedCamera;
    RecordingArmedPreviewPort previews;
};

}  // namespace NebrikShared
