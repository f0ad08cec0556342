#pragma once
// The annotation editor's texts typed in place: texts, step-badge labels and
// the watermark. Begin operations take the document as the edit's baseline
// (the gesture's) and answer what the canvas needs to open its field, nothing
// for an id that names no element of the kind. Finish records at most one
// undo step (none when the document is as it was); cancel puts the baseline
// back without a step. Typed text is trimmed of white space and line breaks at
// both ends. At most one field is open at a time.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationGestureState.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"

#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationInlineEdits {
public:
    using Element = NebrikAnnotation::AnnotationElement;
    using TextEdit = AnnotationCanvasEditor::TextEdit;
    using BadgeEdit = AnnotationCanvasEditor::BadgeEdit;
    using WatermarkEdit = AnnotationCanvasEditor::WatermarkEdit;

    // A step badge's label as stored: white space and line breaks trimmed at both ends.
    static QString sanitizedBadgeLabel(const QString& label);
    // The element with its text replaced; a turned text keeps the on-screen
    // position of its anchor corner when its box grows or shrinks.
    static Element withCommittedText(const Element& element, const QString& text);

    AnnotationInlineEdits(AnnotationDocumentAccess& editor, AnnotationGestureState& gesture,
                          AnnotationSelection& selection, AnnotationEditHistory& history);

    std::optional<QUuid> editingTextID() const { return m_text; }
    std::optional<QUuid> editingBadgeID() const { return m_badge; }
    bool isEditingText() const { return m_text.has_value(); }
    bool isEditingBadge() const { return m_badge.has_value(); }
    bool isEditingWatermark() const { return m_watermark.has_value(); }
    // The element whose field is open: a text, else the watermark, else a badge.
    std::optional<QUuid> editedID() const;
    bool isOpen() const { return m_text || m_badge || m_watermark; }

    std::optional<TextEdit> beginTextEdit(const QUuid& id);
    // A text just drawn opens its field; its drawing was the baseline.
    void beginDraftedText(const QUuid& id) { m_text = id; }
    // Empty text removes the element.
    void finishTextEdit(const QString& text);
    void cancelTextEdit();
    // A text field opened without an element behind it: a new text on top.
    void placeText(const QString& text, QPointF anchor);
    std::optional<BadgeEdit> beginBadgeEdit(const QUuid& id);
    // Empty text keeps the old label: editing never deletes a badge.
    void finishBadgeEdit(const QString& text);
    void cancelBadgeEdit();
    // Edits the document's watermark, or makes one over the whole image
    // centred on the point.
    WatermarkEdit beginWatermarkEdit(std::optional<QPointF> point);
    // The text as typed, drawn at every keystroke; no undo step.
    void updateWatermarkText(const QString& text);
    void finishWatermarkEdit(const QString& text);
    void cancelWatermarkEdit();

private:
    NebrikAnnotation::AnnotationDocument& document() const { return m_editor.document(); }
    // The element with the id, or null.
    const Element* find(const QUuid& id) const;
    void change(const QUuid& id, const std::function<void(Element&)>& change);
    // Opens the field over the element when it is of the kind: the document
    // becomes the baseline and `editing` the id; nothing for another element.
    std::optional<Element> open(const QUuid& id, NebrikAnnotation::AnnotationKindCase kind,
                                std::optional<QUuid>& editing);
    // Restores the edit's baseline; false when there is none.
    bool restoreBaseline();
    // Ends the edit of `editing`: a blank text removes the element, any other
    // is trimmed and applied by `apply`; one undo step either way.
    void finish(std::optional<QUuid>& editing, const QString& text,
                const std::function<void(Element&, const QString&)>& apply);

    AnnotationDocumentAccess& m_editor;
    AnnotationGestureState& m_gesture;
    AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
    std::optional<QUuid> m_text;
    std::optional<QUuid> m_badge;
    std::optional<QUuid> m_watermark;
};

}  // namespace NebrikShared
