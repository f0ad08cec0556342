#pragma once
// The annotation canvas's wheel steps and pinches, routed to the editor: with
// Command the opacity of the element under the pointer (or the selected one),
// over a callout leader its width, then the size of what is being typed, of
// the selection or of the current tool's next element; under the select tool
// with nothing selected the view's zoom, or the host's own region zoom. Shift
// makes a step ten times larger.
//
// Amounts are wheel units: a classic notch is 1, a precise (pixel) delta
// counts a tenth per pixel, a pinch 20 per unit of magnification. It reaches
// the canvas only through `Canvas`. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasCursor.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <Qt>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationCanvasWheel {
public:
    struct WheelStep {
        QPointF delta;  // pixelDelta when precise, else angleDelta / 120
        bool precise = false;
        QPointF view;
        Qt::KeyboardModifiers modifiers;
    };
    struct Adjustment {
        enum class Kind : std::uint8_t {
            none,
            opacity,
            leader,
            editingFont,
            selectionSize,
            toolSize,
            regionZoom,
            zoom
        };
        Kind kind = Kind::none;
        // The new opacity, its readout ("70%") and where it goes.
        std::optional<double> opacity;
        std::optional<QString> readout;
        QPointF readoutAt;
        // The editing font or badge label's new font size, in image pixels.
        double fontSize = 0;
        // What the host's region zoom got.
        double regionZoomStep = 0;
        // The pen cursor to show now, for the freehand and highlighter tools.
        std::optional<AnnotationCanvasCursor> penCursor;
        bool needsRedraw = false;
    };

    // What the wheel asks of the canvas.
    struct Canvas {
        // The element under the pointer, when one is.
        std::function<std::optional<QUuid>()> hovered;
        // Whether a view point lies on the element's callout leader.
        std::function<bool(const QUuid& id, QPointF view)> overLeader;
        // An in-place field is open; `fieldResized` tells it its new font size.
        std::function<bool()> fieldOpen;
        std::function<void(double fontSize)> fieldResized;
        // The pen cursor for the current width.
        std::function<AnnotationCanvasCursor()> penCursor;
        std::function<QSizeF()> viewSize;
        std::function<double()> zoomScale;
        // Kept within the view's zoom range.
        std::function<void(double scale)> setZoomScale;
    };

    // "70%": the opacity in whole percent, within 0…100.
    static QString opacityText(double opacity);

    AnnotationCanvasWheel(AnnotationCanvasEditor& editor, Canvas canvas);

    // `regionZoomInstalled`: the host zooms its own region instead of the view.
    Adjustment wheel(const WheelStep& step, bool regionZoomInstalled);
    // One pinch step at a view point; nothing when it is not consumed (no
    // magnification, outside the view, another window in front).
    std::optional<Adjustment> pinch(double magnification, QPointF view, Qt::KeyboardModifiers modifiers,
                                    bool frontmost);
    // The size of what is typed, of the selection or of the tool's next
    // element; nothing under the select tool with nothing selected.
    std::optional<Adjustment> adjustSize(double amount);
    // The readout's box for a text of the given size, inside the view.
    QRectF opacityReadoutBox(QPointF anchor, QSizeF textSize) const;

private:
    Adjustment adjustOpacityAt(QPointF view, double amount);
    bool adjustLeaderIfHovering(QPointF view, double amount);

    AnnotationCanvasEditor& m_editor;
    Canvas m_canvas;
};

}  // namespace NebrikShared
