#include "NebrikShared/Capture/Recording/UI/RecordingChromeWindows.h"

#include "NebrikShared/Capture/Recording/RecordingChromeGeometry.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTimer>
#include <cmath>

namespace NebrikShared {

namespace Geometry = RecordingChromeGeometry;

namespace {

const QColor kRed(255, 59, 48);
const QColor kOrange(255, 149, 0);

Platform::FloatingWindow* chromeWindow(QWidget& widget, const QString& name, Platform::WindowStack& stack)
{
    widget.setAttribute(Qt::WA_TranslucentBackground);
    widget.setWindowTitle(name);
    auto* floating = Platform::makeFloating(widget, Platform::FloatingWindow::Kind::capture,
                                            Platform::WindowLevel::recordingChrome, stack);
    floating->setInputRegion(Platform::InputRegion::none());
    return floating;
}

QPainterPath strokeOutline(QSizeF size)
{
    QPainterPathStroker stroker;
    stroker.setWidth(Geometry::kBracketLineWidth + 1);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath open;
    for (const QPolygonF& stroke : Geometry::bracketStrokes(size)) {
        open.moveTo(stroke.first());
        for (qsizetype i = 1; i < stroke.size(); ++i)
            open.lineTo(stroke[i]);
    }
    return stroker.createStroke(open);
}

}  // namespace

RecordingBracketsWindow::RecordingBracketsWindow(const QRectF& region, Platform::Scheduler& scheduler,
                                                 Platform::WindowStack& stack)
    : m_scheduler(scheduler)
{
    m_floating = chromeWindow(*this, QStringLiteral("recording brackets"), stack);
    m_breath = new QTimer(this);
    m_breath->setInterval(50);
    connect(m_breath, &QTimer::timeout, this, [this] { breathe(); });
    moveAround(region);
    show();
    setPaused(false);
}

void RecordingBracketsWindow::moveAround(const QRectF& region)
{
    setGeometry(Platform::ScreenGeometry::toQt(Geometry::bracketWindow(region)).toAlignedRect());
}

void RecordingBracketsWindow::setPaused(bool paused)
{
    m_paused = paused;
    if (paused) {
        m_breath->stop();
        m_floating->setOpacity(Geometry::kPausedOpacity);
    } else {
        m_floating->setOpacity(1);
        // Fading needs a compositor; without one the brackets stay steady.
        if (Platform::X11Compositor::isRunning()) {
            m_breathStart = m_scheduler.uptime();
            m_breath->start();
        }
    }
    QWidget::update();
}

void RecordingBracketsWindow::breathe()
{
    m_floating->setOpacity(Geometry::breathOpacity(m_scheduler.uptime() - m_breathStart));
}

void RecordingBracketsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setMask(QRegion(strokeOutline(size()).toFillPolygon().toPolygon(), Qt::WindingFill));
}

void RecordingBracketsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(m_paused ? kOrange : kRed, Geometry::kBracketLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF& stroke : Geometry::bracketStrokes(size()))
        painter.drawPolyline(stroke);
}

RecordingCountdownWindow::RecordingCountdownWindow(int seconds, Platform::Scheduler& scheduler,
                                                   Platform::WindowStack& stack)
    : m_scheduler(scheduler), m_remaining(Geometry::countdownStart(seconds))
{
    chromeWindow(*this, QStringLiteral("countdown"), stack);
}

RecordingCountdownWindow::~RecordingCountdownWindow()
{
    m_next.cancel();
}

void RecordingCountdownWindow::run(const QRectF& over, std::function<void()> done)
{
    m_done = std::move(done);
    const QRectF frame = Platform::ScreenGeometry::toQt(Geometry::countdownWindow(over));
    setGeometry(frame.toAlignedRect());
    if (!Platform::X11Compositor::isRunning()) {
        const double inset = (Geometry::kCountdownSide - Geometry::kCountdownDisc) / 2;
        setMask(QRegion(QRect(QPoint(int(inset), int(inset)),
                              QSize(int(Geometry::kCountdownDisc), int(Geometry::kCountdownDisc))),
                        QRegion::Ellipse));
    }
    show();
    m_next = m_scheduler.after(1, [this] { tick(); });
}

void RecordingCountdownWindow::tick()
{
    --m_remaining;
    if (m_remaining < 1) {
        hide();
        if (auto done = std::exchange(m_done, nullptr))
            done();
        return;
    }
    QWidget::update();
    m_next = m_scheduler.after(1, [this] { tick(); });
}

void RecordingCountdownWindow::cancel()
{
    m_next.cancel();
    m_done = nullptr;
    hide();
}

void RecordingCountdownWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = (Geometry::kCountdownSide - Geometry::kCountdownDisc) / 2;
    const QRectF disc(inset, inset, Geometry::kCountdownDisc, Geometry::kCountdownDisc);
    const bool composited = Platform::X11Compositor::isRunning();
    if (composited) {
        // A soft shadow a little below the disc.
        for (int ring = 10; ring > 0; --ring) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int(0.35 * 255 / 10)));
            painter.drawEllipse(disc.translated(0, 3).adjusted(-ring, -ring, ring, ring));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 32, composited ? 215 : 255));
    painter.drawEllipse(disc);
    QFont font = QGuiApplication::font();
    font.setPixelSize(44);
    font.setWeight(QFont::DemiBold);
    // Equal-width digits, so the number does not shift as it counts.
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), font.family()});
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QString::number(m_remaining));
}

RecordingProgressWindow::RecordingProgressWindow(const QString& text, Platform::ScreenList& screens,
                                                 Platform::WindowStack& stack)
    : m_screens(screens), m_base(text)
{
    chromeWindow(*this, m_base, stack);
}

void RecordingProgressWindow::present()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    setFont(font);
    // Measured for the widest text, so the panel keeps its size.
    const QSizeF label = QFontMetricsF(font).size(Qt::TextSingleLine, Geometry::progressText(m_base, 1));
    const QSizeF size(std::ceil(label.width()) + 36, std::ceil(label.height()) + 24);
    const auto screen = m_screens.screenContaining(m_screens.pointerLocation());
    const auto main = m_screens.mainScreen();
    const QRectF visible = screen ? screen->visibleFrame : main ? main->visibleFrame : QRectF();
    setGeometry(Platform::ScreenGeometry::toQt(Geometry::progressPanel(size, visible)).toAlignedRect());
    update(0);
    show();
}

void RecordingProgressWindow::update(double fraction)
{
    m_shown = Geometry::progressText(m_base, fraction);
    QWidget::update();
}

void RecordingProgressWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 32, Platform::X11Compositor::isRunning() ? 225 : 255));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()).adjusted(18, 12, -18, -12), Qt::AlignLeft | Qt::AlignVCenter, m_shown);
}

}  // namespace NebrikShared
