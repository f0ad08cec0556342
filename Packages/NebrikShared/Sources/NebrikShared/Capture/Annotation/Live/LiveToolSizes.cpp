#include "LiveToolSizes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace NebrikShared {

namespace {
constexpr double hintInterval = 0.05;
}  // namespace

LiveToolSizes::LiveToolSizes(Platform::Scheduler& clock, const double& fontSize, std::function<void()> redraw)
    : m_clock(clock), m_fontSize(fontSize), m_redraw(std::move(redraw))
{}

LiveToolSizes::~LiveToolSizes()
{
    m_hintTick.cancel();
}

double LiveToolSizes::baseSize(LiveAnnotationTool tool) const
{
    return measuredByFont(tool) ? m_fontSize : LiveAnnotationTools::defaultLineWidth(tool);
}

std::optional<double> LiveToolSizes::pendingSize(LiveAnnotationTool tool) const
{
    const auto found = m_pending.find(tool);
    if (found == m_pending.end())
        return std::nullopt;
    return found->second;
}

void LiveToolSizes::applyPreset(LiveAnnotationTool tool, LiveSizePreset preset)
{
    m_pending[tool] = LiveSizePresets::value(preset, baseSize(tool));
}

void LiveToolSizes::step(LiveAnnotationTool tool, double step, QPointF point)
{
    const bool font = measuredByFont(tool);
    m_pending[tool] = std::clamp(effectiveSize(tool) + step, font ? 10.0 : 1.0, font ? 160.0 : 60.0);
    showHint(point);
}

void LiveToolSizes::showHint(QPointF point)
{
    const bool ticking = m_hint.has_value();
    m_hint = Hint{point, m_clock.uptime() + hintDuration};
    m_redraw();
    if (!ticking)
        m_hintTick = m_clock.after(hintInterval, [this] { tickHint(); });
}

void LiveToolSizes::tickHint()
{
    if (!m_hint || m_clock.uptime() >= m_hint->until)
        m_hint.reset();
    else
        m_hintTick = m_clock.after(hintInterval, [this] { tickHint(); });
    m_redraw();
}

void LiveToolSizes::paintHint(QPainter& painter, LiveAnnotationTool tool, QColor ink) const
{
    if (!m_hint)
        return;
    const double remaining = m_hint->until - m_clock.uptime();
    if (remaining <= 0)
        return;
    const double value = effectiveSize(tool);
    const double alpha = hintAlpha(remaining);
    ink.setAlphaF(float(ink.alphaF() * alpha));
    const QString label = QString::number(std::llround(value));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(13);
    digits.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(digits);
    const double w = metrics.horizontalAdvance(label);
    const double h = metrics.height();
    const double dot = std::min(value, 44.0);
    const QPointF p = m_hint->at;
    // The pill sits right of the pointer and reaches down past it.
    const double pillHeight = std::max(dot + 20, 34.0);
    const QRectF pill(p.x() + 22, p.y() + 20 - pillHeight, dot + w + 30, pillHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(alpha * 0.62)));
    painter.drawRoundedRect(pill, 9, 9);
    if (measuredByFont(tool)) {
        QFont letter(QStringLiteral("Helvetica"));
        letter.setPixelSize(std::max(1, int(std::lround(dot))));
        QPainterPath glyph;
        glyph.addText(QPointF(pill.left() + 10, pill.center().y() + 0.42 * dot), letter, QStringLiteral("A"));
        painter.setBrush(ink);
        painter.drawPath(glyph);
    } else {
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(pill.left() + 10, pill.center().y() - dot / 2, dot, dot));
    }
    painter.setFont(digits);
    painter.setPen(QColor::fromRgbF(1, 1, 1, float(alpha)));
    painter.drawText(QRectF(pill.left() + 20 + dot, pill.center().y() - h / 2, w + 2, h),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    painter.restore();
}

}  // namespace NebrikShared
