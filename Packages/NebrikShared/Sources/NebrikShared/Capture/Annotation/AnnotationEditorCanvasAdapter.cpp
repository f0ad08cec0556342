#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

AnnotationEditorCanvasAdapter::AnnotationEditorCanvasAdapter(AnnotationEditorController& controller)
    : m_controller(controller), m_textField(controller)
{
    m_changes = QObject::connect(&controller, &AnnotationEditorController::changed,
                                 [this](AnnotationEditorController::Field field) {
                                     if (field == AnnotationEditorController::Field::canvas)
                                         notifyChange();
                                 });
}

AnnotationEditorCanvasAdapter::~AnnotationEditorCanvasAdapter()
{
    QObject::disconnect(m_changes);
}

void AnnotationEditorCanvasAdapter::setDocumentCropRect(const std::optional<QRectF>& rect)
{
    AnnotationDocument document = m_controller.document();
    document.cropRect = rect;
    m_controller.setDocument(std::move(document));
    notifyChange();
}

QSet<QUuid> AnnotationEditorCanvasAdapter::coSelectedIDs() const
{
    const QList<QUuid>& ids = m_controller.selection().coSelected();
    return QSet<QUuid>(ids.begin(), ids.end());
}

void AnnotationEditorCanvasAdapter::toggleOCRMode()
{
    if (!m_controller.options().supportsOCR)
        return;
    if (m_controller.recognition().ocrMode()) {
        m_controller.recognition().setOcrMode(false);
    } else {
        if (m_controller.tool() != AnnotationTool::select)
            m_controller.setTool(AnnotationTool::select);
        m_controller.clearSelection();
        m_controller.recognition().setOcrMode(true);
    }
    notifyChange();
}

std::optional<AnnotationCanvasEditor::TextEdit> AnnotationEditorCanvasAdapter::promoteTextDraftToEdit()
{
    const std::optional<AnnotationEditorController::TextDraftEdit> edit = m_controller.promoteTextDraftToEdit();
    if (!edit)
        return std::nullopt;
    return TextEdit{edit->text, edit->anchor, edit->fontSize};
}

void AnnotationEditorCanvasAdapter::toggleTranslate()
{
    m_controller.translationCapability().toggleTranslate();
    notifyChange();
}

std::optional<AnnotationCanvasEditor::WatermarkEdit>
AnnotationEditorCanvasAdapter::beginWatermarkEdit(const std::optional<QPointF>& at)
{
    return m_controller.inlineEdits().beginWatermarkEdit(at);
}

}  // namespace NebrikShared
