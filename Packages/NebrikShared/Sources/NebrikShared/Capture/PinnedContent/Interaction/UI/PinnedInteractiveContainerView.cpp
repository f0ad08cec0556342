#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedInteractiveContainerView.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedStickerStateOverlay.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

namespace NebrikShared {

namespace {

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
        PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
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

PinnedInteractiveContainerView::PinnedInteractiveContainerView(QWidget* content, PinnedContentSession* session,
                                                               Platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_session(session)
    , m_scheduler(scheduler)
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
    m_overlay = new PinnedStickerStateOverlay(*this, m_scheduler);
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
        PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, 0);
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

void PinnedInteractiveContainerView::setContent(QWidget* content)
{
    if (!content || content == m_content)
        return;
    const bool hidden = m_content->isHidden();
    const bool hadFocus = m_content->hasFocus() || m_content->isAncestorOf(QApplication::focusWidget());
    QWidget* old = m_content;
    m_content = content;
    m_content->setParent(this);
    m_content->setGeometry(rect());
    m_content->stackUnder(m_overlay);
    m_content->setHidden(hidden);
    if (hadFocus && m_isBrowsing)
        m_content->setFocus(Qt::OtherFocusReason);
    old->hide();
    old->deleteLater();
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
        m_scheduler.after(0, [self] {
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

}  // namespace NebrikShared
