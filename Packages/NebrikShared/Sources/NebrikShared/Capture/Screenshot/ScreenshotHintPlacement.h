#pragma once
// Which hint the overlay of a region session shows, and where: the state from
// the overlay's phase, its selection and the inline editor; the rectangles the
// panel must keep clear of (the selection, the toolbar, the loupe); and the
// display corner it takes. View points, y upwards. Pure; main thread.
#include "NebrikAnnotation/AnnotationKind.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPanel.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared {

class AnnotationEditorController;

namespace ScreenshotHintPlacement {

// The stored switch that hides the panel in every session.
inline const QString hiddenKey = QStringLiteral("screenshot.hintPanelHidden");

// What the panel needs of the inline editor.
struct Editor {
    bool editingText = false;  // a text, step badge or watermark being typed
    bool ocrMode = false;
    NebrikAnnotation::AnnotationTool tool = NebrikAnnotation::AnnotationTool::select;
    bool hasSelection = false;  // a primary element is selected
    bool coSelected = false;    // further elements are selected with it
    // The selected element's kind; none when it is not in the document.
    std::optional<NebrikAnnotation::AnnotationKindCase> selectedKind;
};
Editor editorOf(const AnnotationEditorController& controller);

struct Inputs {
    bool hiddenByPreference = false;
    RegionSelectionHandler::Phase phase = RegionSelectionHandler::Phase::drawing;
    RegionSelectionHandler::Mode mode = RegionSelectionHandler::Mode::annotate;
    // Only the display that has the keyboard shows a hint while selecting.
    bool isKey = false;
    bool elementModeActive = false;
    std::optional<QRectF> liveSelection;
    std::optional<QRectF> keyboardCandidate;
    std::optional<QRectF> pendingCaptureRect;
    // Annotating: the region, the inline editor (none: not open yet) and its toolbar.
    std::optional<QRectF> pendingRegion;
    std::optional<QRectF> committedSelection;
    std::optional<Editor> editor;
    bool hasRemovableWindows = false;
    std::optional<QRectF> toolbar;  // the visible floating toolbar's frame
    std::optional<QPointF> loupePoint;
};

// None: no panel.
std::optional<HintPanelState> desiredState(const Inputs& inputs);
QList<QRectF> obstacles(const Inputs& inputs);

// Tried in this order.
enum class Corner { bottomLeft, bottomRight, topLeft, topRight };
constexpr double cornerMargin = 24;
QRectF frameAt(Corner corner, QSizeF panel, QSizeF bounds);
// The corner to show the panel in, or none (too little room, or every corner
// blocked). The corner in use is kept while it stays clear.
std::optional<Corner> chooseCorner(QSizeF panel, QSizeF bounds, const QList<QRectF>& obstacles,
                                   std::optional<Corner> current);

}  // namespace ScreenshotHintPlacement

}  // namespace NebrikShared
