#include "NebrikShared/Capture/Annotation/UI/GlyphControl.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

namespace NebrikShared {

namespace {

constexpr double cornerRadius = 6;
constexpr double symbolSide = 15;

}  // namespace

GlyphControl::GlyphControl(Platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_interaction(scheduler, GlyphControlInteraction::Host{
                                   .showTooltip =
                                       [this](bool preferCurrentValue) {
                                           if (!onShowTooltip)
                                               return;
                                           std::optional<QRect> anchor;
                                           if (window() && window()->windowHandle())
                                               anchor = QRect(mapToGlobal(QPoint(0, 0)), size());
                                           onShowTooltip(m_interaction.tooltipText(preferCurrentValue), anchor);
                                       },
                                   .hideTooltip =
                                       [this] {
                                           if (onHideTooltip)
                                               onHideTooltip();
                                       },
                                   .setResizeCursor =
                                       [this](bool resize) { setCursor(resize ? Qt::SizeHorCursor : Qt::ArrowCursor); },
                                   .redraw = [this] { update(); },
                                   .takeKeyboard = [this] { takeKeyboard(); },
                                   .returnKeyboard = [this] { returnKeyboard(); },
                               })
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

GlyphControl::~GlyphControl() = default;

void GlyphControl::apply(const AdjustableGlyphButton& description)
{
    m_interaction.apply(description);
    setAccessibleName(description.caption);
}

QSize GlyphControl::sizeHint() const
{
    return {naturalSide, naturalSide};
}

void GlyphControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AdjustableGlyphButton& button = m_interaction.description();
    QColor fill;
    if (button.isActive) {
        fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(0.25f);
    } else if (m_interaction.hovering()) {
        fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.12f);
    }
    if (fill.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(path, fill);
    }
    const QRectF glyph(QPointF(0.5 * (width() - symbolSide), 0.5 * (height() - symbolSide)),
                       QSizeF(symbolSide, symbolSide));
    SymbolImage::paint(painter, button.symbol, glyph, palette().color(QPalette::WindowText));
}

// --- Hover and the keyboard ---

void GlyphControl::enterEvent(QEnterEvent*)
{
    m_interaction.entered();
}

void GlyphControl::leaveEvent(QEvent*)
{
    m_interaction.left();
}

void GlyphControl::takeKeyboard()
{
    QWidget* top = window();
    if (!top || !top->isActiveWindow())
        return;
    if (QWindow* handle = top->windowHandle(); handle && handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    QWidget* focused = top->focusWidget();
    if (focused == this)
        return;
    // A widget taking text keeps the keyboard.
    if (focused && focused->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    m_priorFocus = focused;
    m_tookFocus = true;
    setFocus(Qt::OtherFocusReason);
}

void GlyphControl::returnKeyboard()
{
    if (!m_tookFocus)
        return;
    m_tookFocus = false;
    if (hasFocus()) {
        if (m_priorFocus)
            m_priorFocus->setFocus(Qt::OtherFocusReason);
        else if (QWidget* top = window())
            top->setFocus(Qt::OtherFocusReason);
    }
    m_priorFocus = nullptr;
}

// --- Pointer ---

void GlyphControl::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QStyleHints* hints = QGuiApplication::styleHints();
    m_interaction.pressed(event->position(), event->timestamp(),
                          {quint64(std::max(hints->mouseDoubleClickInterval(), 0)), hints->mouseDoubleClickDistance()});
    event->accept();
}

void GlyphControl::mousePressEvent(QMouseEvent* event)
{
    press(event);
}

void GlyphControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's double-click event stands in for the second press.
    press(event);
}

void GlyphControl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        m_interaction.dragged(event->position(), QSizeF(size()), event->modifiers());
    else
        m_interaction.moved();
}

void GlyphControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_interaction.released();
}

// --- Wheel and keys ---

void GlyphControl::wheelEvent(QWheelEvent* event)
{
    const QPoint pixels = event->pixelDelta();
    const bool precise = !pixels.isNull();
    const QPointF delta = precise ? QPointF(pixels) : QPointF(event->angleDelta()) / 120.0;
    m_interaction.wheel(delta.y() != 0 ? delta.y() : delta.x(), precise, event->modifiers());
    event->accept();
}

void GlyphControl::keyPressEvent(QKeyEvent* event)
{
    if (m_interaction.keyPressed(event->key(), event->modifiers()))
        event->accept();
    else
        event->ignore();
}

}  // namespace NebrikShared
