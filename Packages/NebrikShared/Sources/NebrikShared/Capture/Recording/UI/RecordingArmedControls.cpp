// The small controls of the bar that sets up a recording: the red Start
// button, a glyph toggle and a glyph with a value that opens a menu of values.
// Each shows its caption in the toolbars' shared tooltip while the pointer is
// over it; they share their painting helpers here. Main thread only.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Capture/Recording/UI/CompactToggle.h"
#include "NebrikShared/Capture/Recording/UI/IconValuePicker.h"
#include "NebrikShared/Capture/Recording/UI/StartRecordingButton.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace NebrikShared {

namespace {

QColor secondary(const QWidget& widget)
{
    QColor color = widget.palette().color(QPalette::WindowText);
    color.setAlphaF(0.6f);
    return color;
}

void hoverFill(QPainter& p, const QWidget& widget, bool hovering)
{
    if (!hovering)
        return;
    QColor fill = widget.palette().color(QPalette::WindowText);
    fill.setAlphaF(0.12f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(widget.rect()), 5, 5);
    p.fillPath(shape, fill);
}

QFont barFont(double size, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(int(size));
    font.setWeight(weight);
    return font;
}

std::function<void(QMenu&)>& menuObserver()
{
    static std::function<void(QMenu&)> observer;
    return observer;
}

}  // namespace

StartRecordingButton::StartRecordingButton(AnnotationTooltip& tooltip, int height, QWidget* parent)
    : QWidget(parent), m_tooltip(tooltip), m_height(height)
{
    setObjectName(QStringLiteral("start"));
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
    BarTooltip::attach(*this, tooltip, [] { return L(QStringLiteral("record.bar.startHelp")); });
}

QSize StartRecordingButton::sizeHint() const
{
    const QFontMetricsF metrics(barFont(12, QFont::DemiBold));
    return {int(std::ceil(12 + 12 + 5 + 12 + metrics.horizontalAdvance(L(QStringLiteral("record.bar.start"))))),
            m_height};
}

void StartRecordingButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor red(0xFF, 0x3B, 0x30);
    if (m_hovering)
        red.setAlphaF(0.85f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(shape, red);
    const QRectF glyph(12, (height() - 12) / 2.0, 12, 12);
    SymbolImage::paint(p, QStringLiteral("record.circle"), glyph, Qt::white);
    p.setPen(Qt::white);
    p.setFont(barFont(12, QFont::DemiBold));
    p.drawText(QRectF(glyph.right() + 5, 0, width() - glyph.right() - 5, height()), Qt::AlignVCenter | Qt::AlignLeft,
               L(QStringLiteral("record.bar.start")));
}

void StartRecordingButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void StartRecordingButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void StartRecordingButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The tooltip goes first: the bar may be gone once the action returns.
    m_tooltip.cancel();
    if (action)
        action();
}

CompactToggle::CompactToggle(AnnotationTooltip& tooltip, QString symbol, QString activeSymbol, QString caption,
                             QWidget* parent)
    : QWidget(parent)
    , m_symbol(std::move(symbol))
    , m_activeSymbol(std::move(activeSymbol))
    , m_caption(std::move(caption))
{
    setFixedSize(24, 24);
    BarTooltip::attach(*this, tooltip, [this] { return m_caption; });
}

void CompactToggle::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

QString CompactToggle::shownSymbol() const
{
    return m_on && !m_activeSymbol.isEmpty() ? m_activeSymbol : m_symbol;
}

void CompactToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.35);
    hoverFill(p, *this, m_hovering && isEnabled());
    const QColor color = m_on ? palette().color(QPalette::Highlight) : secondary(*this);
    SymbolImage::paint(p, shownSymbol(), QRectF(6.5, 6.5, 11, 11), color);
}

void CompactToggle::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void CompactToggle::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void CompactToggle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onToggle)
        onToggle(!m_on);
}

IconValuePicker::IconValuePicker(AnnotationTooltip& tooltip, QString symbol, QString caption, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_caption(std::move(caption))
{
    setMouseTracking(true);
    BarTooltip::attach(*this, tooltip, [this] { return m_caption; });
}

void IconValuePicker::setMenuObserver(std::function<void(QMenu&)> observer)
{
    menuObserver() = std::move(observer);
}

void IconValuePicker::setOptions(QList<qint64> options, std::function<QString(qint64)> label)
{
    m_options = std::move(options);
    m_label = std::move(label);
    setFixedSize(sizeHint());
    update();
}

void IconValuePicker::setSelection(qint64 value)
{
    if (value == m_selection)
        return;
    m_selection = value;
    setFixedSize(sizeHint());
    update();
}

QString IconValuePicker::text() const
{
    return m_label ? m_label(m_selection) : QString::number(m_selection);
}

QSize IconValuePicker::sizeHint() const
{
    const QFontMetricsF metrics(barFont(11, QFont::Medium));
    return {int(std::ceil(6 + 11 + 3 + metrics.horizontalAdvance(text()) + 6)), 24};
}

QMenu* IconValuePicker::buildMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    for (qint64 option : m_options) {
        QAction* action = menu->addAction(m_label ? m_label(option) : QString::number(option));
        action->setCheckable(true);
        action->setChecked(option == m_selection);
        action->setData(option);
    }
    return menu;
}

void IconValuePicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    hoverFill(p, *this, m_hovering);
    SymbolImage::paint(p, m_symbol, QRectF(6, 6.5, 11, 11), secondary(*this));
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(barFont(11, QFont::Medium));
    p.drawText(QRectF(6 + 11 + 3, 0, width() - 20, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               text());
}

void IconValuePicker::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QWidget::enterEvent(event);
}

void IconValuePicker::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QWidget::leaveEvent(event);
}

void IconValuePicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    QPointer<IconValuePicker> self(this);
    QMenu* menu = buildMenu(this);
    menu->setObjectName(QStringLiteral("value menu"));
    menu->setWindowTitle(QStringLiteral("value menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menuObserver())
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { menuObserver()(*menu); });
    QAction* chosen = menu->exec(mapToGlobal(QPoint(0, height())));
    if (self && chosen && self->onSelect)
        self->onSelect(chosen->data().toLongLong());
}

}  // namespace NebrikShared
