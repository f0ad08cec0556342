#include "NebrikShared/Capture/Annotation/UI/BarValueSlider.h"

#include "NebrikShared/Capture/Annotation/UI/BarTextColor.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

// Positions of the integer slider across the range: a hundredth of a unit on
// wide ranges, a thousandth on narrow ones, so that whole values are reachable.
int stepsFor(double minimum, double maximum)
{
    const double span = maximum - minimum;
    if (!std::isfinite(span) || span <= 0)
        return 1;
    const double hundredths = std::round(span * 100);
    return int(std::min(hundredths >= 1000 ? hundredths : std::round(span * 1000), 1e6));
}

class SymbolView final : public QWidget {
public:
    explicit SymbolView(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }
    QString symbol;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor color = palette().color(QPalette::WindowText);
        color.setAlphaF(0.6f);
        SymbolImage::paint(painter, symbol, QRectF(1.5, 1.5, 11, 11), color);
    }
};

}  // namespace

BarValueSlider::BarValueSlider(Binding binding, double minimum, double maximum, double defaultValue, int sliderWidth,
                               int readoutWidth, QWidget* parent)
    : QWidget(parent), m_binding(std::move(binding)), m_minimum(minimum), m_maximum(maximum), m_default(defaultValue)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    auto* symbol = new SymbolView(this);
    symbol->hide();
    m_symbol = symbol;
    layout->addWidget(symbol);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, stepsFor(minimum, maximum));
    m_slider->setFixedWidth(sliderWidth);
    m_slider->setFocusPolicy(Qt::NoFocus);
    // The slider takes its own drags: they never move the toolbar.
    m_slider->setProperty("stikto.ownsDrag", true);
    layout->addWidget(m_slider);
    m_readout = new QLabel(this);
    QFont font = m_readout->font();
    font.setPointSizeF(10);
    font.setWeight(QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    m_readout->setFont(font);
    m_readout->setFixedWidth(readoutWidth);
    m_readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BarTextColor::follow(*m_readout, 0.6);
    m_readout->installEventFilter(this);
    layout->addWidget(m_readout);

    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        if (m_binding.onBegin)
            m_binding.onBegin();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_binding.onEnd)
            m_binding.onEnd();
        refresh();
    });
    connect(m_slider, &QSlider::valueChanged, this, &BarValueSlider::sliderMoved);
    refresh();
}

void BarValueSlider::setSymbol(const QString& symbol)
{
    auto* view = static_cast<SymbolView*>(m_symbol);
    if (view->symbol != symbol) {
        view->symbol = symbol;
        view->update();
    }
    view->setVisible(!symbol.isEmpty());
}

void BarValueSlider::setRange(double minimum, double maximum, double defaultValue)
{
    if (minimum != m_minimum || maximum != m_maximum) {
        m_minimum = minimum;
        m_maximum = maximum;
        m_updating = true;
        m_slider->setRange(0, stepsFor(minimum, maximum));
        m_updating = false;
    }
    m_default = defaultValue;
    refresh();
}

int BarValueSlider::positionFor(double value) const
{
    if (!std::isfinite(value) || m_maximum <= m_minimum)
        return 0;
    const double t = (value - m_minimum) / (m_maximum - m_minimum);
    return int(std::lround(std::clamp(t, 0.0, 1.0) * m_slider->maximum()));
}

double BarValueSlider::valueAt(int position) const
{
    return m_minimum + (m_maximum - m_minimum) * double(position) / std::max(1, m_slider->maximum());
}

void BarValueSlider::refresh()
{
    const double value = m_binding.read ? m_binding.read() : m_minimum;
    const QString text = m_binding.readout ? m_binding.readout(value) : QString();
    if (m_readout->text() != text)
        m_readout->setText(text);
    if (m_slider->isSliderDown())
        return;
    m_updating = true;
    m_slider->setValue(positionFor(value));
    m_updating = false;
}

void BarValueSlider::sliderMoved(int position)
{
    if (m_updating)
        return;
    if (m_binding.write)
        m_binding.write(valueAt(position));
    const double value = m_binding.read ? m_binding.read() : valueAt(position);
    if (m_binding.readout)
        m_readout->setText(m_binding.readout(value));
}

QString BarValueSlider::readoutText() const
{
    return m_readout->text();
}

bool BarValueSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_readout && event->type() == QEvent::MouseButtonDblClick) {
        if (m_binding.onBegin)
            m_binding.onBegin();
        if (m_binding.write)
            m_binding.write(m_default);
        if (m_binding.onEnd)
            m_binding.onEnd();
        refresh();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace NebrikShared
