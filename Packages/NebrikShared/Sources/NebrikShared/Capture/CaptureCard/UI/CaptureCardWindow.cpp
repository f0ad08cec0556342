#include "NebrikShared/Capture/CaptureCard/UI/CaptureCardWindow.h"

#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QPainterPath>
#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

namespace NebrikShared {

namespace {

QRect toQt(const QRectF& frame)
{
    return Platform::ScreenGeometry::toQt(frame).toRect();
}

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

}  // namespace

CaptureCardWindow::CaptureCardWindow(CaptureCardView::Services services, const Platform::ScreenList& screens,
                                     Platform::WindowStack& stack)
    : m_services(std::move(services))
    , m_screens(screens)
    , m_window(new QWidget)
    , m_compositor(Platform::X11Compositor::isRunning())
{
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setWindowTitle(QStringLiteral("capture card: "));
    m_window->resize(CaptureCardMetrics::size.toSize());
    m_floating = Platform::makeFloating(*m_window, Platform::FloatingWindow::Kind::capture,
                                        Platform::WindowLevel::overlay, stack);
    CaptureChromeWindow::registerWindow(*m_window);
    if (!m_compositor) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), CaptureCardMetrics::size), CaptureCardMetrics::cornerRadius,
                             CaptureCardMetrics::cornerRadius);
        m_window->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

CaptureCardWindow::~CaptureCardWindow()
{
    if (m_animation)
        m_animation->stop();
    if (m_window) {
        m_window->hide();
        // Its view may still be unwinding a drag's event loop.
        m_window->deleteLater();
    }
}

QRectF CaptureCardWindow::frame() const
{
    return m_frame;
}

void CaptureCardWindow::setFrame(const QRectF& frame)
{
    m_frame = frame;
    if (m_window)
        m_window->setGeometry(toQt(frame));
}

void CaptureCardWindow::setAlpha(double alpha)
{
    m_alpha = alpha;
    if (m_floating)
        m_floating->setOpacity(m_compositor ? alpha : (alpha > 0 ? 1 : 0));
}

void CaptureCardWindow::orderFront()
{
    if (!m_window)
        return;
    const bool wasShown = m_window->isVisible();
    m_floating->show();
    m_floating->raise();
    if (!wasShown && onFirstFrame) {
        // The first paint after mapping is what a person sees first.
        const QPointer<QWidget> window = m_window;
        QMetaObject::invokeMethod(
            m_window,
            [this, window] {
                if (window && onFirstFrame)
                    onFirstFrame(*this);
            },
            Qt::QueuedConnection);
    }
}

void CaptureCardWindow::orderOut()
{
    if (m_animation && m_animation->state() == QAbstractAnimation::Running) {
        m_animation->disconnect();
        m_animation->stop();
    }
    m_animationFrame.reset();
    m_animationAlpha.reset();
    const bool wasShown = m_window && m_window->isVisible();
    if (m_floating)
        m_floating->hide();
    if (wasShown && onOrderedOut)
        onOrderedOut();
}

void CaptureCardWindow::animate(std::optional<QRectF> frame, std::optional<double> alpha, double seconds, Timing timing,
                                std::function<void()> done)
{
    if (m_animation) {
        // What the replaced animation still had to reach is carried on (a
        // restack must not leave a card half faded in).
        if (!frame)
            frame = m_animationFrame;
        if (!alpha)
            alpha = m_animationAlpha;
        m_animation->disconnect();
        m_animation->stop();
        m_animation->deleteLater();
    }
    m_animationFrame = frame;
    m_animationAlpha = alpha;
    const QRectF fromFrame = m_frame;
    const double fromAlpha = m_alpha;
    // Without a compositor a fade cannot be seen: it jumps.
    const bool jumps = !m_compositor && !frame;
    if (jumps || !m_window) {
        if (frame)
            setFrame(*frame);
        if (alpha)
            setAlpha(*alpha);
        if (done)
            QMetaObject::invokeMethod(
                m_window ? static_cast<QObject*>(m_window.data()) : qApp, [done] { done(); }, Qt::QueuedConnection);
        return;
    }
    auto* animation = new QVariantAnimation(m_window);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(std::max(1, int(seconds * 1000)));
    animation->setEasingCurve(timing == Timing::easeOut  ? QEasingCurve::OutCubic
                              : timing == Timing::easeIn ? QEasingCurve::InCubic
                                                         : QEasingCurve::Linear);
    QObject::connect(animation, &QVariantAnimation::valueChanged, m_window,
                     [this, fromFrame, fromAlpha, frame, alpha](const QVariant& value) {
                         const double t = value.toDouble();
                         if (frame)
                             setFrame(lerp(fromFrame, *frame, t));
                         if (alpha)
                             setAlpha(fromAlpha + (*alpha - fromAlpha) * t);
                     });
    QObject::connect(animation, &QVariantAnimation::finished, m_window, [this, frame, alpha, done] {
        m_animationFrame.reset();
        m_animationAlpha.reset();
        if (frame)
            setFrame(*frame);
        if (alpha)
            setAlpha(*alpha);
        if (done)
            done();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CaptureCardWindow::render(const CaptureCardItem& item, CaptureCardCorner corner, const PanelTheme& theme,
                               CaptureCardViewPorts actions)
{
    if (!m_window)
        return;
    clearContent();
    m_view = new CaptureCardView(item, corner, theme, std::move(actions), m_services, m_window);
    m_view->move(0, 0);
    m_view->show();
    m_window->setWindowTitle(QStringLiteral("capture card: ") + item.title);
}

void CaptureCardWindow::clearContent()
{
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
        m_view = nullptr;
    }
}

std::optional<QRectF> CaptureCardWindow::screenVisibleFrame() const
{
    if (!m_window || !m_window->windowHandle())
        return std::nullopt;
    if (const std::optional<int> index = m_screens.screenIndexOf(m_window->windowHandle())) {
        const QList<Platform::ScreenInfo> all = m_screens.screens();
        if (*index >= 0 && *index < all.size())
            return all.at(*index).visibleFrame;
    }
    return std::nullopt;
}

}  // namespace NebrikShared
