// The live canvas widget's typing, wheel, right-click menu, clipboard and drops.
#include "LiveAnnotationCanvasView.h"

#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"
#include "NebrikShared/Capture/Annotation/AnnotationElementClipboardChoice.h"
#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasViewMapping.h"
#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveContextMenuPresenter.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveTextFieldEditor.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

namespace NebrikShared {

using namespace NebrikAnnotation;

void LiveAnnotationCanvasView::wireField()
{
    m_fieldEditor = std::make_unique<LiveTextFieldEditor>(m_logic);
    m_fieldMapping = std::make_unique<AnnotationCanvasViewMapping>(*m_fieldEditor);
    m_fieldMapping->setViewSize(QSizeF(size()));
    m_field = std::make_unique<InlineTextField>(*m_fieldEditor, *m_fieldMapping, m_fieldState, m_logic.clock());
    m_field->textPlaceholder = QStringLiteral("\u2026");
    QPointer<LiveAnnotationCanvasView> self(this);
    m_field->onRepaint = [self](const QRectF&) {
        if (self)
            self->update();
    };
    m_field->onOpenChanged = [self](bool open) {
        if (!self)
            return;
        // Only while typing: an input method that owns the keys would swallow
        // the hosts' letters.
        self->setAttribute(Qt::WA_InputMethodEnabled, open);
        if (!open)
            QGuiApplication::inputMethod()->reset();
        if (self->hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    };
    m_field->onInputMethodUpdate = [self] {
        if (self && self->hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
    };
    m_logic.typedText = [self] { return self ? self->m_field->displayText() : QString(); };
    m_logic.setOnTextEditingChange([self] {
        if (!self)
            return;
        self->syncField();
        if (self->m_onTextEditingChange)
            self->m_onTextEditingChange();
    });
    m_logic.commands().onHostAction = [self](const LiveContextMenuAction& action) {
        if (self && self->m_menuHost)
            self->m_menuHost->perform(action, *self);
    };
}

void LiveAnnotationCanvasView::syncField()
{
    const std::optional<LiveCanvasLogic::TextEditing>& editing = m_logic.textEditing();
    if (!editing) {
        m_field->remove();
        update();
        return;
    }
    // The field draws with the style the element has or will have, so that
    // the glyphs stay where they are at the commit.
    AnnotationStyle style = m_logic.currentStyle(LiveAnnotationTool::text);
    if (editing->elementID)
        if (const AnnotationElement* element = m_logic.element(*editing->elementID))
            style = element->style;
    style.fontSize = editing->fontSize;
    if (editing->badgeRadius)
        m_field->beginBadge(editing->anchor, *editing->badgeRadius, editing->text, editing->color, style);
    else
        m_field->beginText(editing->anchor, editing->text, editing->fontSize, editing->color, style);
    setFocus(Qt::OtherFocusReason);
    update();
}

void LiveAnnotationCanvasView::keyPressEvent(QKeyEvent* event)
{
    if (!m_field->isOpen()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const bool shift = Platform::CommandKey::isShiftHeld(event->modifiers());
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !shift)
        m_logic.commitTextEditing();
    else if (key == Qt::Key_Escape)
        m_logic.cancelTextEditing();
    else
        m_field->keyPress(key, event->modifiers(), event->text());
    event->accept();
}

void LiveAnnotationCanvasView::inputMethodEvent(QInputMethodEvent* event)
{
    m_field->takeInputMethodEvent(*event);
}

QVariant LiveAnnotationCanvasView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (const std::optional<QVariant> answer = m_field->viewInputMethodAnswer(query))
        return *answer;
    return QWidget::inputMethodQuery(query);
}

void LiveAnnotationCanvasView::wheelEvent(QWheelEvent* event)
{
    LiveCanvasLogic::WheelStep step;
    if (!event->pixelDelta().isNull()) {
        step.precise = true;
        step.deltaX = event->pixelDelta().x();
        step.deltaY = event->pixelDelta().y();
    } else {
        step.deltaX = event->angleDelta().x() / 120.0;
        step.deltaY = event->angleDelta().y() / 120.0;
    }
    step.shift = Platform::CommandKey::isShiftHeld(event->modifiers());
    step.command = Platform::CommandKey::isCommandHeld(event->modifiers());
    const QPointF point = LiveCanvasLogic::imagePoint(event->position());
    if (!m_logic.commands().scrollWheel(step, point)) {
        event->ignore();
        return;
    }
    if (!m_logic.hasSelection())
        applyCursor(m_logic.pointer().cursorAt(point));
    event->accept();
}

void LiveAnnotationCanvasView::showContextMenu(QPointF point)
{
    if (!m_logic.drawingEnabled || !m_menuHost)
        return;
    const std::optional<LiveContextMenuEnvironment> environment = m_menuHost->contextMenuEnvironment(*this);
    if (!environment)
        return;
    if (m_logic.isEditingText())
        m_logic.commitTextEditing();
    const LiveContextMenuContext context =
        m_logic.commands().contextMenuContext(LiveCanvasLogic::imagePoint(point), *environment);
    QPointer<LiveAnnotationCanvasView> self(this);
    m_presenter = std::make_unique<LiveContextMenuPresenter>([self](const LiveContextMenuAction& action) {
        if (self)
            self->m_logic.commands().perform(action);
    });
    QMenu* menu = m_presenter->menu(LiveContextMenu::nodes(context), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A chosen row acts as the menu hides; the host hears of the close a turn
    // later, after it.
    connect(menu, &QMenu::aboutToHide, this, [self] {
        QTimer::singleShot(0, self, [self] {
            if (!self)
                return;
            self->m_presenter.reset();
            if (self->m_menuHost)
                self->m_menuHost->contextMenuDidClose(*self);
        });
    });
    menu->popup(mapToGlobal(point.toPoint()));
}

qint64 LiveAnnotationCanvasView::clipboardChangeCount() const
{
    return m_pasteboard.changeCount();
}

bool LiveAnnotationCanvasView::pasteClipboard()
{
    if (!m_logic.drawingEnabled || m_logic.isEditingText())
        return false;
    const Platform::Pasteboard& pasteboard = m_pasteboard;
    namespace Clipboard = AnnotationElementClipboard;
    switch (Clipboard::choice(!Clipboard::elements().isEmpty(), Clipboard::copiedAtChangeCount(),
                              pasteboard.changeCount(), AnnotationImageImport::canImport(pasteboard))) {
    case Clipboard::Choice::elements: return m_logic.commands().pasteElements();
    case Clipboard::Choice::systemImage: return pasteImage();
    case Clipboard::Choice::nothing: return false;
    }
    return false;
}

bool LiveAnnotationCanvasView::pasteImage()
{
    if (!m_logic.drawingEnabled || m_logic.isEditingText())
        return false;
    const std::optional<AnnotationImage> image =
        AnnotationImageImport::payload(m_pasteboard, AnnotationImageImport::maxPixel(QSizeF(size())));
    if (!image)
        return false;
    std::optional<QPointF> anchor;
    const QPointF pointer = mapFromGlobal(QCursor::pos());
    if (window() && rect().contains(pointer.toPoint()))
        anchor = LiveCanvasLogic::imagePoint(pointer);
    m_logic.commands().insertImage(*image, anchor, devicePixelRatioF());
    return true;
}

void LiveAnnotationCanvasView::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering answers as moving does.
    dragMoveEvent(event);
}

void LiveAnnotationCanvasView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_logic.drawingEnabled && AnnotationImageImport::canImport(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LiveAnnotationCanvasView::dropEvent(QDropEvent* event)
{
    if (!m_logic.drawingEnabled) {
        event->ignore();
        return;
    }
    const std::optional<AnnotationImage> image =
        AnnotationImageImport::payload(*event->mimeData(), AnnotationImageImport::maxPixel(QSizeF(size())));
    if (!image) {
        event->ignore();
        return;
    }
    m_logic.commands().insertImage(*image, LiveCanvasLogic::imagePoint(event->position()), devicePixelRatioF());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

}  // namespace NebrikShared
