#pragma once
// A short, already localised message in a small dark translucent bubble near
// the bottom of the display under the pointer, faded away after a while. It
// ignores the mouse (clicks reach the window beneath) and never takes the
// focus: an override-redirect overlay window, whose WM_NAME is the text so that
// other programs can find it. At most one toast exists: a new one replaces a
// plain one at once, and the old one's fade-out never runs; a held one (an
// error, a recording cut short) stays for its time, and what comes meanwhile
// waits behind it (ScreenshotToastQueue).
//
// Faded through the compositor (_NET_WM_WINDOW_OPACITY); without one it simply
// appears and disappears. Main thread.
#include "NebrikShared/Capture/Kit/ScreenshotToastQueue.h"

#include <QString>
#include <functional>

class QWidget;

namespace Platform {
class Scheduler;
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared::ScreenshotToast {

using Weight = ScreenshotToastQueue::Weight;

// Shows `text` on the screen under the pointer, or once a held toast's time is
// over, and fades it out `duration` seconds after it appeared, by the clock.
// Its window joins `stack`; the screens, clock and stack outlive the toast.
void show(const QString& text, double duration, Platform::ScreenList& screens, Platform::Scheduler& clock,
          Platform::WindowStack& stack, Weight weight = Weight::plain);

// The toast on screen, if any; for tests and the capture harness.
QWidget* window();
QString text();

// Told of every toast as it appears (the capture harness reports them).
void setObserver(std::function<void(const QString& text, double duration)> observer);

}  // namespace NebrikShared::ScreenshotToast
