#pragma once
// The live canvas seen by the in-place text field, which was made for the
// annotation editor: it reads the document and the edit being typed, and its
// commit and cancel reach the live canvas. Everything else the editor offers
// has no part in typing and does nothing here. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"

#include <memory>

namespace NebrikShared {

class LiveTextFieldEditor final : public AnnotationCanvasEditor {
public:
    explicit LiveTextFieldEditor(LiveCanvasLogic& logic)
        : m_logic(logic)
        , m_mosaic(std::make_unique<NebrikAnnotation::MosaicEngine>(logic.document().base, logic.pixelBuffers()))
    {}

    const NebrikAnnotation::AnnotationDocument& document() const override { return m_logic.document(); }
    void setDocumentCropRect(const std::optional<QRectF>& /*rect*/) override {}
    bool ocrMode() const override { return false; }
    bool spacePanActive() const override { return false; }
    void setSpacePanActive(bool /*active*/) override {}
    std::optional<QUuid> selectedID() const override { return std::nullopt; }
    void setSelectedID(const std::optional<QUuid>& /*id*/) override {}
    QSet<QUuid> coSelectedIDs() const override { return {}; }
    QList<QUuid> allSelectedIDs() const override { return {}; }
    NebrikAnnotation::AnnotationTool tool() const override { return {}; }
    void setTool(NebrikAnnotation::AnnotationTool /*tool*/) override {}
    NebrikAnnotation::RGBAColor strokeColor() const override { return m_logic.currentColor(); }
    double lineWidth() const override { return 0; }
    NebrikAnnotation::AnnotationStyle currentStyle() const override { return {}; }
    QString nextStepLabel() const override { return m_logic.nextStepLabel(); }
    std::optional<QUuid> editingText() const override
    {
        return m_logic.textEditing() && !m_logic.textEditing()->badgeRadius ? m_logic.textEditing()->elementID
                                                                            : std::nullopt;
    }
    std::optional<QUuid> editingBadge() const override
    {
        return m_logic.textEditing() && m_logic.textEditing()->badgeRadius ? m_logic.textEditing()->elementID
                                                                           : std::nullopt;
    }
    bool supportsOCR() const override { return false; }
    bool supportsTranslation() const override { return false; }
    bool allowsCropTool() const override { return false; }
    bool isEditingText() const override { return editingText().has_value(); }
    bool isEditingWatermark() const override { return false; }
    bool isEditingBadge() const override { return editingBadge().has_value(); }
    NebrikAnnotation::MosaicEngine& mosaic() override { return *m_mosaic; }
    std::optional<QUuid> draftID() const override { return std::nullopt; }
    std::optional<QRectF> marqueeRect() const override { return std::nullopt; }
    std::optional<QPointF> marqueeStart() const override { return std::nullopt; }
    double textFontSize() const override { return m_logic.fontSize; }
    double watermarkAngle() const override { return 0; }
    std::optional<NebrikAnnotation::AnnotationElement> existingWatermark() const override { return std::nullopt; }
    QUuid insertImage(const NebrikAnnotation::AnnotationImage& /*image*/, const std::optional<QPointF>& /*at*/) override
    {
        return {};
    }
    void cycleColor(bool /*backward*/) override {}
    void deleteSelected() override {}
    void nudgeSelected(double /*dx*/, double /*dy*/) override {}
    void clearSelection() override {}
    void cancelTextEdit() override { m_logic.cancelTextEditing(); }
    void cancelWatermarkEdit() override {}
    void cancelBadgeEdit() override { m_logic.cancelTextEditing(); }
    void toggleTranslate() override {}
    void toggleOCRMode() override {}
    void selectAll() override {}
    void performUndo() override {}
    void performRedo() override {}
    void duplicateSelected() override {}
    bool copySelected(qint64 /*pasteboardChangeCount*/) override { return false; }
    bool cutSelected(qint64 /*pasteboardChangeCount*/) override { return false; }
    bool pasteElement() override { return false; }
    void moveSelected(bool /*forward*/) override {}
    void moveSelectedToEdge(bool /*front*/) override {}
    std::optional<double> adjustOpacity(const QUuid& /*id*/, double /*amount*/) override { return std::nullopt; }
    void adjustLeaderWidth(const QUuid& /*id*/, double /*amount*/) override {}
    double adjustEditingFontSize(double /*amount*/) override { return 0; }
    void adjustPrimaryProperty(double /*amount*/) override {}
    void adjustToolProperty(double /*amount*/) override {}
    bool beginSelectionMove(QPointF /*at*/) override { return false; }
    std::optional<TextEdit> beginTextEdit(const QUuid& /*id*/) override { return std::nullopt; }
    std::optional<BadgeEdit> beginBadgeEdit(const QUuid& /*id*/) override { return std::nullopt; }
    std::optional<WatermarkEdit> beginWatermarkEdit(const std::optional<QPointF>& /*at*/) override
    {
        return std::nullopt;
    }
    void beginTextDraft(QPointF /*at*/) override {}
    std::optional<TextEdit> promoteTextDraftToEdit() override { return std::nullopt; }
    void finishTextEdit(const QString& text) override { commit(text); }
    void finishWatermarkEdit(const QString& /*text*/) override {}
    void finishBadgeEdit(const QString& text) override { commit(text); }
    void placeText(const QString& text, QPointF at) override
    {
        Q_UNUSED(at)
        commit(text);
    }
    void updateWatermarkText(const QString& /*text*/) override {}
    void removeMidPoint(int /*index*/) override {}
    void insertMidPoint(QPointF /*at*/) override {}
    void straightenSelectedCurve() override {}
    void beginResize(const NebrikAnnotation::Handle& /*handle*/) override {}
    std::optional<NebrikAnnotation::Handle> updateResize(QPointF /*to*/, bool /*constrained*/,
                                                         bool /*fromCenter*/) override
    {
        return std::nullopt;
    }
    void beginRotation() override {}
    void updateRotation(double /*degrees*/) override {}
    void beginLensPan(QPointF /*at*/) override {}
    void beginStyleGesture() override {}
    void endStyleGesture() override {}
    void setLensZoom(double /*zoom*/) override {}
    void pointerDown(QPointF /*at*/, bool /*constrained*/, bool /*fromCenter*/, bool /*additive*/) override {}
    void pointerDragged(QPointF /*to*/, bool /*constrained*/, bool /*fromCenter*/) override {}
    void pointerUp() override {}

private:
    void commit(const QString& /*typed*/) { m_logic.commitTextEditing(); }

    LiveCanvasLogic& m_logic;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> m_mosaic;
};

}  // namespace NebrikShared
