#pragma once
// The editor controller seen through the canvas's interface: every member the
// canvas asks for answers from, or forwards to, one AnnotationEditorController.
// Beyond the controller it serves, the adapter holds only whether the space
// key pans, which the canvas alone sets and reads, and the in-place field's
// view of the same controller (AnnotationEditorTextFieldAdapter).
//
// The controller's `changed(canvas)` calls the adapter's `onChange` (which the
// host points at the canvas's controllerDidChange()). Main thread only; the
// controller must outlive the adapter.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorTextFieldAdapter.h"

namespace NebrikShared {

class AnnotationEditorCanvasAdapter final : public AnnotationCanvasEditor {
public:
    explicit AnnotationEditorCanvasAdapter(AnnotationEditorController& controller);
    ~AnnotationEditorCanvasAdapter() override;
    AnnotationEditorCanvasAdapter(const AnnotationEditorCanvasAdapter&) = delete;
    AnnotationEditorCanvasAdapter& operator=(const AnnotationEditorCanvasAdapter&) = delete;

    AnnotationEditorController& controller() const { return m_controller; }

    const NebrikAnnotation::AnnotationDocument& document() const override { return m_controller.document(); }
    NebrikAnnotation::MosaicEngine& mosaic() override { return m_controller.mosaic(); }
    AnnotationTextFieldEditor& textField() override { return m_textField; }
    void setDocumentCropRect(const std::optional<QRectF>& rect) override;
    bool ocrMode() const override { return m_controller.recognition().ocrMode(); }
    bool spacePanActive() const override { return m_spacePanActive; }
    void setSpacePanActive(bool active) override { m_spacePanActive = active; }
    std::optional<QUuid> selectedID() const override { return m_controller.selection().primary(); }
    void setSelectedID(const std::optional<QUuid>& id) override { m_controller.selection().setPrimary(id); }
    QSet<QUuid> coSelectedIDs() const override;
    QList<QUuid> allSelectedIDs() const override { return m_controller.selection().all(); }
    NebrikAnnotation::AnnotationTool tool() const override { return m_controller.tool(); }
    void setTool(NebrikAnnotation::AnnotationTool tool) override { m_controller.setTool(tool); }
    NebrikAnnotation::RGBAColor strokeColor() const override { return m_controller.style().strokeColor(); }
    double lineWidth() const override { return m_controller.style().lineWidth(); }
    NebrikAnnotation::AnnotationStyle currentStyle() const override { return m_controller.currentStyle(); }
    QString nextStepLabel() const override { return m_controller.nextStepLabel(); }
    bool supportsOCR() const override { return m_controller.options().supportsOCR; }
    bool supportsTranslation() const override { return m_controller.options().supportsTranslation; }
    bool allowsCropTool() const override { return m_controller.options().allowsCropTool; }
    std::optional<QUuid> draftID() const override { return m_controller.gesture().draftID; }
    std::optional<QRectF> marqueeRect() const override { return m_controller.gesture().marqueeRect; }
    std::optional<QPointF> marqueeStart() const override { return m_controller.gesture().marqueeStart; }
    double textFontSize() const override { return m_controller.style().textFontSize(); }

    QUuid insertImage(const NebrikAnnotation::AnnotationImage& image, const std::optional<QPointF>& at) override
    {
        return m_controller.elementCommands().insertImage(image, at);
    }
    void cycleColor(bool backward) override { m_controller.adjustments().cycleColor(backward); }
    void deleteSelected() override { m_controller.elementCommands().deleteSelected(); }
    void nudgeSelected(double dx, double dy) override { m_controller.adjustments().nudgeSelected(dx, dy); }
    void clearSelection() override { m_controller.clearSelection(); }
    void toggleTranslate() override;
    void toggleOCRMode() override;
    void selectAll() override { m_controller.elementCommands().selectAll(); }
    void performUndo() override { m_controller.elementCommands().performUndo(); }
    void performRedo() override { m_controller.elementCommands().performRedo(); }
    void duplicateSelected() override { m_controller.elementCommands().duplicateSelected(); }
    bool copySelected(qint64 pasteboardChangeCount) override
    {
        return m_controller.elementCommands().copySelected(pasteboardChangeCount);
    }
    bool cutSelected(qint64 pasteboardChangeCount) override
    {
        return m_controller.elementCommands().cutSelected(pasteboardChangeCount);
    }
    bool pasteElement() override { return m_controller.elementCommands().pasteElement(); }
    void moveSelected(bool forward) override { m_controller.elementCommands().moveSelected(forward); }
    void moveSelectedToEdge(bool front) override { m_controller.elementCommands().moveSelectedToEdge(front); }
    std::optional<double> adjustOpacity(const QUuid& id, double amount) override
    {
        return m_controller.adjustments().adjustOpacity(id, amount);
    }
    void adjustLeaderWidth(const QUuid& id, double amount) override
    {
        m_controller.adjustments().adjustLeaderWidth(id, amount);
    }
    double adjustEditingFontSize(double amount) override
    {
        return m_controller.adjustments().adjustEditingFontSize(amount);
    }
    void adjustPrimaryProperty(double amount) override { m_controller.adjustments().adjustPrimaryProperty(amount); }
    void adjustToolProperty(double amount) override { m_controller.adjustments().adjustToolProperty(amount); }
    bool beginSelectionMove(QPointF at) override { return m_controller.beginSelectionMove(at); }
    std::optional<TextEdit> beginTextEdit(const QUuid& id) override
    {
        return m_controller.inlineEdits().beginTextEdit(id);
    }
    std::optional<BadgeEdit> beginBadgeEdit(const QUuid& id) override
    {
        return m_controller.inlineEdits().beginBadgeEdit(id);
    }
    std::optional<WatermarkEdit> beginWatermarkEdit(const std::optional<QPointF>& at) override;
    void beginTextDraft(QPointF at) override { m_controller.beginTextDraft(at); }
    std::optional<TextEdit> promoteTextDraftToEdit() override;
    void removeMidPoint(int index) override { m_controller.elementCommands().removeMidPoint(index); }
    void insertMidPoint(QPointF at) override { m_controller.elementCommands().insertMidPoint(at); }
    void straightenSelectedCurve() override { m_controller.elementCommands().straightenSelectedCurve(); }
    void beginResize(const NebrikAnnotation::Handle& handle) override { m_controller.beginResize(handle); }
    std::optional<NebrikAnnotation::Handle> updateResize(QPointF to, bool constrained, bool fromCenter) override
    {
        return m_controller.updateResize(to, constrained, fromCenter);
    }
    void beginRotation() override { m_controller.beginRotation(); }
    void updateRotation(double degrees) override { m_controller.updateRotation(degrees); }
    void beginLensPan(QPointF at) override { m_controller.beginLensPan(at); }
    void beginStyleGesture() override { m_controller.beginStyleGesture(); }
    void endStyleGesture() override { m_controller.endStyleGesture(); }
    void setLensZoom(double zoom) override { m_controller.setLensZoom(zoom); }
    void pointerDown(QPointF at, bool constrained, bool fromCenter, bool additive) override
    {
        m_controller.pointerDown(at, constrained, fromCenter, additive);
    }
    void pointerDragged(QPointF to, bool constrained, bool fromCenter) override
    {
        m_controller.pointerDragged(to, constrained, fromCenter);
    }
    void pointerUp() override { m_controller.pointerUp(); }

private:
    AnnotationEditorController& m_controller;
    AnnotationEditorTextFieldAdapter m_textField;
    bool m_spacePanActive = false;
    QMetaObject::Connection m_changes;
};

}  // namespace NebrikShared
