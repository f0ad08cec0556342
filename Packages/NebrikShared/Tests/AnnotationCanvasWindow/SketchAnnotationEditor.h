#pragma once
// A small editor for the canvas's test program, until the real one lands: it
// does each operation the canvas calls on a real document through the model's
// functions (ToolDraft, HitTesting, HandleLayout, StepBadgeLabel, the undo
// stack), one undo step per gesture, in the default style. Main thread.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"

#include "Platform/Concurrency/Scheduler.h"

#include "NebrikAnnotation/UndoStack.h"

#include <memory>

namespace NebrikShared::Testing {

class SketchAnnotationEditor final : public AnnotationCanvasEditor {
public:
    explicit SketchAnnotationEditor(NebrikAnnotation::AnnotationDocument document, Platform::Scheduler& scheduler);

    const NebrikAnnotation::AnnotationDocument& document() const override { return m_document; }
    void setDocumentCropRect(const std::optional<QRectF>& rect) override;
    bool ocrMode() const override { return m_ocr; }
    bool spacePanActive() const override { return m_spacePan; }
    void setSpacePanActive(bool active) override { m_spacePan = active; }
    std::optional<QUuid> selectedID() const override { return m_selected; }
    void setSelectedID(const std::optional<QUuid>& id) override;
    QSet<QUuid> coSelectedIDs() const override { return QSet<QUuid>(m_co.begin(), m_co.end()); }
    QList<QUuid> allSelectedIDs() const override;
    NebrikAnnotation::AnnotationTool tool() const override { return m_tool; }
    void setTool(NebrikAnnotation::AnnotationTool tool) override;
    NebrikAnnotation::RGBAColor strokeColor() const override { return m_style.strokeColor; }
    double lineWidth() const override { return m_style.lineWidth; }
    NebrikAnnotation::AnnotationStyle currentStyle() const override { return m_style; }
    QString nextStepLabel() const override;
    std::optional<QUuid> editingText() const override { return m_editingText; }
    std::optional<QUuid> editingBadge() const override { return m_editingBadge; }
    bool supportsOCR() const override { return false; }
    bool supportsTranslation() const override { return false; }
    bool allowsCropTool() const override { return true; }
    bool isEditingText() const override { return m_editingText.has_value(); }
    bool isEditingWatermark() const override { return m_editingWatermark.has_value(); }
    bool isEditingBadge() const override { return m_editingBadge.has_value(); }
    NebrikAnnotation::MosaicEngine& mosaic() override { return *m_engine; }
    std::optional<QUuid> draftID() const override { return m_draft; }
    std::optional<QRectF> marqueeRect() const override { return m_marquee; }
    std::optional<QPointF> marqueeStart() const override { return m_marqueeStart; }
    double textFontSize() const override { return m_textFontSize; }
    double watermarkAngle() const override { return m_style.watermarkAngle; }
    std::optional<NebrikAnnotation::AnnotationElement> existingWatermark() const override;

    QUuid insertImage(const NebrikAnnotation::AnnotationImage& image, const std::optional<QPointF>& at) override;
    void cycleColor(bool backward) override;
    void deleteSelected() override;
    void nudgeSelected(double dx, double dy) override;
    void clearSelection() override;
    void cancelTextEdit() override;
    void cancelWatermarkEdit() override;
    void cancelBadgeEdit() override;
    void toggleTranslate() override {}
    void toggleOCRMode() override {}
    void selectAll() override;
    void performUndo() override;
    void performRedo() override;
    void duplicateSelected() override;
    bool copySelected(qint64 pasteboardChangeCount) override;
    bool pasteElement() override;
    void moveSelected(bool forward) override;
    void moveSelectedToEdge(bool front) override;
    std::optional<double> adjustOpacity(const QUuid& id, double amount) override;
    void adjustLeaderWidth(const QUuid& id, double amount) override;
    double adjustEditingFontSize(double amount) override;
    void adjustPrimaryProperty(double amount) override;
    void adjustToolProperty(double amount) override;
    bool beginSelectionMove(QPointF at) override;
    std::optional<TextEdit> beginTextEdit(const QUuid& id) override;
    std::optional<BadgeEdit> beginBadgeEdit(const QUuid& id) override;
    std::optional<WatermarkEdit> beginWatermarkEdit(const std::optional<QPointF>& at) override;
    void beginTextDraft(QPointF at) override;
    std::optional<TextEdit> promoteTextDraftToEdit() override;
    void finishTextEdit(const QString& text) override;
    void finishWatermarkEdit(const QString& text) override;
    void finishBadgeEdit(const QString& text) override;
    void placeText(const QString& text, QPointF at) override;
    void updateWatermarkText(const QString& text) override;
    void removeMidPoint(int index) override;
    void insertMidPoint(QPointF at) override;
    void straightenSelectedCurve() override;
    void beginResize(const NebrikAnnotation::Handle& handle) override;
    std::optional<NebrikAnnotation::Handle> updateResize(QPointF to, bool constrained, bool fromCenter) override;
    void beginRotation() override;
    void updateRotation(double degrees) override;
    void beginLensPan(QPointF at) override;
    void beginStyleGesture() override;
    void endStyleGesture() override;
    void setLensZoom(double zoom) override;
    void pointerDown(QPointF at, bool constrained, bool fromCenter, bool additive) override;
    void pointerDragged(QPointF to, bool constrained, bool fromCenter) override;
    void pointerUp() override;

    bool canUndo() const { return m_undo.canUndo(); }

private:
    enum class Gesture : std::uint8_t { none, draft, move, marquee, lensPan, crop, resize };
    NebrikAnnotation::AnnotationElement* find(const QUuid& id);
    NebrikAnnotation::AnnotationElement* selected();
    void beginBaseline();
    // Records the change since the baseline as one undo step.
    void commit();
    void touchStyleGesture();
    void changed() { notifyChange(); }

    NebrikAnnotation::AnnotationDocument m_document;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> m_engine;
    Platform::Scheduler& m_scheduler;
    NebrikAnnotation::UndoStack m_undo{100};
    NebrikAnnotation::AnnotationStyle m_style = NebrikAnnotation::AnnotationStyle::defaults();
    double m_textFontSize = 24;
    NebrikAnnotation::AnnotationTool m_tool = NebrikAnnotation::AnnotationTool::select;
    bool m_ocr = false, m_spacePan = false;
    std::optional<QUuid> m_selected, m_draft, m_editingText, m_editingBadge, m_editingWatermark;
    QList<QUuid> m_co;
    std::optional<QRectF> m_marquee;
    std::optional<QPointF> m_marqueeStart;
    std::optional<NebrikAnnotation::AnnotationSnapshot> m_baseline;
    Gesture m_gesture = Gesture::none;
    QPointF m_start;
    bool m_constrained = false, m_fromCenter = false;
    QList<NebrikAnnotation::AnnotationElement> m_moving;
    std::optional<NebrikAnnotation::Handle> m_resizeHandle;
    std::optional<NebrikAnnotation::AnnotationElement> m_resizeOriginal;
    std::optional<NebrikAnnotation::AnnotationSnapshot> m_styleBaseline;
    Platform::ScheduledAction m_styleClose;
    QList<NebrikAnnotation::AnnotationElement> m_clipboard;
};

}  // namespace NebrikShared::Testing
