#include "NebrikShared/Capture/Translation/Card/UI/CardWidgets.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>

namespace NebrikShared {

CardSymbolButton::CardSymbolButton(const QString& symbol, QWidget* parent) : QAbstractButton(parent), m_symbol(symbol)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

void CardSymbolButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void CardSymbolButton::setTint(std::optional<QColor> tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void CardSymbolButton::setColors(QColor normal, QColor hovered, QColor hoverFill)
{
    m_normal = normal;
    m_hoveredColor = hovered;
    m_hoverFill = hoverFill;
    update();
}

void CardSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_hoverFill);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
    const QColor color = m_tint.value_or(m_hovered ? m_hoveredColor : m_normal);
    const double side = std::min(width(), height()) * 0.6;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    painter.translate(box.center());
    painter.rotate(m_rotation);
    painter.translate(-box.center());
    SymbolImage::paint(painter, m_symbol, box, color);
}

void CardSymbolButton::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void CardSymbolButton::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

// MARK: Panel

void CardPanel::setPanelColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CardPanel::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    hoverChanged();
}

void CardPanel::leaveEvent(QEvent*)
{
    m_hovered = false;
    hoverChanged();
}

void CardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

// MARK: Action row

CardActionRow::CardActionRow(const QString& pinTooltip, const QString& copyTooltip, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(26);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(2);
    row->addStretch(1);
    m_pin = new CardSymbolButton(QStringLiteral("pin"), this);
    m_pin->setRotation(45);
    m_pin->setToolTip(pinTooltip);
    m_copy = new CardSymbolButton(QStringLiteral("doc.on.doc"), this);
    m_copy->setToolTip(copyTooltip);
    for (CardSymbolButton* button : {m_pin, m_copy}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        row->addWidget(button);
    }
}

void CardActionRow::refresh(bool copied, const PanelTheme& theme)
{
    m_copy->setSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_copy->setTint(copied ? std::optional<QColor>(QColor(0x34, 0xc7, 0x59)) : std::nullopt);
    for (CardSymbolButton* button : {m_pin, m_copy})
        button->setColors(theme.fgSecondary(), theme.accent(), theme.accentSoft());
}

void CardActionRow::setShown(bool hasText, bool hovered)
{
    m_pin->setVisible(hasText && hovered);
    m_copy->setVisible(hasText && hovered);
}

// MARK: Editor

CardTextEditor::CardTextEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    document()->setDocumentMargin(4);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        updateGeometry();
        if (!m_quiet)
            Q_EMIT edited(toPlainText());
    });
}

void CardTextEditor::setTextQuietly(const QString& text)
{
    if (text == toPlainText())
        return;
    m_quiet = true;
    setPlainText(text);
    m_quiet = false;
}

void CardTextEditor::setFontSize(double points)
{
    QFont f = font();
    if (f.pointSizeF() == points)
        return;
    f.setPointSizeF(points);
    setFont(f);
    updateGeometry();
}

void CardTextEditor::show(const QString& text, double fontSize, const QString& placeholder, const PanelTheme& theme)
{
    setTextQuietly(text);
    setFontSize(fontSize);
    setPlaceholderText(placeholder);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, theme.fgPrimary());
    colors.setColor(QPalette::PlaceholderText, theme.fgTertiary());
    setPalette(colors);
}

int CardTextEditor::contentHeight() const
{
    const double lines = document()->documentLayout()->documentSize().height();
    const double lineHeight = fontMetrics().lineSpacing();
    return int(std::ceil(lines * lineHeight + 2 * document()->documentMargin() + 2 * frameWidth() + 6));
}

QSize CardTextEditor::sizeHint() const
{
    return {200, std::max(38, contentHeight())};
}

QSize CardTextEditor::minimumSizeHint() const
{
    return {60, 38};
}

void CardTextEditor::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers().testFlag(Qt::ShiftModifier)) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    if (isReturn && onSubmit) {
        onSubmit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// MARK: Grip

CardResizeGrip::CardResizeGrip(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeFDiagCursor);
    setFixedSize(sizeHint());
}

void CardResizeGrip::mousePressEvent(QMouseEvent* event)
{
    m_press = event->globalPosition();
    if (onPress)
        onPress();
}

void CardResizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_press || !onDrag)
        return;
    const QPointF travel = event->globalPosition() - *m_press;
    onDrag(QSizeF(travel.x(), -travel.y()));
}

void CardResizeGrip::mouseReleaseEvent(QMouseEvent*)
{
    if (m_press && onRelease)
        onRelease();
    m_press.reset();
}

void CardResizeGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor stroke = palette().color(QPalette::WindowText);
    stroke.setAlphaF(0.55 * 0.6);
    painter.setPen(QPen(stroke, 1));
    const double r = width(), b = height();
    for (double d : {3.0, 7.0, 11.0})
        painter.drawLine(QPointF(r - d, b - 2), QPointF(r - 2, b - d));
}

}  // namespace NebrikShared
