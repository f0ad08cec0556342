#include "NebrikShared/Capture/Translation/Card/UI/CardWidgets.h"

#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Appearance/SystemColorScheme.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

namespace NebrikShared {

void themeScrollBars(QAbstractScrollArea& area, const PanelTheme& theme)
{
    using Platform::SystemColorScheme::Scheme;
    const QPalette colors = Platform::SystemColorScheme::palette(theme.isDark ? Scheme::dark : Scheme::light);
    for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()})
        if (bar->palette() != colors)
            bar->setPalette(colors);
}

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

// MARK: Symbol and status badge

CardSymbol::CardSymbol(const QString& symbol, QSize size, QWidget* parent) : QWidget(parent), m_symbol(symbol)
{
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardSymbol::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void CardSymbol::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CardSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    SymbolImage::paint(painter, m_symbol, QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_color);
}

CardStatusBadge::CardStatusBadge(Platform::Scheduler* scheduler, QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_symbol = new CardSymbol(QString(), QSize(11, 11), this);
    m_symbol->move(1, 1);
    m_symbol->hide();
    if (scheduler) {
        // A small spinner, about six tenths of the badge.
        m_spinner = new ProgressSpinner(*scheduler, Qt::gray, this);
        m_spinner->setFixedSize(9, 9);
        m_spinner->move(2, 2);
        m_spinner->hide();
    }
}

void CardStatusBadge::become(Kind kind, const QColor& color)
{
    m_kind = kind;
    m_color = color;
    m_symbol->setVisible(kind == Kind::symbol);
    m_symbol->setColor(color);
    if (m_spinner) {
        m_spinner->setVisible(kind == Kind::spinner);
        m_spinner->setColor(color);
    }
    update();
}

void CardStatusBadge::showNothing()
{
    become(Kind::none, QColor());
}

void CardStatusBadge::showSpinner(const QColor& color)
{
    become(Kind::spinner, color);
}

void CardStatusBadge::showDot(const QColor& color)
{
    become(Kind::dot, color);
}

void CardStatusBadge::showSymbol(const QString& symbol, const QColor& color)
{
    m_symbol->setSymbol(symbol);
    become(Kind::symbol, color);
}

void CardStatusBadge::paintEvent(QPaintEvent*)
{
    if (m_kind != Kind::dot)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(width() / 2.0 - 2, height() / 2.0 - 2, 4, 4));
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
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(0);
    setGraphicsEffect(m_fade);
    m_fading = new QPropertyAnimation(m_fade, "opacity", this);
    m_fading->setDuration(fadeMilliseconds);
    m_fading->setEasingCurve(QEasingCurve::OutCubic);
}

double CardActionRow::opacity() const
{
    return m_fade->opacity();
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
    m_pin->setVisible(hasText);
    m_copy->setVisible(hasText);
    const double target = hovered ? 1 : 0;
    if (target == m_target)
        return;
    m_target = target;
    m_fading->stop();
    m_fading->setStartValue(m_fade->opacity());
    m_fading->setEndValue(target);
    m_fading->start();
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
    // The text sits 4 points in from the sides and 6 from the top and bottom:
    // the document's margin, and 2 more above and below the viewport.
    document()->setDocumentMargin(4);
    setViewportMargins(0, extraVerticalInset, 0, extraVerticalInset);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        updateGeometry();
        if (!m_quiet)
            Q_EMIT edited(toPlainText());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &CardTextEditor::reportHeight);
}

void CardTextEditor::reportHeight()
{
    // Measuring lays blocks out, which reports a size change of its own.
    if (m_measuring || width() < 60)
        return;
    m_measuring = true;
    const int height = contentHeight();
    m_measuring = false;
    if (height == m_reported)
        return;
    m_reported = height;
    updateGeometry();
    Q_EMIT neededHeightChanged(height);
}

void CardTextEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    reportHeight();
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
    reportHeight();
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
    themeScrollBars(*this, theme);
}

int CardTextEditor::contentHeight() const
{
    // Every block laid out at the current width: the editor lays out lazily,
    // only what it paints, and a capped editor would never see its hidden lines.
    auto* layout = document()->documentLayout();
    double text = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        text += layout->blockBoundingRect(block).height();
    // The bounding rectangles hold the bottom margin; the top one and the
    // vertical inset come on top.
    return int(std::ceil(text + document()->documentMargin() + 2 * extraVerticalInset + 2 * frameWidth() + 6));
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
