// The in-place editor: opening and ending, keys, pointer, input method, focus.
#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikAnnotation/AnnotationText.h"

#include <QFont>
#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

using NebrikAnnotation::AnnotationStyle;
using NebrikAnnotation::AnnotationText;
using NebrikAnnotation::RGBAColor;

namespace NebrikShared {

namespace {

// The document keeps paragraph separators; the field's text uses line feeds.
QString plain(QString text)
{
    text.replace(QChar(QChar::ParagraphSeparator), u'\n');
    text.replace(QChar(QChar::LineSeparator), u'\n');
    return text;
}

bool isTypedText(const QString& text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

}  // namespace

InlineTextField::InlineTextField(AnnotationTextFieldEditor& editor, const AnnotationCanvasViewMapping& mapping,
                                 AnnotationCanvasInlineState& inlineState, Platform::Scheduler& scheduler)
    : m_editor(editor)
    , m_mapping(mapping)
    , m_inlineState(inlineState)
    , m_scheduler(scheduler)
    , m_document(std::make_unique<QTextDocument>())
    , m_cursor(std::make_unique<QTextCursor>(m_document.get()))
    , m_look(editor)
{
    m_document->setUndoRedoEnabled(true);
}

InlineTextField::~InlineTextField() = default;

// --- Opening and ending ---

void InlineTextField::beginText(QPointF imageAnchor, const QString& text, double fontSize, const RGBAColor& color,
                                const std::optional<AnnotationStyle>& style)
{
    open(Kind::text, imageAnchor, text, fontSize, color, style);
}

void InlineTextField::beginBadge(QPointF imageCenter, double radius, const QString& text, const RGBAColor& color,
                                 const std::optional<AnnotationStyle>& style)
{
    m_badgeRadius = std::isfinite(radius) ? radius : 0;
    open(Kind::stepBadge, imageCenter, text, 0, color, style);
}

void InlineTextField::beginWatermark(const QString& text, double fontSize, const RGBAColor& color)
{
    const QSizeF size = m_editor.document().pixelSize();
    const std::optional<NebrikAnnotation::AnnotationElement> watermark = m_editor.existingWatermark();
    const QSizeF offset = watermark ? watermark->style.watermarkOffset : QSizeF(0, 0);
    const QPointF anchor(size.width() * 0.5 + offset.width(), size.height() * 0.5 + offset.height());
    open(Kind::watermark, anchor, text, fontSize, color,
         watermark ? std::optional<AnnotationStyle>(watermark->style) : std::nullopt);
}

void InlineTextField::open(Kind kind, QPointF anchor, const QString& text, double fontSize, const RGBAColor& color,
                           const std::optional<AnnotationStyle>& style)
{
    remove();
    m_kind = kind;
    m_anchor = anchor;
    m_requestedFontSize = fontSize;
    m_look.reset(kind, color, style);
    m_preedit.clear();
    m_preeditCursor = -1;
    m_dragOrigin = -1;
    // The opening text is where undo stops.
    m_document->setUndoRedoEnabled(false);
    m_document->setPlainText(text);
    m_document->setUndoRedoEnabled(true);
    m_cursor = std::make_unique<QTextCursor>(m_document.get());
    m_cursor->movePosition(QTextCursor::End);
    m_open = true;
    ++*m_opening;
    m_inlineState.opened(kind, kind == Kind::stepBadge ? std::optional<double>(m_badgeRadius) : std::nullopt);
    relayout();
    if (onOpenChanged)
        onOpenChanged(true);
    repaint(QRectF());
}

QString InlineTextField::text() const
{
    return plain(m_document->toPlainText());
}

std::optional<QPointF> InlineTextField::anchor() const
{
    if (!m_open)
        return std::nullopt;
    return m_anchor;
}

void InlineTextField::remove()
{
    if (!m_open)
        return;
    const QRectF before = viewBounds();
    m_open = false;
    ++*m_opening;
    m_inlineState.closed();
    m_preedit.clear();
    m_preeditCursor = -1;
    m_dragOrigin = -1;
    m_lines.clear();
    m_lastEndedAt = m_scheduler.uptime();
    if (onOpenChanged)
        onOpenChanged(false);
    repaint(before);
}

void InlineTextField::commit()
{
    if (!m_open)
        return;
    // What is shown is what is kept: a composition under way counts.
    const QString typed = displayText();
    const Kind kind = m_kind;
    const QPointF at = m_anchor;
    remove();
    switch (kind) {
    case Kind::text:
        if (m_editor.isEditingText())
            m_editor.finishTextEdit(typed);
        else if (!typed.trimmed().isEmpty())
            // A new text that stayed empty leaves nothing behind.
            m_editor.placeText(typed, at);
        break;
    case Kind::watermark: m_editor.finishWatermarkEdit(typed); break;
    case Kind::stepBadge: m_editor.finishBadgeEdit(typed); break;
    }
}

void InlineTextField::cancel()
{
    if (!m_open)
        return;
    const Kind kind = m_kind;
    remove();
    switch (kind) {
    case Kind::text:
        if (m_editor.isEditingText())
            m_editor.cancelTextEdit();
        break;
    case Kind::watermark:
        if (m_editor.isEditingWatermark())
            m_editor.cancelWatermarkEdit();
        break;
    case Kind::stepBadge:
        if (m_editor.isEditingBadge())
            m_editor.cancelBadgeEdit();
        break;
    }
}

void InlineTextField::takeInputMethodEvent(QInputMethodEvent& event)
{
    if (!m_open) {
        event.ignore();
        return;
    }
    int preeditCursor = -1;
    for (const QInputMethodEvent::Attribute& attribute : event.attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor = attribute.length > 0 ? attribute.start : -1;
    inputMethod(event.commitString(), event.preeditString(), preeditCursor, event.replacementStart(),
                event.replacementLength());
    event.accept();
}

std::optional<QVariant> InlineTextField::viewInputMethodAnswer(Qt::InputMethodQuery query) const
{
    if (!m_open)
        return std::nullopt;
    if (query == Qt::ImEnabled)
        return QVariant(true);
    QVariant answer = inputMethodQuery(query);
    if (!answer.isValid())
        return std::nullopt;
    return answer;
}

bool InlineTextField::focusLost(Qt::FocusReason reason)
{
    // Another window taking the focus, or a popup of this one, is not the
    // person leaving the text.
    if (!m_open || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    commit();
    return true;
}

void InlineTextField::controllerDidChange()
{
    if (!m_open)
        return;
    const QRectF before = viewBounds();
    const QTransform transform = imageToView();
    const double size = fontSize();
    const std::optional<AnnotationStyle> style = m_look.live();
    if (m_kind == Kind::watermark) {
        if (const std::optional<NebrikAnnotation::AnnotationElement> watermark = m_editor.existingWatermark()) {
            const QSizeF pixels = m_editor.document().pixelSize();
            m_anchor = QPointF(pixels.width() * 0.5 + watermark->style.watermarkOffset.width(),
                               pixels.height() * 0.5 + watermark->style.watermarkOffset.height());
        }
    }
    relayout();
    if (before != viewBounds() || transform != imageToView() || size != fontSize() || style != m_lastStyle) {
        m_lastStyle = style;
        repaint(before);
    }
}

void InlineTextField::viewGeometryChanged()
{
    if (!m_open)
        return;
    const QRectF before = viewBounds();
    relayout();
    repaint(before);
}

void InlineTextField::textChanged()
{
    const QRectF before = viewBounds();
    relayout();
    // The tiles follow each keystroke (the composition included).
    if (m_kind == Kind::watermark)
        m_editor.updateWatermarkText(displayText());
    repaint(before);
    if (onInputMethodUpdate)
        onInputMethodUpdate();
}

void InlineTextField::repaint(const QRectF& before)
{
    if (!onRepaint)
        return;
    const QRectF after = m_open ? viewBounds() : QRectF();
    const QRectF dirty = before.isEmpty() ? after : (after.isEmpty() ? before : before.united(after));
    if (!dirty.isEmpty())
        onRepaint(dirty);
}

QString InlineTextField::fitting(const QString& text) const
{
    const qsizetype held =
        qsizetype(m_document->characterCount() - 1) - (m_cursor->selectionEnd() - m_cursor->selectionStart());
    const qsizetype room = std::max<qsizetype>(NebrikAnnotation::AnnotationElementsReader::maximumTypedText - held, 0);
    if (text.size() <= room)
        return text;
    // Cut between two characters, never inside one; only the end is looked at.
    const QString head = text.left(room + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(int(room));
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    return head.left(std::max<qsizetype>(finder.position(), 0));
}

void InlineTextField::insert(const QString& text)
{
    m_cursor->insertText(fitting(text));
    textChanged();
}

void InlineTextField::paste(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.removeIf([](QChar c) { return c != u'\n' && c != u'\t' && !c.isPrint() && !c.isSurrogate(); });
    if (!text.isEmpty())
        insert(text);
}

// --- Keys ---

InlineTextField::KeyResult InlineTextField::keyPress(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (!m_open)
        return KeyResult::ignored;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool command = modifiers & Qt::ControlModifier;
    const bool meta = modifiers & Qt::MetaModifier;
    const auto mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const auto moved = [this] {
        repaint(viewBounds());
        if (onInputMethodUpdate)
            onInputMethodUpdate();
        return KeyResult::handled;
    };
    // A move without Shift first collapses a selection to the side it goes.
    const auto collapse = [this](bool toStart) {
        const int edge = toStart ? m_cursor->selectionStart() : m_cursor->selectionEnd();
        m_cursor->setPosition(edge);
    };

    switch (key) {
    case Qt::Key_Escape: cancel(); return KeyResult::cancelled;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (shift) {
            insert(QStringLiteral("\n"));
            return KeyResult::handled;
        }
        commit();
        return KeyResult::committed;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = key == Qt::Key_Left;
        if (!shift && !command && m_cursor->hasSelection())
            collapse(left);
        else if (command)
            m_cursor->movePosition(left ? QTextCursor::WordLeft : QTextCursor::WordRight, mode);
        else
            m_cursor->movePosition(left ? QTextCursor::Left : QTextCursor::Right, mode);
        return moved();
    }
    case Qt::Key_Up:
    case Qt::Key_Down: moveVertically(key == Qt::Key_Up ? -1 : 1, shift); return moved();
    case Qt::Key_Home:
        m_cursor->movePosition(command ? QTextCursor::Start : QTextCursor::StartOfBlock, mode);
        return moved();
    case Qt::Key_End:
        m_cursor->movePosition(command ? QTextCursor::End : QTextCursor::EndOfBlock, mode);
        return moved();
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        const bool backward = key == Qt::Key_Backspace;
        if (!m_cursor->hasSelection() && command)
            m_cursor->movePosition(backward ? QTextCursor::PreviousWord : QTextCursor::NextWord,
                                   QTextCursor::KeepAnchor);
        if (m_cursor->hasSelection())
            m_cursor->removeSelectedText();
        else if (backward)
            m_cursor->deletePreviousChar();
        else
            m_cursor->deleteChar();
        textChanged();
        return KeyResult::handled;
    }
    default: break;
    }

    if (command && !meta) {
        // With Ctrl held the key, not the text, tells the command.
        switch (key) {
        case Qt::Key_A:
            if (shift)
                break;
            m_cursor->select(QTextCursor::Document);
            return moved();
        case Qt::Key_C:
        case Qt::Key_X:
            if (shift)
                break;
            if (m_cursor->hasSelection()) {
                if (writeClipboard)
                    writeClipboard(plain(m_cursor->selectedText()));
                if (key == Qt::Key_X) {
                    m_cursor->removeSelectedText();
                    textChanged();
                }
            }
            return KeyResult::handled;
        case Qt::Key_V: {
            if (shift)
                break;
            if (readClipboard)
                readClipboard([this, opening = std::weak_ptr(m_opening), asked = *m_opening](const QString& text) {
                    const std::shared_ptr<quint64> now = opening.lock();
                    if (now && *now == asked && m_open)
                        paste(text);
                });
            return KeyResult::handled;
        }
        case Qt::Key_Z: {
            const QRectF before = viewBounds();
            if (shift)
                m_document->redo(m_cursor.get());
            else
                m_document->undo(m_cursor.get());
            relayout();
            if (m_kind == Kind::watermark)
                m_editor.updateWatermarkText(displayText());
            repaint(before);
            if (onInputMethodUpdate)
                onInputMethodUpdate();
            return KeyResult::handled;
        }
        default: break;
        }
        return KeyResult::ignored;
    }
    if (meta || key == Qt::Key_Tab || key == Qt::Key_Backtab || !isTypedText(text))
        return KeyResult::ignored;
    insert(text);
    return KeyResult::handled;
}

// --- Pointer ---

void InlineTextField::pointerPressed(QPointF view, int clickCount, Qt::KeyboardModifiers modifiers)
{
    if (!m_open)
        return;
    const int position = positionAt(view);
    if (clickCount >= 2) {
        selectWordAt(position);
    } else {
        m_cursor->setPosition(position,
                              modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    }
    m_dragOrigin = m_cursor->anchor();
    repaint(viewBounds());
    if (onInputMethodUpdate)
        onInputMethodUpdate();
}

void InlineTextField::pointerDragged(QPointF view)
{
    if (!m_open || m_dragOrigin < 0)
        return;
    m_cursor->setPosition(m_dragOrigin);
    m_cursor->setPosition(positionAt(view), QTextCursor::KeepAnchor);
    repaint(viewBounds());
    if (onInputMethodUpdate)
        onInputMethodUpdate();
}

void InlineTextField::pointerReleased(QPointF)
{
    m_dragOrigin = -1;
}

void InlineTextField::selectWordAt(int position)
{
    m_cursor->setPosition(position);
    m_cursor->select(QTextCursor::WordUnderCursor);
}

// --- Input method ---

void InlineTextField::inputMethod(const QString& commitString, const QString& preedit, int preeditCursor,
                                  int replaceFrom, int replaceLength)
{
    if (!m_open)
        return;
    if (!commitString.isEmpty() || replaceLength > 0) {
        if (!m_cursor->hasSelection() && replaceLength > 0) {
            const int end = m_document->characterCount() - 1;
            const int from = std::clamp(m_cursor->position() + replaceFrom, 0, end);
            m_cursor->setPosition(from);
            m_cursor->setPosition(std::clamp(from + replaceLength, 0, end), QTextCursor::KeepAnchor);
        }
        m_cursor->insertText(fitting(commitString));
    } else if (!preedit.isEmpty() && m_cursor->hasSelection()) {
        m_cursor->removeSelectedText();
    }
    m_preedit = preedit;
    m_preeditCursor = preedit.isEmpty() ? -1 : std::clamp(preeditCursor, -1, int(preedit.size()));
    // Refitted on every step of the composition, not only on its commit.
    textChanged();
}

QVariant InlineTextField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!m_open)
        return {};
    const QTextBlock block = m_cursor->block();
    const int inBlock = m_cursor->position() - block.position();
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return caretViewRect();
    case Qt::ImAnchorRectangle: {
        if (!m_cursor->hasSelection())
            return caretViewRect();
        QTextCursor anchorCursor(*m_cursor);
        anchorCursor.setPosition(m_cursor->anchor());
        return caretViewRectAt(anchorCursor.position());
    }
    case Qt::ImFont: {
        QFont font = AnnotationText::referenceFont(m_kind == Kind::stepBadge ? AnnotationText::Face::bold
                                                                             : AnnotationText::Face::regular);
        font.setPixelSize(std::max(1, int(std::lround(fontSize() * m_mapping.imageScale()))));
        return font;
    }
    case Qt::ImCursorPosition: return inBlock;
    case Qt::ImAnchorPosition: return std::clamp(m_cursor->anchor() - block.position(), 0, int(block.text().size()));
    case Qt::ImSurroundingText: return block.text();
    case Qt::ImCurrentSelection: return plain(m_cursor->selectedText());
    case Qt::ImTextBeforeCursor: return block.text().left(inBlock);
    case Qt::ImTextAfterCursor: return block.text().mid(inBlock);
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    default: return {};
    }
}

int InlineTextField::cursorPosition() const
{
    return m_cursor->position();
}

int InlineTextField::anchorPosition() const
{
    return m_cursor->anchor();
}

QString InlineTextField::placeholder() const
{
    switch (m_kind) {
    case Kind::text: return textPlaceholder ? *textPlaceholder : L(QStringLiteral("annotation.text.placeholder"));
    case Kind::watermark: return L(QStringLiteral("annotation.watermark.placeholder"));
    case Kind::stepBadge: return {};
    }
    return {};
}

}  // namespace NebrikShared
