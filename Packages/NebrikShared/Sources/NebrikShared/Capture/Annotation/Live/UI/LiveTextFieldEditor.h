#pragma once
// The live canvas seen by the in-place text field, which was made for the
// annotation editor: it reads the document and the edit being typed, and its
// commit and cancel reach the live canvas. The live canvas has no watermark,
// so its watermark edit never opens. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationTextFieldEditor.h"
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"

#include <memory>

namespace NebrikShared {

class LiveTextFieldEditor final : public AnnotationTextFieldEditor {
public:
    explicit LiveTextFieldEditor(LiveCanvasLogic& logic)
        : m_logic(logic)
        , m_mosaic(std::make_unique<NebrikAnnotation::MosaicEngine>(logic.document().base, logic.pixelBuffers()))
    {}

    const NebrikAnnotation::AnnotationDocument& document() const override { return m_logic.document(); }
    NebrikAnnotation::MosaicEngine& mosaic() override { return *m_mosaic; }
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
    bool isEditingText() const override { return editingText().has_value(); }
    bool isEditingWatermark() const override { return false; }
    bool isEditingBadge() const override { return editingBadge().has_value(); }
    std::optional<NebrikAnnotation::AnnotationElement> existingWatermark() const override { return std::nullopt; }
    double watermarkAngle() const override { return 0; }

    void finishTextEdit(const QString& text) override { commit(text); }
    void finishWatermarkEdit(const QString& /*text*/) override {}
    void finishBadgeEdit(const QString& text) override { commit(text); }
    void placeText(const QString& text, QPointF at) override
    {
        Q_UNUSED(at)
        commit(text);
    }
    void cancelTextEdit() override { m_logic.cancelTextEditing(); }
    void cancelWatermarkEdit() override {}
    void cancelBadgeEdit() override { m_logic.cancelTextEditing(); }
    void updateWatermarkText(const QString& /*text*/) override {}

private:
    void commit(const QString& /*typed*/) { m_logic.commitTextEditing(); }

    LiveCanvasLogic& m_logic;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> m_mosaic;
};

}  // namespace NebrikShared
