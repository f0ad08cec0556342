#pragma once
// Finding the Live Text overlay inside a widget tree.
class QWidget;

namespace NebrikShared {
class LiveTextOverlayView;
}

namespace NebrikShared::LiveTextOverlayLookup {

// The widget itself when it is an overlay, else the first overlay found among
// its child widgets in their order, each searched depth-first; nullptr when
// there is none or no widget is given.
LiveTextOverlayView* first(QWidget* widget);

}  // namespace NebrikShared::LiveTextOverlayLookup
