#pragma once
// What the recording toolkit takes from the process: the clock, the screens,
// the clipboard, the X worker connection, the cameras, the pinch router, the
// pixel buffers its drawing layer draws with, the stacking order its windows
// join and the presentation mode it keeps in step with.
// The capture toolkit hands out its own (CaptureToolkit::recordingServices());
// tests fill in their own. Each must outlive what it is given to.
namespace Platform {
class Pasteboard;
class Scheduler;
class ScreenList;
class WindowStack;
namespace Camera {
class System;
}
namespace X11 {
class WorkerConnection;
}
}  // namespace Platform

namespace NebrikAnnotation {
class PixelBufferPool;
}

namespace NebrikShared {

class PinnedStickerMagnifyEventRouter;
class PresentationModePort;

struct RecordingServices {
    Platform::Scheduler* clock = nullptr;
    Platform::ScreenList* screens = nullptr;
    Platform::Pasteboard* pasteboard = nullptr;
    Platform::X11::WorkerConnection* worker = nullptr;
    Platform::Camera::System* cameras = nullptr;
    PinnedStickerMagnifyEventRouter* pinches = nullptr;
    NebrikAnnotation::PixelBufferPool* pixelBuffers = nullptr;
    Platform::WindowStack* windowStack = nullptr;
    // None: a recording keeps no presentation in step.
    PresentationModePort* presentation = nullptr;
};

}  // namespace NebrikShared
