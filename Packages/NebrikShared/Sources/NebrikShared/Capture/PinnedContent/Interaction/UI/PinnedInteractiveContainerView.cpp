#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedInteractiveContainerView.h"

#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace NebrikShared {

namespace {

constexpr double hintSeconds = 1.6;
constexpr double frameSeconds = 1.0 / 60.0;
constexpr double borderWidth = 1.5;

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

int windowNumber(const QWidget* widget)
{
    return widget && widget->window()->windowHandle() ? int(widget->window()->winId()) : -1;
}

}  // namespace

void stickerLog(const std::function<QString()>& message)
{
    if (!qEnvironmentVariableIsSet("NEBRIK_STICKER_DEBUG"))
        return;
    const QByteArray line = (QStringLiteral("[STICKER] ") + message() + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// The ring of edge bands and corners, above everything: it resizes the sticker
// in both states and draws the accent border of browse mode.
class PinnedInteractiveContainerView::EdgeLayer final : public QWidget {
public:
    EdgeLayer(PinnedInteractiveContainerView& container) : QWidget(&container), m_container(container)
    {
        setMouseTracking(true);
    }

    void updateRing()
    {
        const QRect outer = rect();
        const int band = int(edgeThreshold);
        QRegion ring(outer);
        ring -= QRegion(outer.adjusted(band, band, -band, -band));
        // The corners reach further in than the bands.
        const int corner = int(cornerSize);
        ring += QRegion(0, 0, corner, corner) + QRegion(outer.width() - corner, 0, corner, corner) +
                QRegion(0, outer.height() - corner, corner, corner) +
                QRegion(outer.width() - corner, outer.height() - corner, corner, corner);
        setMask(ring);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_container.m_isBrowsing)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), borderWidth));
        painter.setBrush(Qt::NoBrush);
        const double inset = borderWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_container.onPointerMoved)
            m_container.onPointerMoved();
        if (m_container.m_pointer.isResizing() && (event->buttons() & Qt::LeftButton)) {
            m_container.m_pointer.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()));
            return;
        }
        if (const auto edge = PinnedInteractiveContainerView::edge(size(), event->position()))
            setCursor(resizeCursor(*edge));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const auto edge = PinnedInteractiveContainerView::edge(size(), event->position());
        if (event->button() != Qt::LeftButton || !edge || !m_container.m_session)
            return;
        PinnedImagePanel::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
        m_container.m_pointer.press(event->position(), QSizeF(size()),
                                    Platform::ScreenGeometry::fromQt(event->globalPosition()),
                                    m_container.m_session->frame(), 1);
        setCursor(resizeCursor(*edge));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (m_container.m_pointer.isResizing())
            m_container.m_pointer.release();
    }

private:
    PinnedInteractiveContainerView& m_container;
};

PinnedInteractiveContainerView::PinnedInteractiveContainerView(QWidget* content, PinnedImageSessionController* session,
                                                               QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_session(session)
    , m_pointer(PinnedCardPointer::Callbacks{
          [this](QPointF origin) {
              if (!m_session)
                  return;
              // The window follows the drag.
              QRectF frame = m_session->frame();
              frame.moveTopLeft(origin);
              m_session->setFrame(frame);
          },
          [this](const QRectF& start, PinnedImageResizeEdge edge, QPointF startScreen, QPointF currentScreen) {
              // The session's free resize: no side below the minimum or beyond
              // the size a sticker's texture may have.
              if (m_session)
                  m_session->resizeFrameFromEdge(start, edge, startScreen, currentScreen);
          },
          [this](QPointF, QSizeF) { m_overlay->clicked(); }, [this] { m_overlay->doubleClicked(); }})
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_content->setParent(this);
    m_overlay = new PinnedStickerStateOverlay(*this);
    m_edges = new EdgeLayer(*this);
    m_content->show();
}

PinnedInteractiveContainerView::~PinnedInteractiveContainerView()
{
    teardownBrowsingObservers();
}

std::optional<PinnedImageResizeEdge> PinnedInteractiveContainerView::edge(QSizeF size, QPointF point)
{
    // The same edge test as a card's.
    return PinnedCardPointer::edgeAt(point, size);
}

void PinnedInteractiveContainerView::setBrowsing(bool browsing)
{
    if (browsing == m_isBrowsing)
        return;
    stickerLog([&] {
        return QStringLiteral("setBrowsing(%1) window=%2 appActive=%3")
            .arg(yesNo(browsing))
            .arg(windowNumber(this))
            .arg(yesNo(QGuiApplication::applicationState() == Qt::ApplicationActive));
    });
    m_isBrowsing = browsing;
    m_overlay->setVisible(!browsing);
    m_edges->update();
    if (browsing) {
        PinnedImagePanel::allowUserInitiatedKeyIfNeeded(this, 0);
        window()->activateWindow();
        m_content->setFocus(Qt::OtherFocusReason);
        installBrowsingObservers();
    } else {
        teardownBrowsingObservers();
        if (QWidget* focus = window()->focusWidget(); focus && (focus == m_content || m_content->isAncestorOf(focus)))
            focus->clearFocus();
    }
    if (onBrowsingChanged)
        onBrowsingChanged(browsing);
}

void PinnedInteractiveContainerView::setContentHidden(bool hidden)
{
    if (m_content->isHidden() != hidden)
        m_content->setHidden(hidden);
}

void PinnedInteractiveContainerView::installBrowsingObservers()
{
    teardownBrowsingObservers();
    // Escape anywhere in the program, and the sticker window losing focus.
    qApp->installEventFilter(this);
    m_observing = true;
}

void PinnedInteractiveContainerView::teardownBrowsingObservers()
{
    if (m_observing)
        qApp->removeEventFilter(this);
    m_observing = false;
}

bool PinnedInteractiveContainerView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_isBrowsing)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        setBrowsing(false);
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate && watched == window()) {
        stickerLog([] {
            const QWidget* key = QApplication::activeWindow();
            return QStringLiteral("didResignKey → leave browsing (newKey=%1)").arg(key ? int(key->winId()) : -1);
        });
        // Not inside the event's delivery: leaving moves the focus.
        const QPointer<PinnedInteractiveContainerView> self(this);
        Platform::Scheduler::shared().after(0, [self] {
            if (self)
                self->setBrowsing(false);
        });
    }
    return false;
}

void PinnedInteractiveContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_content->setGeometry(rect());
    m_overlay->setGeometry(rect());
    m_edges->setGeometry(rect());
    m_edges->updateRing();
    m_overlay->raise();
    m_edges->raise();
}

void PinnedInteractiveContainerView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (onHoverChanged)
        onHoverChanged(true);
}

void PinnedInteractiveContainerView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (onHoverChanged)
        onHoverChanged(false);
}

PinnedStickerStateOverlay::PinnedStickerStateOverlay(PinnedInteractiveContainerView& container)
    : QWidget(&container), m_container(container)
{
    setMouseTracking(true);
    setCursor(Qt::OpenHandCursor);
}

PinnedStickerStateOverlay::~PinnedStickerStateOverlay()
{
    m_hintWork.cancel();
}

namespace {

QAbstractScrollArea* firstScrollArea(QWidget* widget)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        return area;
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            if (QAbstractScrollArea* found = firstScrollArea(childWidget))
                return found;
    return nullptr;
}

}  // namespace

QWidget* PinnedStickerStateOverlay::scrollTarget(QWidget* content)
{
    if (!content)
        return nullptr;
    if (QAbstractScrollArea* area = firstScrollArea(content))
        return area->viewport();
    // A web view scrolls through the widget that takes its input.
    if (QWidget* proxy = content->focusProxy())
        return proxy;
    return content;
}

void PinnedStickerStateOverlay::mousePressEvent(QMouseEvent* event)
{
    PinnedImagePanel::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
    m_hintWork.cancel();
    if (event->button() == Qt::RightButton) {
        stickerLog([this] {
            return QStringLiteral("overlay right-click → sticker menu (sticker state, hidden=%1)")
                .arg(yesNo(isHidden()));
        });
        if (m_container.onRightClick)
            m_container.onRightClick(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The edge layer above takes the presses on the edges.
    PinnedImageSessionController* session = m_container.m_session;
    m_container.m_pointer.press(event->position(), QSizeF(size()),
                                Platform::ScreenGeometry::fromQt(event->globalPosition()),
                                session ? session->frame() : QRectF(), 1, PinnedCardPointer::Edges::ignore);
    setCursor(Qt::ClosedHandCursor);
}

void PinnedStickerStateOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (m_container.onPointerMoved)
        m_container.onPointerMoved();
    if ((event->buttons() & Qt::LeftButton) && m_container.m_session)
        m_container.m_pointer.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()));
}

void PinnedStickerStateOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::OpenHandCursor);
    if (event->button() == Qt::LeftButton)
        m_container.m_pointer.release();
    else
        m_container.m_pointer.cancel();
}

void PinnedStickerStateOverlay::clicked()
{
    const QPointer<PinnedStickerStateOverlay> self(this);
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    m_hintWork = Platform::Scheduler::shared().after(interval, [self] {
        if (self)
            self->showBrowseHint();
    });
}

void PinnedStickerStateOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_hintWork.cancel();
    if (event->button() != Qt::LeftButton)
        return;
    PinnedImageSessionController* session = m_container.m_session;
    m_container.m_pointer.press(event->position(), QSizeF(size()),
                                Platform::ScreenGeometry::fromQt(event->globalPosition()),
                                session ? session->frame() : QRectF(), 2, PinnedCardPointer::Edges::ignore);
}

void PinnedStickerStateOverlay::doubleClicked()
{
    stickerLog([] { return QStringLiteral("overlay double-click → enter browsing"); });
    dismissHint();
    m_container.setBrowsing(true);
}

void PinnedStickerStateOverlay::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::AltModifier) {
        // Qt turns Alt+wheel into horizontal scrolling.
        const QPoint pixels = event->pixelDelta();
        const QPoint angle = event->angleDelta();
        const bool precise = !pixels.isNull();
        double delta = precise ? (pixels.y() ? pixels.y() : pixels.x()) : (angle.y() ? angle.y() : angle.x()) / 120.0;
        if (delta != 0 && m_container.onZoomScroll)
            m_container.onZoomScroll(delta, precise, Platform::ScreenGeometry::fromQt(event->globalPosition()));
        event->accept();
        return;
    }
    QWidget* target = scrollTarget(m_container.m_content);
    if (!target)
        return;
    QWheelEvent forwarded(target->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                          event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                          event->source());
    QCoreApplication::sendEvent(target, &forwarded);
    event->accept();
}

void PinnedStickerStateOverlay::showBrowseHint()
{
    dismissHint();
    auto* hint = new PinnedBrowseHintCapsule(this);
    hint->move(
        QPoint(int(std::round((width() - hint->width()) / 2.0)), int(std::round((height() - hint->height()) / 2.0))));
    hint->show();
    hint->fadeTo(1, PinnedBrowseHintCapsule::fadeInSeconds);
    m_hint = hint;
    const QPointer<PinnedStickerStateOverlay> self(this);
    const QPointer<PinnedBrowseHintCapsule> shown(hint);
    m_hintWork = Platform::Scheduler::shared().after(hintSeconds, [self, shown] {
        if (!shown)
            return;
        shown->fadeTo(0, PinnedBrowseHintCapsule::fadeOutSeconds, [self, shown] {
            if (shown)
                shown->deleteLater();
            if (self && self->m_hint == shown)
                self->m_hint = nullptr;
        });
    });
}

void PinnedStickerStateOverlay::dismissHint()
{
    m_hintWork.cancel();
    if (m_hint)
        m_hint->deleteLater();
    m_hint = nullptr;
}

PinnedBrowseHintCapsule::PinnedBrowseHintCapsule(QWidget* parent)
    : QWidget(parent), m_text(L(QStringLiteral("sticker.hint.doubleClickBrowse")))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = this->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_text);
    resize(text.width() + 24, text.height() + 12);
}

PinnedBrowseHintCapsule::~PinnedBrowseHintCapsule()
{
    m_step.cancel();
}

void PinnedBrowseHintCapsule::fadeTo(double target, double seconds, std::function<void()> done)
{
    m_step.cancel();
    m_from = m_alpha;
    m_target = target;
    m_start = Platform::Scheduler::shared().uptime();
    m_duration = seconds;
    m_done = std::move(done);
    step();
}

void PinnedBrowseHintCapsule::step()
{
    const double elapsed = Platform::Scheduler::shared().uptime() - m_start;
    const double progress = m_duration > 0 ? std::clamp(elapsed / m_duration, 0.0, 1.0) : 1.0;
    m_alpha = m_from + (m_target - m_from) * progress;
    update();
    if (progress < 1) {
        const QPointer<PinnedBrowseHintCapsule> self(this);
        m_step = Platform::Scheduler::shared().after(frameSeconds, [self] {
            if (self)
                self->step();
        });
        return;
    }
    if (auto done = std::exchange(m_done, nullptr))
        done();
}

void PinnedBrowseHintCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, int(0.65 * 255)));
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

}  // namespace NebrikShared
