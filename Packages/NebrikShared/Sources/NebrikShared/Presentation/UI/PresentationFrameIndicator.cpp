#include "NebrikShared/Presentation/UI/PresentationFrameIndicator.h"

#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QVariantAnimation>

namespace NebrikShared {

PresentationFrameIndicator::PresentationFrameIndicator(const QRectF& screenFrame, Platform::WindowStack& stack)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("presentation frame"));
    m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture,
                                        Platform::WindowLevel::presentationChrome, stack);
    m_floating->setInputRegion(Platform::InputRegion::none());
    m_floating->setOpacity(0);
    setGeometry(Platform::ScreenGeometry::toQt(screenFrame).toRect());
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(int(fadeSeconds * 1000));
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_floating->setOpacity(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        if (!m_wanted && m_floating->opacity() <= 0)
            m_floating->hide();
    });
}

PresentationFrameIndicator::~PresentationFrameIndicator() = default;

double PresentationFrameIndicator::opacity() const
{
    return m_floating->opacity();
}

void PresentationFrameIndicator::setFrameVisible(bool visible)
{
    m_wanted = visible;
    if (visible && !m_floating->window()->isVisible())
        m_floating->show();
    fadeTo(visible ? 1.0 : 0.0);
}

void PresentationFrameIndicator::fadeTo(double target)
{
    m_fade->stop();
    m_fade->setStartValue(m_floating->opacity());
    m_fade->setEndValue(target);
    m_fade->start();
}

void PresentationFrameIndicator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect whole = rect();
    setMask(QRegion(whole) - QRegion(whole.adjusted(bandWidth, bandWidth, -bandWidth, -bandWidth)));
}

void PresentationFrameIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool composited = Platform::X11Compositor::isRunning();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Without a compositor nothing blends with the desktop: the glow lies on a
    // light band of its own.
    painter.fillRect(bounds, composited ? QColor(Qt::transparent) : QColor(250, 250, 250));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
    const auto stroke = [&](double inset, double width, double alpha) {
        QColor colour = accent;
        colour.setAlphaF(float(alpha));
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(inset, inset, -inset, -inset));
    };
    for (int i = 0; i < 6; ++i)
        stroke(4 + 2 * i, 2, 0.22 * (6 - i) / 6);
    stroke(1.5, 3, 0.9);
}

}  // namespace NebrikShared
