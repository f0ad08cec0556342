#include "StiktoApp/MainWindow/UI/HighlightRingWindow.h"

#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace StiktoApp {

namespace {
constexpr double inset = 2;
constexpr double cornerRadius = 12;
constexpr double lineWidth = 4;
}  // namespace

HighlightRingWindow::HighlightRingWindow(Platform::WindowStack& stack)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Stikto locate ring"));
    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::overlay, Platform::WindowLevel::overlay, stack);
}

HighlightRingWindow::~HighlightRingWindow() = default;

void HighlightRingWindow::setFrame(const QRectF& frame)
{
    const QRect qtFrame = Platform::ScreenGeometry::toQt(frame).toAlignedRect();
    if (geometry() != qtFrame)
        setGeometry(qtFrame);
    update();
}

void HighlightRingWindow::setAlpha(double alpha)
{
    m_floating->setOpacity(alpha);
}

void HighlightRingWindow::orderFront()
{
    m_floating->show();
    m_floating->raise();
}

void HighlightRingWindow::orderOut()
{
    m_floating->hide();
}

void HighlightRingWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The stroke is centred on the path 2 points inside the edge, so it covers
    // the band from 4 to 8 points outside the sticker.
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(ring, cornerRadius, cornerRadius);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace StiktoApp
