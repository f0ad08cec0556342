#pragma once
// The editor controller seen through the in-place field's interface: every
// member answers from, or forwards to, the controller's inline edits. Held by
// the canvas adapter, which hands it out as its text field. Main thread only;
// the controller must outlive it.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/AnnotationTextFieldEditor.h"

namespace NebrikShared {

class AnnotationEditorTextFieldAdapter final : public AnnotationTextFieldEditor {
public:
    explicit AnnotationEditorTextFieldAdapter(AnnotationEditorController& controller) : m_controller(controller) {}

    const NebrikAnnotation::AnnotationDocument& document() const override { return m_controller.document(); }
    NebrikAnnotation::MosaicEngine& mosaic() override { return m_controller.mosaic(); }
    std::optional<QUuid> editingText() const override { return m_controller.inlineEdits().editingTextID(); }
    std::optional<QUuid> editingBadge() const override { return m_controller.inlineEdits().editingBadgeID(); }
    bool isEditingText() const override { return m_controller.inlineEdits().isEditingText(); }
    bool isEditingWatermark() const override { return m_controller.inlineEdits().isEditingWatermark(); }
    bool isEditingBadge() const override { return m_controller.inlineEdits().isEditingBadge(); }
    std::optional<NebrikAnnotation::AnnotationElement> existingWatermark() const override
    {
        return m_controller.existingWatermark();
    }
    double watermarkAngle() const override { return m_controller.style().watermarkAngle(); }

    void finishTextEdit(const QString& text) override { m_controller.inlineEdits().finishTextEdit(text); }
    void finishWatermarkEdit(const QString& text) override { m_controller.inlineEdits().finishWatermarkEdit(text); }
    void finishBadgeEdit(const QString& text) override { m_controller.inlineEdits().finishBadgeEdit(text); }
    void placeText(const QString& text, QPointF at) override { m_controller.inlineEdits().placeText(text, at); }
    void cancelTextEdit() override { m_controller.inlineEdits().cancelTextEdit(); }
    void cancelWatermarkEdit() override { m_controller.inlineEdits().cancelWatermarkEdit(); }
    void cancelBadgeEdit() override { m_controller.inlineEdits().cancelBadgeEdit(); }
    void updateWatermarkText(const QString& text) override { m_controller.inlineEdits().updateWatermarkText(text); }

private:
    AnnotationEditorController& m_controller;
};

}  // namespace NebrikShared
