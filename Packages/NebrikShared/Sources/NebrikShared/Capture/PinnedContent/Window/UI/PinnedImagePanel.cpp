#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"

#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedZoomHUDView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedStickerShadow.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextSelectionCopy.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/Windows/WindowSizeLimit.h"
#include "Platform/X11/X11Session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWindow>

namespace NebrikShared {

// One application filter for every sticker: one per sticker would put every
// event of the program through hundreds of them on a large board.
class PinnedImagePanel::InputRouter final : public QObject {
public:
    using QObject::QObject;

    static void install()
    {
        static QPointer<InputRouter> router;
        if (router || !qApp)
            return;
        router = new InputRouter(qApp);
        qApp->installEventFilter(router);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::Wheel)
            return false;
        // A panel being destroyed is no longer one here.
        const auto* widget = qobject_cast<QWidget*>(watched);
        auto* panel = widget ? qobject_cast<PinnedImagePanel*>(widget->window()) : nullptr;
        return panel && panel->routeInput(event);
    }
};

PinnedImagePanel::PinnedImagePanel(PinnedImageSessionController& session, const QString& title,
                                   const QString& stickerId, Platform::X11CompositorWatch& compositor,
                                   Platform::WindowStack& stack, bool refusesKeyFocus)
    : m_session(&session), m_stack(stack)
{
    setWindowTitle(title);
    setMinimumSize(1, 1);
    setMouseTracking(true);
    // Set before the native window exists, it costs nothing.
    if (refusesKeyFocus)
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::panel, Platform::WindowLevel::sticker, stack);
    m_floating->setStickerId(stickerId);
    // Before the window is first shown, so the shadow sees it reparented.
    m_shadow = new PinnedStickerShadow(*this, compositor);
    if (refusesKeyFocus)
        suppressPassiveKeyRestoration();
    else
        keyFocusGateChanged();
    connect(&session, &PinnedImageSessionController::frameChanged, this, &PinnedImagePanel::scheduleSync);
    connect(&session, &PinnedImageSessionController::visibleChanged, this, &PinnedImagePanel::scheduleSync);
    connect(&session, &PinnedImageSessionController::changed, this, &PinnedImagePanel::applyOpacityAndInput);
    applyOpacityAndInput();
    applyFrame();
    // The zoom display's window is made the first time it shows: a board of
    // hundreds of stickers would otherwise pay a second window for each.
    PinnedImageZoomHUDWindow& zoomHUD = session.zoomHUD();
    m_zoomHUDShown = connect(&zoomHUD, &PinnedImageZoomHUDWindow::changed, this, [this, &zoomHUD] {
        if (!zoomHUD.isVisible() || m_zoomDisplay)
            return;
        disconnect(m_zoomHUDShown);
        m_zoomDisplay = new PinnedZoomHUDView(zoomHUD, m_stack);
    });
    // Keys and modifier wheel steps reach the sticker before its content.
    InputRouter::install();
}

// The compositor draws the whole sticker at its opacity; a revealed transparent
// sticker at full strength, showing only its outline. A fully transparent one
// lets clicks through to what lies below.
void PinnedImagePanel::applyOpacityAndInput()
{
    if (!m_session)
        return;
    const double opacity = m_session->opacity();
    const bool revealing = m_session->isCommandRevealingTransparentSticker();
    const double shown = PinnedStickerTransparentRevealPolicy::hostViewOpacity(opacity, revealing);
    m_floating->setOpacity(shown);
    m_shadow->setOpacity(shown);
    const bool passes = PinnedStickerMousePassthroughPolicy::shouldIgnoreMouseEvents(opacity, revealing);
    if (passes == m_passesClicks)
        return;
    m_passesClicks = passes;
    m_floating->setInputRegion(passes ? Platform::InputRegion::none() : Platform::InputRegion::whole());
}

bool PinnedImagePanel::routeInput(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return onKeyDown && onKeyDown({key->key(), key->modifiers()});
    }
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !onModifierWheel)
        return false;
    // Alt turns Qt's vertical steps into horizontal ones: take whichever moved.
    const QPoint pixels = wheel->pixelDelta();
    const QPoint angle = wheel->angleDelta();
    const bool precise = !pixels.isNull();
    const QPoint raw = precise ? pixels : angle;
    const double delta = raw.y() != 0 ? raw.y() : raw.x();
    const PinnedStickerWheelStep step{precise ? delta : delta / 120.0, precise, wheel->modifiers(),
                                      Platform::ScreenGeometry::fromQt(wheel->globalPosition())};
    return onModifierWheel(step);
}

bool PinnedImagePanel::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && onDidResignKey)
        onDidResignKey();
    return QWidget::event(event);
}

bool PinnedImagePanel::isFrontmostAt(QPointF screenPoint) const
{
    // Among the program's own windows; another program's window over the
    // sticker takes the pointer's events itself.
    const QWidget* top = QApplication::topLevelAt(Platform::ScreenGeometry::toQt(screenPoint).toPoint());
    return !top || top == this;
}

std::optional<QString> PinnedImagePanel::selectedLiveText() const
{
    return LiveTextSelectionCopy::copySelection(m_content);
}

PinnedImagePanel::~PinnedImagePanel()
{
    // A panel still shown (the program quitting) is hidden while it is whole:
    // QWidget's destructor would hide it otherwise, and the focus-out that
    // reaches the content then (a note being edited ends its edit) makes the
    // session emit into this panel's slots after it has stopped being one.
    m_following = Following::closed;
    hide();
    // Nothing later in the teardown reaches it either.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    disconnect(m_zoomHUDShown);
    delete m_zoomDisplay;
}

void PinnedImagePanel::setContentView(QWidget* view)
{
    if (m_content == view)
        return;
    delete m_content;
    m_content = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

QWidget* PinnedImagePanel::takeContentView()
{
    QWidget* view = m_content;
    m_content = nullptr;
    return view;
}

void PinnedImagePanel::makeKeyAndOrderFront(quint32 userTime)
{
    if (m_following == Following::syncPending || !isVisible()) {
        // Shown on the next turn: the request waits for it.
        m_pendingKey = userTime;
        return;
    }
    m_floating->raise();
    if (keyFocusGate().canBecomeKey())
        m_floating->activate(userTime);
}

void PinnedImagePanel::orderFront()
{
    // A window that is about to be shown comes up on top anyway.
    if (m_following != Following::syncPending && isVisible())
        m_floating->raise();
}

void PinnedImagePanel::orderFrontRegardless()
{
    orderFront();
}

bool PinnedImagePanel::isKeyWindow() const
{
    return isActiveWindow();
}

void PinnedImagePanel::setLevel(int level)
{
    m_level = level;
    m_floating->setLevel(level >= stickerLevel ? Platform::WindowLevel::sticker : Platform::WindowLevel::normal);
}

void PinnedImagePanel::setHasShadow(bool hasShadow)
{
    m_hasShadow = hasShadow;
    m_shadow->setWanted(hasShadow);
}

double PinnedImagePanel::backingScaleFactor() const
{
    return devicePixelRatioF();
}

void PinnedImagePanel::close()
{
    if (m_following == Following::closed)
        return;
    m_following = Following::closed;
    m_shadow->close();
    hide();
    // The owner may release this panel from here on, once this call returns.
    if (onWillClose)
        onWillClose();
}

QWindow* PinnedImagePanel::nativeWindow() const
{
    return windowHandle();
}

bool PinnedImagePanel::awaitsFirstPaint() const
{
    // Exposed: the first drawing happened as the window manager showed it.
    if (m_following == Following::closed || !m_session || !m_session->isVisible())
        return false;
    const QWindow* window = windowHandle();
    return !window || !window->isExposed();
}

void PinnedImagePanel::keyFocusGateChanged()
{
    m_floating->setAcceptsKeyFocus(keyFocusGate().canBecomeKey());
}

void PinnedImagePanel::scheduleSync()
{
    // A closed panel follows nothing any more.
    if (m_following != Following::inStep)
        return;
    m_following = Following::syncPending;
    Platform::MainThread::post(this, [this] { sync(); });
}

void PinnedImagePanel::sync()
{
    if (m_following == Following::closed)
        return;
    m_following = Following::inStep;
    if (!m_session)
        return;
    applyFrame();
    if (!m_session->isVisible()) {
        m_pendingKey.reset();
        m_floating->hide();
        m_shadow->follow();
        return;
    }
    const bool wantsKey = m_pendingKey && keyFocusGate().canBecomeKey();
    m_floating->show(wantsKey, m_pendingKey.value_or(0));
    m_pendingKey.reset();
    m_shadow->follow();
    // Let the window manager start on the window while the content prepares its
    // first paint.
    Platform::X11Session::flush();
}

void PinnedImagePanel::applyFrame()
{
    if (!m_session)
        return;
    const QRect target =
        Platform::WindowSizeLimit::bounded(Platform::ScreenGeometry::toQt(m_session->frame()).toAlignedRect(),
                                           devicePixelRatioF());
    if (geometry() == target)
        return;
    m_applyingFrame = true;
    setGeometry(target);
    m_applyingFrame = false;
}

void PinnedImagePanel::reportGeometry()
{
    if (m_content)
        m_content->setGeometry(rect());
    m_shadow->follow();
    // Our own moves echo what the session already holds; the window manager's
    // and the person's are news to it.
    if (m_applyingFrame || !m_session || !isVisible())
        return;
    m_session->setFrame(Platform::ScreenGeometry::fromQt(QRectF(geometry())));
    if (onDidMoveOrResize)
        onDidMoveOrResize();
}

void PinnedImagePanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    reportGeometry();
}

void PinnedImagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reportGeometry();
}

void PinnedImagePanel::closeEvent(QCloseEvent* event)
{
    // The window manager's close button or a close request from another program
    // goes through the sticker's close path like every other close.
    event->ignore();
    close();
}

}  // namespace NebrikShared
