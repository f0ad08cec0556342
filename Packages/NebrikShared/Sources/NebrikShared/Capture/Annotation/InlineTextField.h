#pragma once
// The in-place editor of the annotation canvas: a text, a step badge's label or
// the watermark's text typed directly on the image, drawn by the canvas itself
// (a widget cannot be turned with its element). It looks like the finished
// element while it is typed: the same pinned line metrics, the renderer's own
// text drawing (outline under the fill, one shadow, the element's opacity) and
// the element's turn, with the caret, the selection and an input method's
// preedit drawn over it.
//
// The text, the cursor, the selection and undo live in a QTextDocument with a
// QTextCursor; the lines are the text's line feeds (no wrapping), laid out by
// InlineTextLines so that each line's baseline sits where the element's will;
// InlineTextLook says which style and turn it draws with.
//
// The field tells the canvas's inline state when it opens (its kind and a
// badge's radius) and closes, and ends edits through the editor:
// Return and a focus move to another widget commit, Escape cancels the editor's
// edit, `remove()` drops the field without telling the editor (a new field, a
// right press). It never writes the document itself.
//
// The widget forwards plain values: keys with their modifiers and text, points
// in view space (origin top left, y down), click counts, input-method preedit
// and commit strings, focus reasons. It paints the field after the document
// and before the selection chrome, with the painter in view space.
//
// Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationTextFieldEditor.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasInlineState.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasViewMapping.h"
#include "NebrikShared/Capture/Annotation/InlineTextLines.h"
#include "NebrikShared/Capture/Annotation/InlineTextLook.h"

#include "NebrikAnnotation/AnnotationStyle.h"
#include "NebrikAnnotation/RGBAColor.h"

#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariant>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>

class QInputMethodEvent;
class QPainter;
class QTextDocument;
class QTextCursor;

namespace NebrikShared {

class InlineTextField {
public:
    using Kind = AnnotationCanvasInlineState::Kind;

    // The editor ends the edits; the mapping turns image pixels into view
    // points; the inline state hears the field open and close; the
    // scheduler's monotonic clock stamps each removal. All four must outlive
    // the field.
    InlineTextField(AnnotationTextFieldEditor& editor, const AnnotationCanvasViewMapping& mapping,
                    AnnotationCanvasInlineState& inlineState, Platform::Scheduler& scheduler);
    ~InlineTextField();
    InlineTextField(const InlineTextField&) = delete;
    InlineTextField& operator=(const InlineTextField&) = delete;

    // --- Host hooks ---
    // A view rectangle to repaint (the field's old and new extent together).
    std::function<void(const QRectF& viewRect)> onRepaint;
    // The field opened (true) or went away (false): the view turns its
    // input-method attribute on or off and tells the input method.
    std::function<void(bool open)> onOpenChanged;
    // The caret or the preedit moved: the view calls
    // QInputMethod::update(Qt::ImQueryAll).
    std::function<void()> onInputMethodUpdate;
    // Shown in an empty text field instead of the editor's prompt.
    std::optional<QString> textPlaceholder;
    // Plain-text clipboard for Ctrl+C, Ctrl+X and Ctrl+V. The text to paste is
    // handed to `done` at once or on a later turn of the event loop (another
    // program's offer is read off the main thread); by then a field that was
    // closed or opened again takes nothing.
    std::function<void(std::function<void(const QString&)> done)> readClipboard;
    std::function<void(const QString&)> writeClipboard;

    // --- Opening (each drops a field still open, uncommitted) ---
    // A text whose first line's top-left is the anchor (image pixels).
    void beginText(QPointF imageAnchor, const QString& text, double fontSize, const NebrikAnnotation::RGBAColor& color,
                   const std::optional<NebrikAnnotation::AnnotationStyle>& style);
    // A badge's label centred on the badge; the font shrinks to keep the label
    // inside the radius.
    void beginBadge(QPointF imageCenter, double radius, const QString& text, const NebrikAnnotation::RGBAColor& color,
                    const std::optional<NebrikAnnotation::AnnotationStyle>& style);
    // The watermark's centre tile, centred on the document centre moved by the
    // existing watermark's offset.
    void beginWatermark(const QString& text, double fontSize, const NebrikAnnotation::RGBAColor& color);

    bool isOpen() const { return m_open; }
    Kind kind() const { return m_kind; }
    // The text as typed (line feeds between lines), without the preedit.
    QString text() const;
    // Where the edited text stands, image pixels.
    std::optional<QPointF> anchor() const;

    // --- Ending ---
    // Hands the text to the editor (finish the edit, or place a new text) and
    // removes the field.
    void commit();
    // Removes the field and cancels the editor's edit of its kind.
    void cancel();
    // Removes the field without telling the editor.
    void remove();
    // Scheduler uptime of the last removal; nothing before the first.
    std::optional<double> lastEntryEndedAt() const { return m_lastEndedAt; }

    // Brings the field in line with the editor (font size, colour, outline,
    // shadow, opacity, turn); the view calls it from its controllerDidChange.
    void controllerDidChange();
    // The view's size or zoom changed.
    void viewGeometryChanged();

    // --- Input ---
    enum class KeyResult : std::uint8_t {
        ignored,    // not a key of the field; the view may pass it on
        handled,    // edited, moved or copied
        committed,  // Return: the text went to the editor
        cancelled,  // Escape: the edit was cancelled
    };
    KeyResult keyPress(int key, Qt::KeyboardModifiers modifiers, const QString& text);

    // Whether a press at the view point lands on the field's text band (the
    // lines' height, the typed width plus a margin); presses elsewhere belong
    // to the canvas.
    bool hitsTextBand(QPointF view) const;
    // A press on the band: one click places the caret (Shift extends), two or
    // more select the word.
    void pointerPressed(QPointF view, int clickCount, Qt::KeyboardModifiers modifiers);
    void pointerDragged(QPointF view);
    void pointerReleased(QPointF view);

    // One input-method event: the commit string replaces [cursor + replaceFrom,
    // + replaceLength) (the selection when there is one), then the preedit is
    // shown at the caret with its own caret at `preeditCursor` (-1: hidden).
    void inputMethod(const QString& commitString, const QString& preedit, int preeditCursor, int replaceFrom = 0,
                     int replaceLength = 0);
    // Answers for the view's inputMethodQuery: the caret rectangle (the
    // bounding box of the turned caret, view space), the surrounding text, the
    // cursor and anchor positions, the selection, the font. Invalid for other
    // queries or when closed.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const;
    // A widget's input-method event, taken by an open field (accepted) and
    // ignored otherwise.
    void takeInputMethodEvent(QInputMethodEvent& event);
    // A widget's answer to an input-method query while the field is open
    // (enabled, and what inputMethodQuery knows); nothing otherwise, for the
    // widget's own answer.
    std::optional<QVariant> viewInputMethodAnswer(Qt::InputMethodQuery query) const;

    // The field's widget lost the focus: commits unless another window took it
    // or a popup opened. True when it committed.
    bool focusLost(Qt::FocusReason reason);

    // --- Drawing ---
    // Paints the text, the selection, the caret and the preedit; the painter is
    // in view space. `selection` fills the selected spans.
    void paint(QPainter& painter, const QColor& selection = QColor(64, 140, 230, 110)) const;
    // The view rectangle the field paints into (outline and shadow included).
    QRectF viewBounds() const;
    // The caret as a view-space quadrilateral's bounding box, and its four
    // corners (turned with the field).
    QRectF caretViewRect() const;
    QList<QPointF> caretViewCorners() const;

    // --- Layout, for tests and the chrome's live frame ---
    using Line = InlineTextLines::Line;
    // The displayed text (the preedit spliced in at the caret) and its lines.
    QString displayText() const;
    const QList<Line>& lines() const { return m_lines.lines(); }
    // The font size the field draws with, image pixels (never below 8 view
    // points).
    double fontSize() const;
    // Unturned image pixels → view space, turned with the element.
    QTransform imageToView() const;
    // The unturned box of the typed lines, image pixels (the live frame).
    QRectF textBox() const;
    // The placeholder shown while the field is empty ("" for badges).
    QString placeholder() const;
    int cursorPosition() const;
    int anchorPosition() const;
    QString preeditText() const { return m_preedit; }

private:
    void open(Kind kind, QPointF anchor, const QString& text, double fontSize, const NebrikAnnotation::RGBAColor& color,
              const std::optional<NebrikAnnotation::AnnotationStyle>& style);
    void textChanged();
    void relayout();
    void repaint(const QRectF& before);
    QPointF rotationCenter() const;
    int positionAt(QPointF view) const;
    QRectF caretViewRectAt(int documentPosition) const;
    // The caret's unturned box (image pixels) at a displayed-text index.
    QRectF caretImageRect(qsizetype displayIndex) const;
    qsizetype displayIndex(int documentPosition) const;
    void moveVertically(int lines, bool extend);
    void selectWordAt(int position);
    // Typed, pasted and composed text alike: what fits within the field's
    // longest text (AnnotationElementsReader::maximumTypedText).
    void insert(const QString& text);
    // Pasted text without carriage returns and control characters, inserted.
    void paste(QString text);
    QString fitting(const QString& text) const;

    AnnotationTextFieldEditor& m_editor;
    const AnnotationCanvasViewMapping& m_mapping;
    AnnotationCanvasInlineState& m_inlineState;
    Platform::Scheduler& m_scheduler;
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<QTextCursor> m_cursor;
    bool m_open = false;
    // Counts openings and closings: a paste that arrives late belongs to the
    // opening it was asked in.
    std::shared_ptr<quint64> m_opening = std::make_shared<quint64>(0);
    Kind m_kind = Kind::text;
    QPointF m_anchor;
    double m_requestedFontSize = 0;
    double m_badgeRadius = 0;
    InlineTextLook m_look;
    QString m_preedit;
    int m_preeditCursor = -1;
    int m_dragOrigin = -1;
    InlineTextLines m_lines;
    std::optional<NebrikAnnotation::AnnotationStyle> m_lastStyle;
    std::optional<double> m_lastEndedAt;
};

}  // namespace NebrikShared
