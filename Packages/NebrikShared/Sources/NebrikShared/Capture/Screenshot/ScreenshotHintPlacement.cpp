#include "NebrikShared/Capture/Screenshot/ScreenshotHintPlacement.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"

#include <array>

namespace NebrikShared::ScreenshotHintPlacement {

namespace {

using Phase = RegionSelectionHandler::Phase;
using Mode = RegionSelectionHandler::Mode;

constexpr double regionMargin = 20;
constexpr double belowRegion = 30;
constexpr double toolbarMargin = 8;
constexpr double loupeSide = 260;

std::optional<HintPanelState> annotatingState(const Inputs& in)
{
    if (in.mode == Mode::record)
        return HintPanelState::recordArmed();
    if (!in.editor)
        return std::nullopt;
    const Editor& e = *in.editor;
    if (e.editingText)
        return HintPanelState::textEditing();
    if (e.ocrMode)
        return HintPanelState::ocr();
    if (!e.hasSelection) {
        if (e.tool != NebrikAnnotation::AnnotationTool::select)
            return HintPanelState::tool(e.tool);
        return HintPanelState::pointer(in.mode == Mode::annotate && in.hasRemovableWindows);
    }
    if (e.coSelected)
        return HintPanelState::selected(HintPanelState::SelectedHint::generic());
    return HintPanelState::selected(HintPanelState::SelectedHint::of(e.selectedKind));
}

}  // namespace

Editor editorOf(const AnnotationEditorController& controller)
{
    Editor e;
    const AnnotationInlineEdits& edits = controller.inlineEdits();
    e.editingText = edits.isEditingText() || edits.isEditingBadge() || edits.isEditingWatermark();
    e.ocrMode = controller.recognition().ocrMode();
    e.tool = controller.tool();
    const std::optional<QUuid> primary = controller.selection().primary();
    e.hasSelection = primary.has_value();
    e.coSelected = !controller.selection().coSelected().isEmpty();
    if (primary)
        if (const auto element = controller.element(*primary))
            e.selectedKind = element->kind.kindCase();
    return e;
}

std::optional<HintPanelState> desiredState(const Inputs& in)
{
    if (in.hiddenByPreference)
        return std::nullopt;
    if (in.phase == Phase::annotating)
        return annotatingState(in);
    if (!in.isKey)
        return std::nullopt;
    if (in.elementModeActive)
        return HintPanelState::elementPick();
    if (in.liveSelection)
        return HintPanelState::dragging();
    if (in.pendingCaptureRect)
        return std::nullopt;
    return HintPanelState::idle(in.mode);
}

QList<QRectF> obstacles(const Inputs& in)
{
    QList<QRectF> out;
    const auto addRegion = [&out](const QRectF& r) {
        out << r.adjusted(-regionMargin, -regionMargin - belowRegion, regionMargin, regionMargin);
    };
    if (in.phase == Phase::drawing) {
        for (const std::optional<QRectF>& r : {in.liveSelection, in.keyboardCandidate, in.pendingCaptureRect})
            if (r)
                addRegion(*r);
    } else if (in.pendingRegion) {
        addRegion(*in.pendingRegion);
    } else if (in.committedSelection) {
        addRegion(*in.committedSelection);
    }
    if (in.toolbar)
        out << in.toolbar->adjusted(-toolbarMargin, -toolbarMargin, toolbarMargin, toolbarMargin);
    if (in.loupePoint)
        out << QRectF(in.loupePoint->x() - loupeSide / 2, in.loupePoint->y() - loupeSide / 2, loupeSide, loupeSide);
    return out;
}

QRectF frameAt(Corner corner, QSizeF panel, QSizeF bounds)
{
    const double w = panel.width(), h = panel.height();
    const double right = bounds.width() - cornerMargin - w, top = bounds.height() - cornerMargin - h;
    switch (corner) {
    case Corner::bottomLeft: return {cornerMargin, cornerMargin, w, h};
    case Corner::bottomRight: return {right, cornerMargin, w, h};
    case Corner::topLeft: return {cornerMargin, top, w, h};
    case Corner::topRight: return {right, top, w, h};
    }
    return {};
}

std::optional<Corner> chooseCorner(QSizeF panel, QSizeF bounds, const QList<QRectF>& obstacles,
                                   std::optional<Corner> current)
{
    if (!(panel.width() + 2 * cornerMargin < bounds.width() && panel.height() + 2 * cornerMargin < bounds.height()))
        return std::nullopt;
    const auto clear = [&](Corner corner) {
        const QRectF frame = frameAt(corner, panel, bounds);
        for (const QRectF& obstacle : obstacles)
            if (frame.intersects(obstacle))
                return false;
        return true;
    };
    if (current && clear(*current))
        return current;
    for (Corner corner : {Corner::bottomLeft, Corner::bottomRight, Corner::topLeft, Corner::topRight})
        if (clear(corner))
            return corner;
    return std::nullopt;
}

}  // namespace NebrikShared::ScreenshotHintPlacement
