#pragma once
// What the presentation toolbar's bar asks of its owner, one callback per
// control, and the captions of its buttons. Captions end with the control's
// keys in parentheses (the program's own key names, never symbols), a hint
// joined with " · ". Main thread only (texts go through L).
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

struct PresentationToolbarPorts {
    std::function<void(LiveAnnotationTool)> selectTool;
    std::function<void(const NebrikAnnotation::RGBAColor&)> selectColor;
    std::function<void()> toggleMode;
    std::function<void()> undo;
    // A double click on the eraser.
    std::function<void()> clear;
    std::function<void()> cycleBackdrop;
    std::function<void()> toggleMagnifier;
    // The button's rectangle on screen (global points, y up) when it has one.
    std::function<void(std::optional<QRectF>)> presentEffectsMenu;
    std::function<void(std::optional<QRectF>)> presentSnapshotMenu;
    std::function<void()> close;
};

namespace PresentationToolbarCaptions {
// "Pen (P) · Scroll to resize"; the eraser's hint is its double click, the laser has none.
QString tool(LiveAnnotationTool tool);
QString undo();
QString backdrop();
QString magnifier();
// Ends with the range of the effects' digit keys the build offers: "(1–4)".
QString effects(const BuildTarget& target = BuildTarget::current());
QString snapshot();
// With a hot key that is not empty, its name in parentheses.
QString exit(const std::optional<QString>& hotkey);
// The mode pill's label and its tooltip: transient drawing reads as drawing.
QString modeLabel(bool drawing);
QString modeTooltip(bool drawing);
}  // namespace PresentationToolbarCaptions

}  // namespace NebrikShared
