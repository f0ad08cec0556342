#pragma once
// What the annotation canvas asks of the editor that owns the document. The
// canvas never changes the document itself: it reads the editor's published
// state afresh on every use and turns input into these calls, and the editor
// records one undo step per committed change and calls `onChange` after every
// change of its state. The in-place field's edits are asked of `textField()`.
// Main thread only.
//
// Points and sizes are base-image pixels (origin top left, y down); amounts are
// wheel units (one notch of a classic wheel is 1).
#include "NebrikShared/Capture/Annotation/AnnotationCanvasSource.h"
#include "NebrikShared/Capture/Annotation/AnnotationTextFieldEditor.h"

#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationImage.h"
#include "NebrikAnnotation/AnnotationStyle.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/Handle.h"
#include "NebrikAnnotation/RGBAColor.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {

// What the canvas needs to open its in-place field over a text, a step
// badge's label or the watermark.
struct AnnotationCanvasTextEdit {
    QString text;
    QPointF anchor;
    double fontSize = 0;
};
struct AnnotationCanvasBadgeEdit {
    QString text;
    QPointF center;
    double radius = 0;
};
struct AnnotationCanvasWatermarkEdit {
    QString text;
    double fontSize = 0;
};

class AnnotationCanvasEditor : public AnnotationCanvasSource {
public:
    using TextEdit = AnnotationCanvasTextEdit;
    using BadgeEdit = AnnotationCanvasBadgeEdit;
    using WatermarkEdit = AnnotationCanvasWatermarkEdit;

    // --- The in-place field's edits: which one is open, and ending it ---
    virtual AnnotationTextFieldEditor& textField() = 0;

    // --- Published state ---
    // The one write the canvas makes to the document (crop-region hosts).
    virtual void setDocumentCropRect(const std::optional<QRectF>& rect) = 0;
    std::function<void()> onChange;
    virtual bool ocrMode() const = 0;
    virtual bool spacePanActive() const = 0;
    virtual void setSpacePanActive(bool active) = 0;
    virtual std::optional<QUuid> selectedID() const = 0;
    virtual void setSelectedID(const std::optional<QUuid>& id) = 0;
    virtual QSet<QUuid> coSelectedIDs() const = 0;
    // The co-selected ids, then `selectedID` when set and not among them.
    virtual QList<QUuid> allSelectedIDs() const = 0;
    virtual NebrikAnnotation::AnnotationTool tool() const = 0;
    virtual void setTool(NebrikAnnotation::AnnotationTool tool) = 0;
    virtual NebrikAnnotation::RGBAColor strokeColor() const = 0;
    virtual double lineWidth() const = 0;
    virtual NebrikAnnotation::AnnotationStyle currentStyle() const = 0;
    virtual QString nextStepLabel() const = 0;
    virtual bool supportsOCR() const = 0;
    virtual bool supportsTranslation() const = 0;
    virtual bool allowsCropTool() const = 0;
    virtual std::optional<QUuid> draftID() const = 0;
    virtual std::optional<QRectF> marqueeRect() const = 0;
    virtual std::optional<QPointF> marqueeStart() const = 0;
    virtual double textFontSize() const = 0;

    // --- Commands ---
    // Inserts the picture scaled to fit half the document, centred on the point
    // (the document centre without one), kept inside; selects it; one undo step.
    virtual QUuid insertImage(const NebrikAnnotation::AnnotationImage& image, const std::optional<QPointF>& at) = 0;
    virtual void cycleColor(bool backward) = 0;
    virtual void deleteSelected() = 0;
    virtual void nudgeSelected(double dx, double dy) = 0;
    virtual void clearSelection() = 0;
    virtual void toggleTranslate() = 0;
    virtual void toggleOCRMode() = 0;
    virtual void selectAll() = 0;
    virtual void performUndo() = 0;
    virtual void performRedo() = 0;
    virtual void duplicateSelected() = 0;
    // Copies to the in-process element clipboard tied to the pasteboard's
    // change count.
    virtual bool copySelected(qint64 pasteboardChangeCount) = 0;
    // Copies as copySelected does and removes exactly what it copied.
    virtual bool cutSelected(qint64 pasteboardChangeCount) = 0;
    virtual bool pasteElement() = 0;
    virtual void moveSelected(bool forward) = 0;
    virtual void moveSelectedToEdge(bool front) = 0;
    // Opacity += amount × 0.03 within 0…1 as a transient style gesture; the new
    // opacity, or nothing when no element has the id.
    virtual std::optional<double> adjustOpacity(const QUuid& id, double amount) = 0;
    // Leader width (8 unset) + amount within 1.5…60, for a text or badge with a leader.
    virtual void adjustLeaderWidth(const QUuid& id, double amount) = 0;
    // The element edited in place: font size + 2 × amount within 10…200; the new size.
    virtual double adjustEditingFontSize(double amount) = 0;
    virtual void adjustPrimaryProperty(double amount) = 0;
    virtual void adjustToolProperty(double amount) = 0;
    virtual bool beginSelectionMove(QPointF at) = 0;
    virtual std::optional<TextEdit> beginTextEdit(const QUuid& id) = 0;
    virtual std::optional<BadgeEdit> beginBadgeEdit(const QUuid& id) = 0;
    virtual std::optional<WatermarkEdit> beginWatermarkEdit(const std::optional<QPointF>& at) = 0;
    virtual void beginTextDraft(QPointF at) = 0;
    virtual std::optional<TextEdit> promoteTextDraftToEdit() = 0;
    virtual void removeMidPoint(int index) = 0;
    virtual void insertMidPoint(QPointF at) = 0;
    virtual void straightenSelectedCurve() = 0;
    virtual void beginResize(const NebrikAnnotation::Handle& handle) = 0;
    virtual std::optional<NebrikAnnotation::Handle> updateResize(QPointF to, bool constrained, bool fromCenter) = 0;
    virtual void beginRotation() = 0;
    virtual void updateRotation(double degrees) = 0;
    virtual void beginLensPan(QPointF at) = 0;
    virtual void beginStyleGesture() = 0;
    virtual void endStyleGesture() = 0;
    virtual void setLensZoom(double zoom) = 0;
    virtual void pointerDown(QPointF at, bool constrained, bool fromCenter, bool additive) = 0;
    virtual void pointerDragged(QPointF to, bool constrained, bool fromCenter) = 0;
    virtual void pointerUp() = 0;

protected:
    void notifyChange() const
    {
        if (onChange)
            onChange();
    }
};

}  // namespace NebrikShared
