#include "NebrikShared/Capture/Translation/Settings/UI/TranslationSettingsMarks.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

SymbolMark::SymbolMark(QString symbol, std::function<QColor(const QWidget&)> color, double size, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_color(std::move(color)), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolMark::setSymbol(const QString& symbol, std::function<QColor(const QWidget&)> color)
{
    m_symbol = symbol;
    m_color = std::move(color);
    update();
}

QSize SymbolMark::sizeHint() const
{
    const int side = int(std::ceil(m_size)) + 4;
    return {side, side};
}

void SymbolMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double side = std::min({m_size, area.width(), area.height()});
    const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    SymbolImage::paint(painter, m_symbol, square, m_color(*this));
}

SmallSpinner::SmallSpinner(Platform::Scheduler& scheduler, QWidget* parent) : QWidget(parent), m_scheduler(scheduler)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SmallSpinner::~SmallSpinner()
{
    m_next.cancel();
}

void SmallSpinner::showEvent(QShowEvent*)
{
    m_next.cancel();
    tick();
}

void SmallSpinner::hideEvent(QHideEvent*)
{
    m_next.cancel();
}

void SmallSpinner::tick()
{
    m_angle = std::fmod(m_angle + 12, 360);
    update();
    m_next = m_scheduler.after(1.0 / 30, [this] { tick(); });
}

void SmallSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height()) - 4;
    const QRectF ring(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
    painter.setPen(QPen(TranslationSettingsColors::tertiary(*this), 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(TranslationSettingsColors::secondary(*this), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, int(-m_angle * 16), 90 * 16);
}

ToneLabel::ToneLabel(std::function<QColor(const QWidget&)> color, QWidget* parent)
    : QLabel(parent), m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void ToneLabel::setTone(std::function<QColor(const QWidget&)> color)
{
    m_color = std::move(color);
    update();
}

void ToneLabel::paintEvent(QPaintEvent* event)
{
    const QColor color = m_color(*this);
    if (palette().color(QPalette::WindowText) != color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        setPalette(p);
    }
    QLabel::paintEvent(event);
}

DefaultBadge::DefaultBadge(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(L(QStringLiteral("translate.provider.default")));
}

QSize DefaultBadge::sizeHint() const
{
    const QFontMetricsF metrics(settingsFont(9, QFont::DemiBold));
    return {int(std::ceil(metrics.horizontalAdvance(L(QStringLiteral("translate.provider.default"))) + 10)),
            int(std::ceil(metrics.height() + 2))};
}

void DefaultBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PanelTheme theme = panelTheme(this);
    QColor fill = theme.accent();
    fill.setAlphaF(0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setFont(settingsFont(9, QFont::DemiBold));
    painter.setPen(theme.vividAccent());
    painter.drawText(box, Qt::AlignCenter, L(QStringLiteral("translate.provider.default")));
}

namespace TranslationSettingsColors {

QColor green(const QWidget& widget)
{
    return panelTheme(&widget).isDark ? QColor(0x30, 0xd1, 0x58) : QColor(0x28, 0xa7, 0x45);
}

QColor red(const QWidget& widget)
{
    return panelTheme(&widget).isDark ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x2c, 0x20);
}

QColor orange(const QWidget& widget)
{
    return panelTheme(&widget).isDark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xe0, 0x7b, 0x00);
}

QColor secondary(const QWidget& widget)
{
    return panelTheme(&widget).fgSecondary();
}

QColor tertiary(const QWidget& widget)
{
    return panelTheme(&widget).fgTertiary();
}

}  // namespace TranslationSettingsColors

}  // namespace NebrikShared
