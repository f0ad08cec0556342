#include "NebrikShared/Capture/PinnedContent/Audio/UI/WaveformView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

WaveformView::WaveformView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void WaveformView::setSamples(const QList<float>& samples)
{
    m_samples = samples;
    update();
}

void WaveformView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void WaveformView::setBarMetrics(double barWidth, double spacing)
{
    m_barWidth = barWidth;
    m_spacing = spacing;
    update();
}

QList<float> WaveformView::resample(const QList<float>& samples, double width, double barWidth, double spacing)
{
    const qsizetype n = samples.size();
    if (n == 0 || !(width > 0) || !(barWidth > 0))
        return {};
    const double fit = std::floor((width + spacing) / (barWidth + spacing));
    qsizetype bars = std::isfinite(fit) ? qsizetype(std::min<double>(fit, double(n) + 1)) : n;
    if (bars < 1) {
        if (n <= 1)
            return samples;
        bars = 1;
    }
    if (n <= bars)
        return samples;
    QList<float> result;
    result.reserve(bars);
    for (qsizetype i = 0; i < bars; ++i) {
        const qsizetype start = i * n / bars;
        const qsizetype end = std::min(n, std::max((i + 1) * n / bars, start + 1));
        float peak = 0;
        for (qsizetype j = start; j < end; ++j)
            peak = std::max(peak, samples[j]);
        result.append(peak);
    }
    return result;
}

double WaveformView::barHeight(float level, double height)
{
    const double clamped = level > 0 ? std::min(double(level), 1.0) : 0.0;
    return std::max(2.0, height * std::sqrt(clamped));
}

void WaveformView::paintEvent(QPaintEvent*)
{
    const QList<float> levels = resample(m_samples, width(), m_barWidth, m_spacing);
    if (levels.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.isValid() ? m_color : palette().color(QPalette::Highlight));
    const double rowWidth = levels.size() * m_barWidth + (levels.size() - 1) * m_spacing;
    double x = (width() - rowWidth) / 2;
    for (float level : levels) {
        const double h = barHeight(level, height());
        painter.drawRoundedRect(QRectF(x, (height() - h) / 2, m_barWidth, h), m_barWidth / 2, m_barWidth / 2);
        x += m_barWidth + m_spacing;
    }
}

}  // namespace NebrikShared
