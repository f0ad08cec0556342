#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasCursors.h"
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayPreferences.h"
#include "NebrikShared/Capture/Screenshot/RegionPickableWindows.h"
#include "NebrikShared/Capture/Screenshot/RegionSnapCandidates.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPresenter.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindowParts.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <unistd.h>

namespace NebrikShared {

namespace {

std::function<void(RegionOverlayWindow&)>& presentedObserver()
{
    static std::function<void(RegionOverlayWindow&)> observer;
    return observer;
}

QList<RegionOverlayWindow*>& instances()
{
    // Never destroyed: an overlay may be destroyed during the process's exit.
    static auto* list = new QList<RegionOverlayWindow*>;
    return *list;
}

RegionSelectionHandler::Modifiers modifiersOf(Qt::KeyboardModifiers m)
{
    return {Platform::CommandKey::isShiftHeld(m), Platform::CommandKey::isOptionHeld(m),
            Platform::CommandKey::isCommandHeld(m)};
}

}  // namespace

void RegionOverlayWindow::setPresentedObserver(std::function<void(RegionOverlayWindow&)> observer)
{
    presentedObserver() = std::move(observer);
}

RegionOverlayWindow::RegionOverlayWindow(Platform::ScreenInfo screen, int displayId, double primaryHeight,
                                         Platform::Scheduler& clock, Platform::WindowStack& stack,
                                         RegionOverlayServices services)
    : m_screen(std::move(screen))
    , m_displayId(displayId)
    , m_primaryHeight(primaryHeight)
    , m_services(services)
    , m_grab(clock)
    , m_clock(clock)
    , m_stack(stack)
{
    setWindowTitle(QStringLiteral("region overlay %1").arg(m_screen.name));
    // The session's letter keys are commands: no input method may compose them.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    instances().append(this);
    m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture,
                                        Platform::WindowLevel::regionOverlay, m_stack);
    CaptureChromeWindow::registerWindow(*this);
    const QRectF f = m_screen.frame;
    setGeometry(QRectF(f.x(), m_primaryHeight - f.bottom(), f.width(), f.height()).toRect());
    makeHints();
    RegionOverlayHooks::Services parts;
    parts.analyzer = m_services.analyzer;
    parts.pasteboard = m_services.pasteboard;
    parts.preferences = m_services.preferences;
    parts.recording = m_services.recording;
    parts.canAnnotate = m_services.stage != nullptr;
    m_parts = std::make_unique<Parts>(*this);
    m_hooks = std::make_unique<RegionOverlayHooks>(*m_parts, m_screen.frame, parts);
}

RegionOverlayWindow::~RegionOverlayWindow()
{
    instances().removeAll(this);
}

bool RegionOverlayWindow::forwardToOverlayUnderPointer(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        return false;
    for (RegionOverlayWindow* other : instances()) {
        if (other == this || !other->m_handler || !other->isVisible() ||
            !other->geometry().contains(event->globalPosition().toPoint()))
            continue;
        other->makeKey();
        QMouseEvent copy(event->type(), other->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                         event->button(), event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(other, &copy);
        return true;
    }
    return false;
}

QPointF RegionOverlayWindow::toView(QPointF w) const
{
    return {w.x(), height() - w.y()};
}

QRectF RegionOverlayWindow::toWidget(const QRectF& v) const
{
    return {v.x(), height() - v.bottom(), v.width(), v.height()};
}

std::optional<CapturedDisplay> RegionOverlayWindow::frozen() const
{
    if (!hasFrozen())
        return std::nullopt;
    return m_frozen;
}

void RegionOverlayWindow::begin(RegionOverlaySetup setup)
{
    m_setup = std::move(setup);
    m_frozen = m_setup.frozen.value_or(CapturedDisplay{});
    const QSizeF bounds = m_screen.frame.size();
    const double scale = hasFrozen() ? m_frozen.scale : m_screen.backingScaleFactor;
    m_handler = std::make_unique<RegionSelectionHandler>(m_setup.mode, bounds, scale);
    m_completion = std::make_unique<RegionSelectionCompletion>(m_setup.mode, bounds, scale);
    m_completion->setFrozen(m_frozen.image);
    m_completion->preCapturedImages() = m_setup.images;
    m_completion->preCapturedTrims() = m_setup.trims;
    m_cursors = std::make_unique<AnnotationCanvasCursors>(devicePixelRatioF(), std::nullopt);

    m_hooks->attach(*m_handler, *m_completion, m_setup);
    m_handler->setHooks(m_hooks->handlerHooks());
    setUpSnapping();
    if (hasFrozen())
        m_handler->attachFrozen();
    m_completion->setHooks(m_hooks->completionHooks());
    m_completion->setPick([this](std::optional<uint32_t> window) { return m_handler->pick(window); });
    m_completion->setWindowCapture(m_setup.windowCapture);
    setUpKeys();
    m_active = true;
    scheduleHintRefresh();
}

void RegionOverlayWindow::setUpSnapping()
{
    RegionSnapCandidates::Environment env;
    env.tree = m_services.accessibility;
    env.displayFrame = m_screen.frame;
    env.mainDisplayHeight = m_primaryHeight;
    env.windows = [this] { return m_handler ? m_handler->windows() : QList<PickableWindow>{}; };
    RegionOverlayPreferences* preferences = m_services.preferences;
    env.switchedOn = [preferences] { return preferences && preferences->snapsToElements(); };
    env.clock = &m_clock;
    m_snap = std::make_unique<RegionSnapCandidates>(std::move(env));
    m_handler->setSnapCandidateSource([this](QPointF point) { return m_snap ? m_snap->at(point) : QList<QRectF>{}; });
}

void RegionOverlayWindow::attachFrozen(const CapturedDisplay& display)
{
    if (hasFrozen() || !m_handler)
        return;
    m_frozen = display;
    m_completion->setFrozen(display.image);
    m_handler->attachFrozen();
    update();
}

void RegionOverlayWindow::mergePreCaptured(const QHash<uint32_t, QImage>& images,
                                           const QHash<uint32_t, TrimmedWindowImage>& trims, bool replaceImages)
{
    if (!m_completion)
        return;
    for (auto it = images.begin(); it != images.end(); ++it)
        if (replaceImages || !m_completion->preCapturedImages().contains(it.key()))
            m_completion->preCapturedImages().insert(it.key(), it.value());
    m_completion->preCapturedTrims().insert(trims);
    tighten();
}

void RegionOverlayWindow::setWindowList(const QList<Platform::X11WindowInfo>& list)
{
    if (!m_handler)
        return;
    RegionPickableWindows::Desktop desktop;
    desktop.ownPid = getpid();
    // Our own windows may be picked, except capture chrome.
    for (const Platform::X11WindowInfo& w : list)
        if (w.pid == desktop.ownPid && !CaptureChromeWindow::contains(w.client) &&
            !CaptureChromeWindow::contains(w.frame))
            desktop.pickableOwnWindows.insert(w.frame);
    desktop.primaryRoot = QRectF(0, 0, 0, m_primaryHeight);
    if (QScreen* primary = QGuiApplication::primaryScreen())
        desktop.primaryRoot = QRectF(primary->geometry());
    for (QScreen* s : QGuiApplication::screens())
        desktop.displays << QRectF(s->geometry());
    m_handler->setWindows(RegionPickableWindows::onScreenWindowRects(m_screen.frame, list, desktop));
    tighten();
    const double mainHeight = desktop.primaryRoot.height();
    ScreenshotDiagnostics::log(QStringLiteral("overlay frame={{%1, %2}, {%3, %4}} windows=%5 cgMainHeight=%6 "
                                              "nsPrimaryHeight=%7")
                                   .arg(m_screen.frame.x())
                                   .arg(m_screen.frame.y())
                                   .arg(m_screen.frame.width())
                                   .arg(m_screen.frame.height())
                                   .arg(m_handler->windows().size())
                                   .arg(mainHeight)
                                   .arg(m_primaryHeight));
}

void RegionOverlayWindow::tighten()
{
    if (!m_handler)
        return;
    const RegionPickableWindows::Tightened t =
        RegionPickableWindows::tighten(m_handler->windows(), m_completion->preCapturedImages(),
                                       m_completion->preCapturedTrims(), m_handler->scale(),
                                       m_handler->hoveredWindowId());
    if (t.changed) {
        m_handler->setWindows(t.windows);
        if (t.hovered)
            m_handler->hover(toView(mapFromGlobal(QCursor::pos())), {});
        update();
    }
}

void RegionOverlayWindow::seedInitialHover()
{
    if (!m_handler)
        return;
    const QPointF p = toView(QPointF(mapFromGlobal(QCursor::pos())));
    if (QRectF(QPointF(0, 0), m_screen.frame.size()).contains(p))
        m_handler->hover(p, {});
}

void RegionOverlayWindow::present()
{
    m_floating->show();
    update();
    if (presentedObserver())
        presentedObserver()(*this);
}

void RegionOverlayWindow::dismiss()
{
    m_hooks->tearDown();
    m_hooks->detach();
    m_active = false;
    m_grab.release();
    // Shown through its window, so hidden the same way: the widget's own hide()
    // would find it already hidden from the second session on and leave it mapped.
    m_floating->hide();
    // Let go of the session's pictures; the window stays for the next session.
    // The session usually ends from inside the handler or the completion, so
    // they go once that call has returned.
    m_frozen = CapturedDisplay{};
    scheduleHintRefresh();
    auto retired = std::make_shared<
        std::pair<std::unique_ptr<RegionSelectionHandler>, std::unique_ptr<RegionSelectionCompletion>>>(
        std::move(m_handler), std::move(m_completion));
    auto retiredKeys =
        std::make_shared<std::pair<std::unique_ptr<RegionSessionKeys>, std::unique_ptr<RegionElementMode>>>(
            std::move(m_keys), std::move(m_elements));
    QTimer::singleShot(0, this, [retired, retiredKeys] {});
}

void RegionOverlayWindow::makeKey()
{
    if (!m_active)
        return;
    const RegionOverlayEvents events = m_setup.events;
    m_grab.take(windowHandle(), [events] {
        ScreenshotDiagnostics::log(QStringLiteral("keyboard and pointer grab not taken within 2s"));
        if (events.onGrabFailed)
            events.onGrabFailed();
    });
    setFocus(Qt::OtherFocusReason);
    noteKeyForHints();
}

void RegionOverlayWindow::routeCursor(QPointF global, bool commandHeld)
{
    if (!m_handler || m_handler->phase() != RegionSelectionHandler::Phase::drawing || m_handler->isDragging())
        return;
    if (Platform::rectContains(m_screen.frame, global)) {
        choosingPointerMoved(global - m_screen.frame.topLeft(), commandHeld);
        applyCursor();
    } else {
        if (m_elements) {
            m_elements->exit();
            m_elements->clear();
        }
        m_handler->clearHover();
    }
}

void RegionOverlayWindow::applyCursor()
{
    if (!m_handler || !m_handler->cursor())
        return;
    if (const std::optional<QCursor> cursor = m_cursors->cursor(*m_handler->cursor()))
        setCursor(*cursor);
}

void RegionOverlayWindow::mousePressEvent(QMouseEvent* event)
{
    if (!m_handler || forwardToOverlayUnderPointer(event))
        return;
    if (event->button() == Qt::RightButton) {
        m_hooks->cancel();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (!isKey())
        makeKey();
    // A lit element is taken as it is; no drag starts.
    if (m_elements && m_handler->phase() == RegionSelectionHandler::Phase::drawing)
        if (const std::optional<RegionElementMode::Entry> element = m_elements->highlighted()) {
            m_handler->commitRect(ScreenshotSelectionGeometry::snapToPixels(element->rect, m_handler->scale()));
            return;
        }
    m_handler->press(toView(event->position()), modifiersOf(event->modifiers()), 1);
    applyCursor();
}

void RegionOverlayWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_handler || event->button() != Qt::LeftButton || forwardToOverlayUnderPointer(event))
        return;
    m_handler->press(toView(event->position()), modifiersOf(event->modifiers()), 2);
}

void RegionOverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_handler)
        return;
    // A drag stays with the overlay it began on.
    if (!m_handler->isDragging() && forwardToOverlayUnderPointer(event))
        return;
    if (m_warpedTo && event->globalPosition().toPoint() == *std::exchange(m_warpedTo, std::nullopt))
        return;
    const QPointF p = toView(event->position());
    if (event->buttons() & Qt::LeftButton)
        m_handler->drag(p, modifiersOf(event->modifiers()));
    else if (m_handler->phase() == RegionSelectionHandler::Phase::drawing)
        choosingPointerMoved(p, Platform::CommandKey::isCommandHeld(event->modifiers()));
    else
        m_handler->hover(p, modifiersOf(event->modifiers()));
    applyCursor();
}

void RegionOverlayWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_handler || event->button() != Qt::LeftButton)
        return;
    if (!m_handler->isDragging() && forwardToOverlayUnderPointer(event))
        return;
    m_handler->release(toView(event->position()), modifiersOf(event->modifiers()));
    applyCursor();
}

void RegionOverlayWindow::leaveEvent(QEvent*)
{
    if (!m_handler)
        return;
    if (m_elements && m_handler->phase() == RegionSelectionHandler::Phase::drawing && !m_handler->isDragging())
        m_elements->clear();
    m_handler->clearHover();
}

}  // namespace NebrikShared
