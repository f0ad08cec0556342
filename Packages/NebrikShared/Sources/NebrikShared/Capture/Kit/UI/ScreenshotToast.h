#pragma once
// A short, already localised message in a small dark translucent bubble near
// the bottom of the display under the pointer, faded away after a while. It
// ignores the mouse (clicks reach the window beneath) and never takes the
// focus: an override-redirect overlay window, whose WM_NAME is the text so that
// other programs can find it. At most one toast exists: a new one replaces the
// old at once, and the old one's fade-out never runs.
//
// Faded through the compositor (_NET_WM_WINDOW_OPACITY); without one it simply
// appears and disappears. Main thread.
#include <QString>
#include <functional>

class QWidget;

namespace Platform {
class Scheduler;
class ScreenList;
class WindowStack;
}  // namespace Platform

namespace NebrikShared::ScreenshotToast {

// Shows `text` on the screen under the pointer and fades it out `duration`
// seconds later by the clock. Its window joins `stack`.
void show(const QString& text, double duration, Platform::ScreenList& screens, Platform::Scheduler& clock,
          Platform::WindowStack& stack);

// The toast on screen, if any; for tests and the capture harness.
QWidget* window();
QString text();

// Told of every toast shown (the capture harness reports them).
void setObserver(std::function<void(const QString& text, double duration)> observer);

}  // namespace NebrikShared::ScreenshotToast
