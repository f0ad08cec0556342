#include "NebrikShared/Capture/PinnedContent/Text/UI/PinnedTextView.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerHints.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextResizeHitTesting.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextShownPart.h"
#include "NebrikShared/Capture/PinnedContent/Text/PinnedCodeColouring.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/CardMaterial.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>

namespace NebrikShared {

namespace {

// The read-only text of the card, inset from its edges.
class PinnedTextContentTextView final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setInsets(int horizontal, int vertical, int below)
    {
        setViewportMargins(horizontal, vertical, horizontal, vertical + below);
    }
};

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

PinnedTextView::PinnedTextView(PinnedContentSession& session, Platform::Scheduler& scheduler, Callbacks callbacks,
                               QWidget* parent)
    : QWidget(parent)
    , m_pointer(PinnedWindowDragPointer::Callbacks{[this](QPointF origin) {
                                                       if (!m_session)
                                                           return;
                                                       QRectF frame = m_session->frame();
                                                       frame.moveTo(origin);
                                                       m_session->setFrame(frame);
                                                   },
                                                   [this](const QRectF& start, PinnedImageResizeEdge edge,
                                                          QPointF startScreen, QPointF currentScreen) {
                                                       if (m_session)
                                                           m_session->resizeFrameFromEdge(start, edge, startScreen,
                                                                                          currentScreen);
                                                   },
                                                   {}})
    , m_session(&session)
    , m_scheduler(scheduler)
    , m_callbacks(std::move(callbacks))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setToolTip(
        PinnedStickerHints::lines({L("sticker.hint.text1"), L("sticker.hint.text2"), L("sticker.hint.textEdit")}));

    m_text = new PinnedTextContentTextView(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    m_text->setUndoRedoEnabled(false);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->document()->setDocumentMargin(0);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_text->viewport()->setMouseTracking(true);
    m_text->setMouseTracking(true);
    // The frame around the text, the text and the scroll bar: all of them may
    // lie in a resize zone.
    m_text->installEventFilter(this);
    m_text->viewport()->installEventFilter(this);
    m_text->verticalScrollBar()->installEventFilter(this);
    m_text->verticalScrollBar()->setMouseTracking(true);
    m_textOpacity = new QGraphicsOpacityEffect(m_text);
    m_textOpacity->setEnabled(false);
    m_text->setGraphicsEffect(m_textOpacity);
    m_colouring = new PinnedCodeColouring(m_text->document(), labelColour(), this);
    // Below the text, in the frame of the text view: a press there moves or
    // resizes the sticker as one on the text does.
    m_shownInPart = new QLabel(L("sticker.text.shownInPart"), m_text);
    m_shownInPart->setWordWrap(true);
    QFont small = m_shownInPart->font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    m_shownInPart->setFont(small);
    m_shownInPart->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shownInPart->hide();

    connect(&session, &PinnedContentSession::changed, this, &PinnedTextView::sessionChanged);
    // Every keystroke goes to the session; there is no separate commit.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_pushingText || !m_session || !m_session->isEditingText())
            return;
        // The part the card leaves out stays after what was edited.
        const QString text = PinnedTextShownPart::edited(m_shownFrom, m_shownLength, m_text->toPlainText());
        if (text != m_session->textContent())
            m_session->setTextContent(text);
    });
    sessionChanged();
}

QString PinnedTextView::displayedText() const
{
    return m_text->toPlainText();
}

QFont PinnedTextView::displayedFont() const
{
    return m_text->font();
}

bool PinnedTextView::showsPartOfText() const
{
    return m_showsPart && !m_shownInPart->isHidden();
}

QString PinnedTextView::footNote() const
{
    return m_shownInPart->isHidden() ? QString() : m_shownInPart->text();
}

bool PinnedTextView::isRevealOnly() const
{
    return m_session &&
           PinnedStickerTransparentRevealPolicy::hidesContent(m_session->opacity(),
                                                              m_session->isCommandRevealingTransparentSticker());
}

void PinnedTextView::sessionChanged()
{
    if (!m_session)
        return;
    const bool editing = m_session->isEditingText();
    const bool typing = editing && m_text->hasFocus();
    const bool wasEditing = m_wasEditing;
    m_text->setReadOnly(!editing);
    m_text->setTextInteractionFlags(editing ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    m_text->viewport()->setCursor(editing ? Qt::IBeamCursor : Qt::ArrowCursor);
    // What the person is typing is never overwritten by the session's text.
    if (!typing) {
        const QString content = m_session->textContent();
        const qsizetype shown = PinnedTextShownPart::length(content);
        const QStringView start = QStringView(content).left(shown);
        if (m_text->toPlainText() != start) {
            m_pushingText = true;
            m_text->setPlainText(start.toString());
            m_pushingText = false;
        }
        m_shownFrom = content;
        m_shownLength = shown;
    }
    // Undo only while editing, and only of this editing's typing.
    if (editing != m_text->isUndoRedoEnabled())
        m_text->setUndoRedoEnabled(editing);
    QFont font =
        m_session->isCodeText() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    // Points of the model are device-independent pixels here; the zoom scales the
    // text with the card.
    font.setPixelSize(std::max(1, int(std::round(m_session->textFontSize() * m_session->scale()))));
    if (m_text->font() != font)
        m_text->setFont(font);
    if (!editing) {
        if (m_text->hasFocus())
            m_text->clearFocus();
        QTextCursor cursor = m_text->textCursor();
        if (cursor.hasSelection() || cursor.position() != 0) {
            cursor.setPosition(0);
            m_text->setTextCursor(cursor);
        }
    } else if (!wasEditing) {
        // Editing starts with the insertion point after the last character.
        m_text->moveCursor(QTextCursor::End);
    }
    if (editing && !m_text->hasFocus() && !m_focusRequested) {
        // After the current pass, when the text is in its window.
        m_focusRequested = true;
        const QPointer<PinnedTextView> self(this);
        m_scheduler.after(0, [self] {
            if (!self)
                return;
            self->m_focusRequested = false;
            if (!self->m_session || !self->m_session->isEditingText() || !self->window())
                return;
            self->window()->activateWindow();
            self->m_text->setFocus(Qt::OtherFocusReason);
        });
    }
    m_wasEditing = editing;
    // A revealed transparent sticker shows only its outline; the text stays and
    // still takes clicks.
    m_textOpacity->setOpacity(0.0);
    m_textOpacity->setEnabled(isRevealOnly());
    // The foot line says what the card does not show: the rest of a text it
    // shows the start of, and the rest of one that was cut when pinned.
    m_showsPart = m_shownLength < m_shownFrom.size();
    QStringList notes;
    if (const std::optional<qint64> cut = m_session->textCutAtBytes())
        notes.append(L(QStringLiteral("sticker.text.pinnedInPart"), qint64(*cut / 1024)));
    if (m_showsPart)
        notes.append(L(QStringLiteral("sticker.text.shownInPart")));
    const QString note = notes.join(u' ');
    const bool showsNote = !note.isEmpty() && !isRevealOnly();
    if (note != m_shownInPart->text() || showsNote != !m_shownInPart->isHidden()) {
        m_shownInPart->setText(note);
        m_shownInPart->setVisible(showsNote);
        layoutChildren();
    }
    updateHighlight();
    update();
}

QColor PinnedTextView::labelColour() const
{
    return m_text->palette().color(QPalette::Text);
}

void PinnedTextView::updateHighlight()
{
    if (!m_session || !m_colouring)
        return;
    m_colouring->setLabelColour(labelColour());
    QPalette notice = m_shownInPart->palette();
    notice.setColor(QPalette::WindowText, withAlpha(labelColour(), 0.6));
    m_shownInPart->setPalette(notice);
    const bool isDark = palette().color(QPalette::Window).lightness() < 128;
    m_colouring->updateHighlight(m_session->isCodeText(), isDark, m_session->isEditingText());
}

void PinnedTextView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A switch of appearance recolours with the other palette.
    if (event->type() == QEvent::PaletteChange)
        updateHighlight();
}

void PinnedTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void PinnedTextView::layoutChildren()
{
    const int padding = int(PinnedTextLayoutMetrics::outerPadding);
    m_text->setGeometry(rect().adjusted(padding, padding, -padding, -padding));
    const int h = int(PinnedTextLayoutMetrics::textHorizontalInset);
    const int v = int(PinnedTextLayoutMetrics::textVerticalInset);
    int below = 0;
    if (!m_shownInPart->isHidden()) {
        // At most half the card, so that some of the text stays in sight.
        const int width = std::max(1, m_text->width() - 2 * h);
        below = std::min(m_shownInPart->heightForWidth(width), std::max(0, m_text->height() / 2 - v));
        m_shownInPart->setGeometry(h, m_text->height() - v - below, width, below);
        below += v / 2;
    }
    static_cast<PinnedTextContentTextView*>(m_text)->setInsets(h, v, below);
}

void PinnedTextView::paintEvent(QPaintEvent*)
{
    if (!m_session)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, PinnedImageAppearance::cornerRadius, PinnedImageAppearance::cornerRadius);
    const QColor accent = palette().color(QPalette::Highlight);
    const bool editing = m_session->isEditingText();
    if (!isRevealOnly()) {
        painter.fillPath(shape, CardMaterial::background(palette()));
        painter.fillPath(shape, withAlpha(accent, PinnedTextEditingAppearance::tintOpacity(editing)));
        painter.setPen(QPen(editing ? withAlpha(accent, 0.9) : QColor(0, 0, 0, 31),
                            PinnedTextEditingAppearance::borderWidth(editing)));
        painter.drawPath(shape);
    } else {
        painter.setPen(QPen(withAlpha(accent, PinnedStickerTransparentRevealAppearance::borderOpacity),
                            PinnedStickerTransparentRevealAppearance::borderWidth));
        painter.drawPath(shape);
    }
}

void PinnedTextView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(true);
}

void PinnedTextView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(false);
}

std::optional<PinnedImageResizeEdge> PinnedTextView::resizeEdgeAt(QPointF textPoint) const
{
    return PinnedTextScrollResizeHitTester::edge(QRectF(m_text->rect()), textPoint, true);
}

void PinnedTextView::setResizeCursor(std::optional<PinnedImageResizeEdge> edge, QWidget* over)
{
    if (!edge) {
        over->unsetCursor();
        if (over == m_text->viewport())
            over->setCursor(m_session && m_session->isEditingText() ? Qt::IBeamCursor : Qt::ArrowCursor);
        return;
    }
    over->setCursor(resizeCursor(*edge));
}

bool PinnedTextView::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool ours =
        widget && (widget == m_text || widget == m_text->viewport() || widget == m_text->verticalScrollBar());
    if (!ours || !m_session)
        return QWidget::eventFilter(watched, event);
    const bool editing = m_session->isEditingText();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (widget == m_text && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_session->finishTextEditing();
            return true;
        }
        break;
    case QEvent::FocusOut:
        if (widget == m_text && editing && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_session->finishTextEditing();
        break;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_pointer.cancel();
        // Never a word selection, in either mode.
        if (!editing)
            m_session->beginTextEditing();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, quint32(mouse->timestamp()));
        if (mouse->button() == Qt::RightButton) {
            if (m_callbacks.onRightClick)
                m_callbacks.onRightClick(mouse->globalPosition().toPoint());
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            break;
        const QPointF textPoint = widget->mapTo(m_text, mouse->position().toPoint());
        const QPointF screen = Platform::ScreenGeometry::fromQt(mouse->globalPosition());
        if (const auto edge = resizeEdgeAt(textPoint)) {
            m_pointer.press(screen, m_session->frame(), edge);
            return true;
        }
        if (!editing) {
            // Read-only text is a handle: no caret, no selection.
            m_pointer.press(screen, m_session->frame());
            widget->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_callbacks.onPointerMoved)
            m_callbacks.onPointerMoved();
        if (m_pointer.isPressed()) {
            m_pointer.drag(Platform::ScreenGeometry::fromQt(mouse->globalPosition()));
            return true;
        }
        setResizeCursor(resizeEdgeAt(widget->mapTo(m_text, mouse->position().toPoint())), widget);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_pointer.isPressed()) {
            m_pointer.release();
            setResizeCursor(resizeEdgeAt(widget->mapTo(m_text, static_cast<QMouseEvent*>(event)->position().toPoint())),
                            widget);
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace NebrikShared
