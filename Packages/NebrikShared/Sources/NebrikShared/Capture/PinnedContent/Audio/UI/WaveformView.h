#pragma once
// Levels drawn as a row of rounded bars, symmetric about the middle line,
// resampled to the width the view has: a bar is barWidth wide and
// max(2, height × √level) high, so quiet passages still show and silence is a
// thin line. It shows no playback position.
#include <QColor>
#include <QList>
#include <QWidget>

namespace NebrikShared {

class WaveformView final : public QWidget {
    Q_OBJECT
public:
    explicit WaveformView(QWidget* parent = nullptr);

    void setSamples(const QList<float>& samples);
    const QList<float>& samples() const { return m_samples; }
    // The accent colour when invalid.
    void setColor(const QColor& color);
    void setBarMetrics(double barWidth, double spacing);

    // The levels drawn in `width`: unchanged when they fit, else as many bars as
    // fit, each the largest level of its share of the input.
    static QList<float> resample(const QList<float>& samples, double width, double barWidth, double spacing);
    // The height of one bar of this level in a view this tall.
    static double barHeight(float level, double height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<float> m_samples;
    QColor m_color;
    double m_barWidth = 2;
    double m_spacing = 1;
};

}  // namespace NebrikShared
