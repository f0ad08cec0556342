// The canvas widget's input: presses, drags and releases, keys, the focus and
// the input method, each forwarded to the canvas logic and the in-place field.
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"

#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"
#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"
#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextSelectionCopy.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"

#include "Platform/Input/KeyCodes.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringDecoder>
#include <QStyleHints>

namespace NebrikShared {

using namespace NebrikAnnotation;

namespace {

// The modifier a modifier key stands for, or none for other keys.
Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

// X key codes are the kernel's (evdev) codes plus 8.
constexpr quint32 xKeyCodeOffset = 8;

// The plain text of the clipboard's content, as UTF-8; a character that a
// bounded read cut in two at its end is left out.
QString pastedText(const QList<Platform::PasteboardRepresentation>& representations)
{
    for (const QString& type : {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")})
        for (const Platform::PasteboardRepresentation& representation : representations)
            if (representation.mimeType.compare(type, Qt::CaseInsensitive) == 0) {
                QStringDecoder utf8(QStringDecoder::Utf8);
                return utf8(representation.data);
            }
    return {};
}

}  // namespace

void AnnotationCanvasView::wireField()
{
    QPointer<AnnotationCanvasView> self(this);
    m_field->onRepaint = [self](const QRectF& viewRect) {
        if (!self)
            return;
        // A text's live frame follows the typing, wherever its box reaches.
        if (self->m_field->kind() == AnnotationCanvasLogic::InlineKind::text) {
            self->update();
            return;
        }
        const QRectF bounded = viewRect.intersected(QRectF(self->rect()).adjusted(-1, -1, 1, 1));
        if (!bounded.isEmpty())
            self->update(bounded.toAlignedRect().adjusted(-2, -2, 2, 2));
    };
    m_field->onOpenChanged = [self](bool open) {
        if (!self)
            return;
        // Only while typing: an input method that owns the keys would swallow
        // the tool letters.
        self->setAttribute(Qt::WA_InputMethodEnabled, open);
        if (!open)
            QGuiApplication::inputMethod()->reset();
        if (self->hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        self->update();
    };
    m_field->onInputMethodUpdate = [self] {
        if (self && self->hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
    };
    m_field->readClipboard = [this, pasteboard = m_services.pasteboard](std::function<void(const QString&)> done) {
        if (!pasteboard) {
            done({});
            return;
        }
        // Text only, and no more of it than the field could take: a text of
        // megabytes offered by another program is neither waited for on the
        // main thread nor held whole.
        Platform::PasteboardReadLimits limits;
        limits.textBytes = NebrikAnnotation::AnnotationElementsReader::maximumTypedText * 16;
        limits.otherBytes = 0;
        limits.totalBytes = limits.textBytes * 4;
        pasteboard->readRepresentations(limits, this,
                                        [done = std::move(done)](
                                            const QList<Platform::PasteboardRepresentation>& representations) {
                                            done(pastedText(representations));
                                        });
    };
    m_field->writeClipboard = [pasteboard = m_services.pasteboard](const QString& text) {
        if (pasteboard)
            pasteboard->setText(text);
    };
}

void AnnotationCanvasView::installKeyServices()
{
    AnnotationCanvasLogic::KeyServices& services = m_logic.keyServices;
    Platform::Pasteboard* pasteboard = m_services.pasteboard;
    services.pasteboardChangeCount = [pasteboard] { return pasteboard ? pasteboard->changeCount() : 0; };
    services.elementsHeld = [] { return !AnnotationElementClipboard::elements().isEmpty(); };
    services.elementsCopiedAt = [] { return AnnotationElementClipboard::copiedAtChangeCount(); };
    services.canImportPicture = [pasteboard] { return pasteboard && AnnotationImageImport::canImport(*pasteboard); };
    services.pasteSystemImage = [this] { return pasteSystemImage(); };
    services.copyLiveText = [this, pasteboard] {
        const std::optional<QString> text = LiveTextSelectionCopy::copySelection(parentWidget());
        if (!text || !pasteboard)
            return false;
        OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, *text, *pasteboard);
        return true;
    };
}

bool AnnotationCanvasView::pasteSystemImage()
{
    if (!m_services.pasteboard)
        return false;
    const int maxPixel = AnnotationImageImport::maxPixel(m_editor.document().pixelSize());
    const std::optional<AnnotationImage> image = AnnotationImageImport::payload(*m_services.pasteboard, maxPixel);
    if (!image)
        return false;
    // At the pointer when it is over the image; centred otherwise.
    std::optional<QPointF> at;
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    if (m_logic.mapping().contentRect().contains(pointer))
        at = m_logic.mapping().imagePoint(pointer);
    m_editor.insertImage(*image, at);
    return true;
}

bool AnnotationCanvasView::event(QEvent* event)
{
    // Tab is a key of the canvas (the next colour) unless a field is open:
    // then it moves the focus on, which ends the typing.
    if (event->type() == QEvent::KeyPress && !m_logic.inlineOpen()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

// --- Pointer ---

void AnnotationCanvasView::applyPointerResult(const AnnotationCanvasLogic::PointerResult& result)
{
    if (result.cursor)
        applyCursor(*result.cursor);
    if (result.needsRedraw)
        update();
    if (result.confirm && onConfirm)
        onConfirm();
}

void AnnotationCanvasView::press(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (m_logic.rightPressed(bool(onEscape))) {
            event->accept();
            onEscape();
        } else {
            event->ignore();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_leftDown = true;
    setFocus(Qt::MouseFocusReason);
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int clicks = m_clicks.press(event->position(), m_scheduler.uptime(),
                                      hints->mouseDoubleClickInterval() / 1000.0, hints->mouseDoubleClickDistance());
    m_logic.setHasConfirm(bool(onConfirm));
    applyPointerResult(m_logic.pointerPressed(event->position(), clicks, event->modifiers(), m_scheduler.uptime()));
    event->accept();
}

void AnnotationCanvasView::mousePressEvent(QMouseEvent* event)
{
    press(event);
}

void AnnotationCanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Counted with the other presses: Qt's own double click loses a third.
    press(event);
}

void AnnotationCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF previous = m_pointer;
    m_pointer = event->position();
    if (m_leftDown && (event->buttons() & Qt::LeftButton)) {
        AnnotationCanvasLogic::PointerResult result;
        if (m_logic.fieldHasPointer())
            result = m_logic.pointerDragged(m_pointer, event->modifiers());
        else
            changeWithinDirtyRect([&] { result = m_logic.pointerDragged(m_pointer, event->modifiers()); });
        if (result.cursor)
            applyCursor(*result.cursor);
        event->accept();
        return;
    }
    const AnnotationCanvasLogic::HoverResult result =
        m_logic.pointerMoved(m_pointer, event->modifiers(), hostClaims(m_pointer));
    if (result.needsRedraw)
        update();
    if (result.cursor)
        applyCursor(*result.cursor);
    if (m_chromeCursor && previous != m_pointer)
        update();
    QWidget::mouseMoveEvent(event);
}

void AnnotationCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_leftDown) {
        event->ignore();
        return;
    }
    m_leftDown = false;
    applyPointerResult(m_logic.pointerReleased(event->position(), event->modifiers()));
    event->accept();
}

// --- Keys ---

AnnotationCanvasLogic::KeyInput AnnotationCanvasView::keyInput(const QKeyEvent* event) const
{
    AnnotationCanvasLogic::KeyInput input;
    // The physical key, whatever the layout types on it; events made by a
    // program carry no key code and go by Qt's key.
    if (event->nativeScanCode() > xKeyCodeOffset)
        input.keyCode = Platform::KeyCodes::virtualKeyCode(int(event->nativeScanCode() - xKeyCodeOffset));
    if (!input.keyCode)
        input.keyCode = Platform::KeyCodes::virtualKeyCodeForQtKey(event->key());
    input.qtKey = event->key();
    input.modifiers = event->modifiers();
    input.text = event->text();
    input.autoRepeat = event->isAutoRepeat();
    input.pointer = mapFromGlobal(QCursor::pos());
    return input;
}

void AnnotationCanvasView::applyKeyResult(const AnnotationCanvasLogic::KeyResult& result)
{
    if (result.adjustment)
        applyAdjustment(*result.adjustment);
    if (result.cursor)
        applyCursor(*result.cursor);
    if (result.needsRedraw)
        update();
    if (result.escape && onEscape)
        onEscape();
}

void AnnotationCanvasView::modifierKey(QKeyEvent* event, bool pressed)
{
    const Qt::KeyboardModifier changed = modifierOfKey(event->key());
    if (changed == Qt::NoModifier)
        return;
    // X reports the modifiers from before the key: take the new set from the key.
    Qt::KeyboardModifiers now = event->modifiers();
    now.setFlag(changed, pressed);
    // Shift or Option while the button is held: the drag again, constrained anew.
    if (m_leftDown && m_logic.dragImagePoint() && !m_logic.inlineOpen()) {
        AnnotationCanvasLogic::PointerResult result;
        changeWithinDirtyRect([&] { result = m_logic.performActiveDrag(now); });
        if (result.cursor)
            applyCursor(*result.cursor);
        return;
    }
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    if (const std::optional<AnnotationCanvasCursor> cursor =
            m_logic.modifiersChanged(pointer, now, hostClaims(pointer)))
        applyCursor(*cursor);
}

void AnnotationCanvasView::keyPressEvent(QKeyEvent* event)
{
    if (modifierOfKey(event->key()) != Qt::NoModifier) {
        modifierKey(event, true);
        QWidget::keyPressEvent(event);
        return;
    }
    m_logic.keyServices.hasEscape = bool(onEscape);
    const AnnotationCanvasLogic::KeyResult result = m_logic.keyPressed(keyInput(event));
    applyKeyResult(result);
    if (result.handled)
        event->accept();
    else
        // The host window sees what the canvas leaves.
        QWidget::keyPressEvent(event);
}

void AnnotationCanvasView::keyReleaseEvent(QKeyEvent* event)
{
    if (modifierOfKey(event->key()) != Qt::NoModifier) {
        modifierKey(event, false);
        QWidget::keyReleaseEvent(event);
        return;
    }
    const AnnotationCanvasLogic::KeyResult result = m_logic.keyReleased(keyInput(event));
    applyKeyResult(result);
    if (result.handled)
        event->accept();
    else
        QWidget::keyReleaseEvent(event);
}

// --- Focus and input method ---

void AnnotationCanvasView::focusOutEvent(QFocusEvent* event)
{
    // Another widget of this window took the focus: the typing ends. Another
    // window or a popup taking it does not end it.
    if (m_field->focusLost(event->reason()))
        update();
    QWidget::focusOutEvent(event);
}

void AnnotationCanvasView::inputMethodEvent(QInputMethodEvent* event)
{
    m_field->takeInputMethodEvent(*event);
}

QVariant AnnotationCanvasView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (const std::optional<QVariant> answer = m_field->viewInputMethodAnswer(query))
        return *answer;
    return QWidget::inputMethodQuery(query);
}

}  // namespace NebrikShared
