#pragma once
// A top-level widget made a floating window (Platform/Windows/FloatingWindow.h):
// frameless, translucent, shown without activation, within X's size limit, with
// a FloatingWindow over its native window. Call before the widget is first
// shown and never change its window flags afterwards (change levels, focus and
// click-through through the FloatingWindow instead).
#include "Platform/Windows/FloatingWindow.h"

class QWidget;

namespace Platform {

// The FloatingWindow is a child of the widget and follows it when the widget
// re-creates its native window; its show() and hide() go through the widget.
// A widget flagged Qt::WindowDoesNotAcceptFocus before the call keeps the flag:
// its window refuses key focus from the start.
FloatingWindow* makeFloating(QWidget& widget, FloatingWindow::Kind kind, WindowLevel level, WindowStack& stack);

}  // namespace Platform
