#include "NebrikShared/Capture/PinnedContent/Text/UI/PinnedTextView.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Text/PinnedCodeColouring.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace NebrikShared {

namespace {

// The read-only text of the card, inset from its edges.
class PinnedTextContentTextView final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    void setInsets(int horizontal, int vertical) { setViewportMargins(horizontal, vertical, horizontal, vertical); }
};

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

}  // namespace

PinnedTextView::PinnedTextView(PinnedImageSessionController& session, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_session(&session), m_callbacks(std::move(callbacks))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setToolTip(L("sticker.hint.text1") + L("sticker.hint.text2") + L("sticker.hint.textEdit"));

    m_text = new PinnedTextContentTextView(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    m_text->document()->setDocumentMargin(0);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    m_text->viewport()->setMouseTracking(true);
    m_text->viewport()->installEventFilter(this);
    m_textOpacity = new QGraphicsOpacityEffect(m_text);
    m_textOpacity->setEnabled(false);
    m_text->setGraphicsEffect(m_textOpacity);
    m_colouring = new PinnedCodeColouring(m_text->document(), labelColour(), this);

    connect(&session, &PinnedImageSessionController::changed, this, &PinnedTextView::sessionChanged);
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
    if (m_text->toPlainText() != m_session->textContent())
        m_text->setPlainText(m_session->textContent());
    QFont font =
        m_session->isCodeText() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    // Points of the model are device-independent pixels here; the zoom scales the
    // text with the card.
    font.setPixelSize(std::max(1, int(std::round(m_session->textFontSize() * m_session->scale()))));
    if (m_text->font() != font)
        m_text->setFont(font);
    // A revealed transparent sticker shows only its outline; the text stays and
    // still takes clicks.
    m_textOpacity->setOpacity(0.0);
    m_textOpacity->setEnabled(isRevealOnly());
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
    const int padding = int(PinnedTextLayoutMetrics::outerPadding);
    m_text->setGeometry(rect().adjusted(padding, padding, -padding, -padding));
    const int h = int(PinnedTextLayoutMetrics::textHorizontalInset);
    const int v = int(PinnedTextLayoutMetrics::textVerticalInset);
    static_cast<PinnedTextContentTextView*>(m_text)->setInsets(h, v);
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
        // No blur behind windows here: the card is the window colour, slightly
        // translucent.
        painter.fillPath(shape, withAlpha(palette().color(QPalette::Window), 0.94));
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

bool PinnedTextView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_text->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        PinnedImagePanel::allowUserInitiatedKeyIfNeeded(this, quint32(mouse->timestamp()));
        if (mouse->button() == Qt::RightButton) {
            if (m_callbacks.onRightClick)
                m_callbacks.onRightClick(mouse->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_callbacks.onPointerMoved)
            m_callbacks.onPointerMoved();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace NebrikShared
