#pragma once
// An editor for canvas tests: it holds a document and the published state as
// plain fields the test sets, records every command with its arguments
// ("adjustOpacity(<id>,-10)") and answers with scripted results. Its text
// field answers from, and records into, the same fields.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"

#include "NebrikAnnotation/AnnotationElement.h"

#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace NebrikShared::Testing {

class RecordingAnnotationEditor final : public AnnotationCanvasEditor {
public:
    NebrikAnnotation::AnnotationDocument doc;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> engine;
    qint64 engineBaseKey = 0;
    bool ocr = false;
    bool spacePan = false;
    std::optional<QUuid> selected;
    QSet<QUuid> coSelected;
    QList<QUuid> coSelectedOrder;
    NebrikAnnotation::AnnotationTool currentTool = NebrikAnnotation::AnnotationTool::select;
    NebrikAnnotation::RGBAColor color = NebrikAnnotation::RGBAColor::redColor();
    double width = 4;
    NebrikAnnotation::AnnotationStyle style;
    QString stepLabel = QStringLiteral("1");
    std::optional<QUuid> editText, editBadge, draft;
    std::optional<QRectF> marquee;
    std::optional<QPointF> marqueeFrom;
    bool editWatermark = false;
    bool ocrSupported = false, translationSupported = false, cropAllowed = true;

    // Scripted answers.
    double editingFontSizeAnswer = 30;
    // Opacity answers follow the document unless set.
    std::optional<double> opacityAnswer;
    std::optional<TextEdit> textEditAnswer, textDraftAnswer;
    std::optional<BadgeEdit> badgeEditAnswer;
    std::optional<WatermarkEdit> watermarkEditAnswer;

    mutable QStringList calls;

    // The in-place field's view of this editor.
    class TextField final : public AnnotationTextFieldEditor {
    public:
        explicit TextField(RecordingAnnotationEditor& editor) : m_editor(editor) {}
        const NebrikAnnotation::AnnotationDocument& document() const override { return m_editor.document(); }
        NebrikAnnotation::MosaicEngine& mosaic() override { return m_editor.mosaic(); }
        std::optional<QUuid> editingText() const override { return m_editor.editingText(); }
        std::optional<QUuid> editingBadge() const override { return m_editor.editingBadge(); }
        bool isEditingText() const override { return m_editor.isEditingText(); }
        bool isEditingWatermark() const override { return m_editor.isEditingWatermark(); }
        bool isEditingBadge() const override { return m_editor.isEditingBadge(); }
        std::optional<NebrikAnnotation::AnnotationElement> existingWatermark() const override
        {
            return m_editor.existingWatermark();
        }
        double watermarkAngle() const override { return m_editor.watermarkAngle(); }
        void finishTextEdit(const QString& text) override { m_editor.finishTextEdit(text); }
        void finishWatermarkEdit(const QString& text) override { m_editor.finishWatermarkEdit(text); }
        void finishBadgeEdit(const QString& text) override { m_editor.finishBadgeEdit(text); }
        void placeText(const QString& text, QPointF at) override { m_editor.placeText(text, at); }
        void cancelTextEdit() override { m_editor.cancelTextEdit(); }
        void cancelWatermarkEdit() override { m_editor.cancelWatermarkEdit(); }
        void cancelBadgeEdit() override { m_editor.cancelBadgeEdit(); }
        void updateWatermarkText(const QString& text) override { m_editor.updateWatermarkText(text); }

    private:
        RecordingAnnotationEditor& m_editor;
    };
    TextField fieldEditor{*this};
    AnnotationTextFieldEditor& textField() override { return fieldEditor; }

    static QString n(double value) { return QString::number(value, 'g', 10); }
    static QString p(QPointF point) { return QStringLiteral("(%1,%2)").arg(n(point.x()), n(point.y())); }
    static QString u(const QUuid& id) { return id.toString(QUuid::WithoutBraces).left(8); }
    void record(const QString& call) const { calls.append(call); }
    QString last() const { return calls.isEmpty() ? QString() : calls.last(); }

    const NebrikAnnotation::AnnotationDocument& document() const override { return doc; }
    void setDocumentCropRect(const std::optional<QRectF>& rect) override
    {
        record(QStringLiteral("setDocumentCropRect"));
        doc.cropRect = rect;
    }
    bool ocrMode() const override { return ocr; }
    bool spacePanActive() const override { return spacePan; }
    void setSpacePanActive(bool active) override { spacePan = active; }
    std::optional<QUuid> selectedID() const override { return selected; }
    void setSelectedID(const std::optional<QUuid>& id) override { selected = id; }
    QSet<QUuid> coSelectedIDs() const override { return coSelected; }
    QList<QUuid> allSelectedIDs() const override
    {
        QList<QUuid> ids = coSelectedOrder;
        if (selected && !ids.contains(*selected))
            ids.append(*selected);
        return ids;
    }
    NebrikAnnotation::AnnotationTool tool() const override { return currentTool; }
    void setTool(NebrikAnnotation::AnnotationTool tool) override { currentTool = tool; }
    NebrikAnnotation::RGBAColor strokeColor() const override { return color; }
    double lineWidth() const override { return width; }
    NebrikAnnotation::AnnotationStyle currentStyle() const override { return style; }
    QString nextStepLabel() const override { return stepLabel; }
    std::optional<QUuid> editingText() const { return editText; }
    std::optional<QUuid> editingBadge() const { return editBadge; }
    bool supportsOCR() const override { return ocrSupported; }
    bool supportsTranslation() const override { return translationSupported; }
    bool allowsCropTool() const override { return cropAllowed; }
    bool isEditingText() const { return editText.has_value(); }
    bool isEditingWatermark() const { return editWatermark; }
    bool isEditingBadge() const { return editBadge.has_value(); }
    NebrikAnnotation::MosaicEngine& mosaic() override
    {
        if (!engine || engineBaseKey != doc.base.cacheKey()) {
            engine =
                std::make_unique<NebrikAnnotation::MosaicEngine>(doc.base, NebrikAnnotation::PixelBufferPool::shared());
            engineBaseKey = doc.base.cacheKey();
        }
        return *engine;
    }
    std::optional<QUuid> draftID() const override { return draft; }
    std::optional<QRectF> marqueeRect() const override { return marquee; }
    std::optional<QPointF> marqueeStart() const override { return marqueeFrom; }
    double textFontSize() const override { return style.fontSize; }
    double watermarkAngle() const { return style.watermarkAngle; }
    std::optional<NebrikAnnotation::AnnotationElement> existingWatermark() const
    {
        for (const auto& element : doc.elements)
            if (element.kind.is(NebrikAnnotation::AnnotationKindCase::watermark))
                return element;
        return std::nullopt;
    }

    QUuid insertImage(const NebrikAnnotation::AnnotationImage& image, const std::optional<QPointF>& at) override
    {
        record(QStringLiteral("insertImage(%1x%2,%3)")
                   .arg(n(image.pixelWidth), n(image.pixelHeight), at ? p(*at) : QStringLiteral("none")));
        return QUuid::createUuid();
    }
    void cycleColor(bool backward) override { record(QStringLiteral("cycleColor(%1)").arg(backward)); }
    void deleteSelected() override { record(QStringLiteral("deleteSelected")); }
    void nudgeSelected(double dx, double dy) override
    {
        record(QStringLiteral("nudgeSelected(%1,%2)").arg(n(dx), n(dy)));
    }
    void clearSelection() override { record(QStringLiteral("clearSelection")); }
    void cancelTextEdit()
    {
        record(QStringLiteral("cancelTextEdit"));
        editText.reset();
    }
    void cancelWatermarkEdit() { record(QStringLiteral("cancelWatermarkEdit")); }
    void cancelBadgeEdit() { record(QStringLiteral("cancelBadgeEdit")); }
    void toggleTranslate() override { record(QStringLiteral("toggleTranslate")); }
    void toggleOCRMode() override { record(QStringLiteral("toggleOCRMode")); }
    void selectAll() override { record(QStringLiteral("selectAll")); }
    void performUndo() override { record(QStringLiteral("performUndo")); }
    void performRedo() override { record(QStringLiteral("performRedo")); }
    void duplicateSelected() override { record(QStringLiteral("duplicateSelected")); }
    bool copySelected(qint64 count) override
    {
        record(QStringLiteral("copySelected(%1)").arg(count));
        return true;
    }
    bool cutSelected(qint64 count) override
    {
        record(QStringLiteral("cutSelected(%1)").arg(count));
        return true;
    }
    bool pasteElement() override
    {
        record(QStringLiteral("pasteElement"));
        return true;
    }
    void moveSelected(bool forward) override { record(QStringLiteral("moveSelected(%1)").arg(forward)); }
    void moveSelectedToEdge(bool front) override { record(QStringLiteral("moveSelectedToEdge(%1)").arg(front)); }
    std::optional<double> adjustOpacity(const QUuid& id, double amount) override
    {
        record(QStringLiteral("adjustOpacity(%1,%2)").arg(u(id), n(amount)));
        for (auto& element : doc.elements)
            if (element.id == id) {
                element.style.opacity = std::clamp(element.style.opacity + amount * 0.03, 0.0, 1.0);
                return opacityAnswer ? opacityAnswer : element.style.opacity;
            }
        return std::nullopt;
    }
    void adjustLeaderWidth(const QUuid& id, double amount) override
    {
        record(QStringLiteral("adjustLeaderWidth(%1,%2)").arg(u(id), n(amount)));
    }
    double adjustEditingFontSize(double amount) override
    {
        record(QStringLiteral("adjustEditingFontSize(%1)").arg(n(amount)));
        return editingFontSizeAnswer;
    }
    void adjustPrimaryProperty(double amount) override
    {
        record(QStringLiteral("adjustPrimaryProperty(%1)").arg(n(amount)));
    }
    void adjustToolProperty(double amount) override
    {
        record(QStringLiteral("adjustToolProperty(%1)").arg(n(amount)));
        width = std::clamp(width + amount, 1.0, 50.0);
    }
    bool beginSelectionMove(QPointF at) override
    {
        record(QStringLiteral("beginSelectionMove%1").arg(p(at)));
        return selected.has_value();
    }
    std::optional<TextEdit> beginTextEdit(const QUuid& id) override
    {
        record(QStringLiteral("beginTextEdit(%1)").arg(u(id)));
        if (textEditAnswer)
            editText = id;
        return textEditAnswer;
    }
    std::optional<BadgeEdit> beginBadgeEdit(const QUuid& id) override
    {
        record(QStringLiteral("beginBadgeEdit(%1)").arg(u(id)));
        if (badgeEditAnswer)
            editBadge = id;
        return badgeEditAnswer;
    }
    std::optional<WatermarkEdit> beginWatermarkEdit(const std::optional<QPointF>&) override
    {
        record(QStringLiteral("beginWatermarkEdit"));
        editWatermark = watermarkEditAnswer.has_value();
        return watermarkEditAnswer;
    }
    void beginTextDraft(QPointF at) override { record(QStringLiteral("beginTextDraft%1").arg(p(at))); }
    std::optional<TextEdit> promoteTextDraftToEdit() override
    {
        record(QStringLiteral("promoteTextDraftToEdit"));
        if (textDraftAnswer)
            editText = QUuid::createUuid();
        return textDraftAnswer;
    }
    void finishTextEdit(const QString& text)
    {
        record(QStringLiteral("finishTextEdit(%1)").arg(text));
        editText.reset();
    }
    void finishWatermarkEdit(const QString& text) { record(QStringLiteral("finishWatermarkEdit(%1)").arg(text)); }
    void finishBadgeEdit(const QString& text) { record(QStringLiteral("finishBadgeEdit(%1)").arg(text)); }
    void placeText(const QString& text, QPointF at) { record(QStringLiteral("placeText(%1,%2)").arg(text, p(at))); }
    void updateWatermarkText(const QString& text) { record(QStringLiteral("updateWatermarkText(%1)").arg(text)); }
    void removeMidPoint(int index) override { record(QStringLiteral("removeMidPoint(%1)").arg(index)); }
    void insertMidPoint(QPointF at) override { record(QStringLiteral("insertMidPoint%1").arg(p(at))); }
    void straightenSelectedCurve() override { record(QStringLiteral("straightenSelectedCurve")); }
    void beginResize(const NebrikAnnotation::Handle&) override { record(QStringLiteral("beginResize")); }
    std::optional<NebrikAnnotation::Handle> updateResize(QPointF to, bool, bool) override
    {
        record(QStringLiteral("updateResize%1").arg(p(to)));
        return std::nullopt;
    }
    void beginRotation() override { record(QStringLiteral("beginRotation")); }
    void updateRotation(double degrees) override { record(QStringLiteral("updateRotation(%1)").arg(n(degrees))); }
    void beginLensPan(QPointF at) override { record(QStringLiteral("beginLensPan%1").arg(p(at))); }
    void beginStyleGesture() override { record(QStringLiteral("beginStyleGesture")); }
    void endStyleGesture() override { record(QStringLiteral("endStyleGesture")); }
    void setLensZoom(double zoom) override { record(QStringLiteral("setLensZoom(%1)").arg(n(zoom))); }
    void pointerDown(QPointF at, bool constrained, bool fromCenter, bool additive) override
    {
        record(QStringLiteral("pointerDown%1,%2,%3,%4").arg(p(at)).arg(constrained).arg(fromCenter).arg(additive));
    }
    void pointerDragged(QPointF to, bool constrained, bool fromCenter) override
    {
        record(QStringLiteral("pointerDragged%1,%2,%3").arg(p(to)).arg(constrained).arg(fromCenter));
    }
    void pointerUp() override { record(QStringLiteral("pointerUp")); }

    using AnnotationCanvasEditor::notifyChange;
};

// An element of the kind and geometry with a fresh id and the default style.
inline NebrikAnnotation::AnnotationElement makeElement(NebrikAnnotation::AnnotationKind kind,
                                                       NebrikAnnotation::Geometry geometry)
{
    NebrikAnnotation::AnnotationElement element;
    element.id = QUuid::createUuid();
    element.kind = std::move(kind);
    element.geometry = std::move(geometry);
    return element;
}

}  // namespace NebrikShared::Testing
