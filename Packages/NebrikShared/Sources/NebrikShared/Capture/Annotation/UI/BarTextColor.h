#pragma once
// The colours of the toolbars' own texts (readouts, statuses, separators) come
// from the bar they sit on, never from the palette the widget happened to have
// when it was made: a toolbar is built before its host window gives it the
// bar's colours, and may move to another host. `follow` ties a widget's text
// colour to its parent's, at an opacity, now and whenever the parent's colours
// or the parent itself change. Main thread only.
#include <QPalette>

class QWidget;

namespace NebrikShared::BarTextColor {

void follow(QWidget& widget, double opacity, QPalette::ColorGroup group = QPalette::Active);

}  // namespace NebrikShared::BarTextColor
