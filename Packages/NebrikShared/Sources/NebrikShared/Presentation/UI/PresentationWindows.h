#pragma once
// The presentation's real windows on X11 behind the controller's ports: a
// "presentation surface" per presented screen (an override-redirect ARGB
// window at the presentation level holding backdrop, spotlight and live
// canvas, click-through unless drawing), the frame indicators, the toolbar,
// the lens, menus, toasts, and the snapshot's grab of a screen without our
// chrome. Main thread only (the grab and the PNG run on worker threads).
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Presentation/PresentationPorts.h"

namespace Platform {
class Pasteboard;
class Scheduler;
class ScreenList;
class UserDefaults;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

class PresentationController;

// The host of the real windows for the controller; screens that come, go or
// change their geometry reach the controller too. The surfaces copy to and
// paste from `pasteboard`; the windows join `stack`.
PresentationServices makePresentationServices(PresentationController& controller, Platform::Scheduler& clock,
                                              Platform::UserDefaults& defaults, Platform::ScreenList& screens,
                                              Platform::Pasteboard& pasteboard,
                                              NebrikAnnotation::PixelBufferPool& pixelBuffers,
                                              Platform::WindowStack& stack);

}  // namespace NebrikShared
