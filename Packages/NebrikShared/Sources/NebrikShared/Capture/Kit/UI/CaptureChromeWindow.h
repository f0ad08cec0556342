#pragma once
// Our own capture chrome (the toast, capture overlays, borders): registered
// here so that no window picker ever offers them. On X11 nothing keeps a window
// out of other programs' screen captures, so the "visible to other programs"
// setting is read by the chrome and changes nothing. Main thread.
#include <QList>
#include <cstdint>

class QWidget;

namespace NebrikShared::CaptureChromeWindow {

void registerWindow(QWidget& window);
// Whether the X window is one of ours (its native window, as shown).
bool contains(uint32_t window);
QList<uint32_t> windowIds();

}  // namespace NebrikShared::CaptureChromeWindow
