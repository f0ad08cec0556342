#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

AnnotationEditorCanvasAdapter::AnnotationEditorCanvasAdapter(AnnotationEditorController& controller)
    : m_controller(controller), m_previousOnChange(std::move(controller.onChange))
{
    m_controller.onChange = [this] {
        if (m_previousOnChange)
            m_previousOnChange();
        notifyChange();
    };
}

AnnotationEditorCanvasAdapter::~AnnotationEditorCanvasAdapter()
{
    m_controller.onChange = std::move(m_previousOnChange);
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
    const QList<QUuid>& ids = m_controller.coSelectedIDs();
    return QSet<QUuid>(ids.begin(), ids.end());
}

void AnnotationEditorCanvasAdapter::toggleOCRMode()
{
    if (!m_controller.supportsOCR)
        return;
    if (m_controller.ocrMode()) {
        m_controller.setOcrMode(false);
    } else {
        if (m_controller.tool() != AnnotationTool::select)
            m_controller.setTool(AnnotationTool::select);
        m_controller.clearSelection();
        m_controller.setOcrMode(true);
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

// --- Commands the controller does not offer yet ------------------------------
// The element commands, the element clipboard and the editing of texts in
// place come with the editor's command set; until then these decline, and the
// canvas goes on as the interface says it does when the editor declines.

void AnnotationEditorCanvasAdapter::deleteSelected() {}
void AnnotationEditorCanvasAdapter::cancelTextEdit() {}
void AnnotationEditorCanvasAdapter::cancelWatermarkEdit() {}
void AnnotationEditorCanvasAdapter::cancelBadgeEdit() {}
// Translation in the editor is not offered yet: `supportsTranslation` stays false.
void AnnotationEditorCanvasAdapter::toggleTranslate() {}
void AnnotationEditorCanvasAdapter::selectAll() {}
void AnnotationEditorCanvasAdapter::performUndo() {}
void AnnotationEditorCanvasAdapter::performRedo() {}
void AnnotationEditorCanvasAdapter::duplicateSelected() {}
bool AnnotationEditorCanvasAdapter::copySelected(qint64 /*pasteboardChangeCount*/)
{
    return false;
}
bool AnnotationEditorCanvasAdapter::pasteElement()
{
    return false;
}
std::optional<AnnotationCanvasEditor::TextEdit> AnnotationEditorCanvasAdapter::beginTextEdit(const QUuid& /*id*/)
{
    return std::nullopt;
}
std::optional<AnnotationCanvasEditor::BadgeEdit> AnnotationEditorCanvasAdapter::beginBadgeEdit(const QUuid& /*id*/)
{
    return std::nullopt;
}
std::optional<AnnotationCanvasEditor::WatermarkEdit>
AnnotationEditorCanvasAdapter::beginWatermarkEdit(const std::optional<QPointF>& /*at*/)
{
    return std::nullopt;
}
void AnnotationEditorCanvasAdapter::finishTextEdit(const QString& /*text*/) {}
void AnnotationEditorCanvasAdapter::finishWatermarkEdit(const QString& /*text*/) {}
void AnnotationEditorCanvasAdapter::finishBadgeEdit(const QString& /*text*/) {}
void AnnotationEditorCanvasAdapter::placeText(const QString& /*text*/, QPointF /*at*/) {}
void AnnotationEditorCanvasAdapter::updateWatermarkText(const QString& /*text*/) {}

}  // namespace NebrikShared
