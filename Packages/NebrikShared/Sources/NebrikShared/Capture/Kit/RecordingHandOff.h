#pragma once
// What a region session asks of screen recording: starting a recording of a
// picked target, the armed bar and its options, and handing the armed camera
// and effects previews over to the recording or ending them. The recording
// work implements it (RecordingRegionHandOff); the capture toolkit holds the
// program's and hands it to its region sessions. Main thread.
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
class RecordingArmedPreviewPort {
public:
    virtual ~RecordingArmedPreviewPort() = default;
    // Shows the camera bubble over the region with the stored camera options,
    // switched on, or moves and updates the one shown.
    virtual void showCamera(const QRectF& region) = 0;
    // Whether the camera preview has its window now.
    virtual bool cameraHasWindow() const = 0;
    // Opens the camera menu at the bubble; returns when it closed.
    virtual void presentCameraMenu() = 0;
    // Shows, updates or ends the effects preview by the stored switches.
    virtual void refreshEffects(const QRectF& region) = 0;
    // Both previews follow a changed region, and hide while it is dragged.
    virtual void follow(const QRectF& region) = 0;
    virtual void setHidden(bool hidden, const QRectF& region) = 0;
    virtual void beep() = 0;
};

// What the recording side does for a region session; it has one owner, the
// recording work, which implements it.
class RecordingHandOff {
public:
    virtual ~RecordingHandOff() = default;
    // Records a region (global points, y up) or a window, in a format.
    virtual void startFromPicker(const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format,
                                 bool pinAfterGIF) = 0;
    // The armed camera preview goes over to the starting recording.
    virtual void handOffArmedPreview() = 0;
    virtual void endArmedCameraPreview(bool force) = 0;
    virtual void endArmedEffectsPreview() = 0;
    // The armed bar for a region, a widget made with the parent; none: a
    // recording cannot be armed.
    virtual QWidget* makeArmedBar(RecordingArmedBarPorts ports, QWidget* parent) = 0;
    // The options the bar holds now.
    virtual RecordingFormat armedFormat() const = 0;
    virtual bool armedPinAfterGIF() const = 0;
    // Whether the bar wants the camera; switching it on asks whether a camera
    // can be used and answers through the bar's onCameraChanged.
    virtual bool armedCamera() const = 0;
    virtual void setArmedCamera(bool on) = 0;
    virtual RecordingArmedPreviewPort& armedPreviews() = 0;
};

}  // namespace NebrikShared
