// The camera bubble's commands: what the person asks of a shown bubble through
// the bubble itself, its menu, the recording bars and the region overlay.
// Each computes new options or a new place, stores what outlives the bubble
// and goes through reconfigure(), so showing and hiding have one path.
#include "NebrikShared/Capture/Recording/RecordingCameraController.h"
#include "NebrikShared/Capture/Recording/RecordingCameraFraming.h"
#include "NebrikShared/Capture/Recording/RecordingCameraLayout.h"
#include "NebrikShared/Capture/Recording/RecordingCameraRenderer.h"
#include "NebrikShared/Capture/Recording/UI/RecordingCameraBubbleView.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QVariantAnimation>
#include <cmath>

namespace NebrikShared {

namespace Layout = RecordingCameraLayout;
using Action = RecordingCameraAction;

namespace {

QPointF pointerLocation()
{
    return Platform::ScreenGeometry::fromQt(QPointF(QCursor::pos()));
}

void appendNodes(const QList<RecordingCameraMenuNode>& nodes, QMenu& menu, QHash<int, Action>& actions)
{
    using Content = RecordingCameraMenuNode::Content;
    for (const RecordingCameraMenuNode& node : nodes) {
        switch (node.content) {
        case Content::action: {
            const int tag = int(actions.size()) + 1;
            actions.insert(tag, node.action);
            QAction* item = menu.addAction(node.title);
            item->setData(tag);
            item->setCheckable(node.isOn);
            item->setChecked(node.isOn);
            // Each item follows its node: a command the menu model disables
            // is never offered.
            item->setEnabled(node.isEnabled);
            break;
        }
        case Content::submenu: {
            QMenu* sub = menu.addMenu(node.title);
            sub->setWindowTitle(menu.windowTitle());
            appendNodes(node.children, *sub, actions);
            sub->setEnabled(node.isEnabled);
            break;
        }
        case Content::separator: menu.addSeparator(); break;
        case Content::hint: menu.addAction(node.title)->setEnabled(false); break;
        }
    }
}

}  // namespace

void RecordingCameraController::writeEnabled(bool enabled)
{
    SettingsStore store(*m_preferences.defaults);
    AppSettings settings = store.load();
    settings.recordingCameraEnabled = enabled;
    store.save(settings);
}

void RecordingCameraController::toggle()
{
    if (!isShowing() && !m_isAvailable) {
        beep();
        return;
    }
    const bool on = !isShowing();
    writeEnabled(on);
    RecordingCameraOptions options = m_options;
    options.enabled = on;
    reconfigure(m_regionRect, options, m_stage);
}

void RecordingCameraController::setEnabled(bool enabled)
{
    if (!isShowing()) {
        if (!enabled)
            return;
        if (!m_isAvailable) {
            beep();
            return;
        }
    } else if (enabled) {
        return;
    }
    writeEnabled(enabled);
    RecordingCameraOptions options = m_options;
    options.enabled = enabled;
    reconfigure(m_regionRect, options, m_stage);
}

void RecordingCameraController::setPaused(bool paused)
{
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    if (m_bubble)
        m_bubble->setPaused(paused);
}

void RecordingCameraController::adjustSize(double delta)
{
    const double current = m_options.resolvedSize(regionSize());
    if (!isShowing())
        return;
    const std::optional<double> side = Layout::clampedSide(current + delta, m_options.shape, regionSize());
    if (!side || *side == current)
        return;
    SettingsStore store(*m_preferences.defaults);
    AppSettings settings = store.load();
    settings.recordingCameraSize = qint64(*side);
    store.save(settings);
    RecordingCameraOptions options = m_options;
    options.size = *side;
    reconfigure(m_regionRect, options, m_stage);
}

void RecordingCameraController::adjustZoom(double delta)
{
    if (!isShowing() || !std::isfinite(delta))
        return;
    const double zoom = std::clamp(m_options.zoom + delta, 1.0, RecordingCameraOptions::maximumZoom);
    if (std::abs(zoom - m_options.zoom) <= 0.0001)
        return;
    RecordingCameraOptions options = m_options;
    options.zoom = zoom;
    if (zoom == 1)
        options.pan = {};
    m_preferences.setFraming({options.zoom, options.pan}, options.deviceID);
    reconfigure(m_regionRect, options, m_stage);
}

bool RecordingCameraController::canPan() const
{
    if (!m_bubble || !m_camera.isOpen())
        return false;
    const QSize source = m_camera.sourceSize();
    if (source.width() <= 0)
        return false;
    const QSizeF free = RecordingCameraFraming::freedom(QSizeF(source), aspectRatio(m_options.shape), m_options.zoom);
    return free.width() > 0.5 || free.height() > 0.5;
}

void RecordingCameraController::panBy(QSizeF movement)
{
    if (!m_bubble || !m_camera.isOpen())
        return;
    const QSizeF bubble = m_bubble->pictureRect().size();
    const QSizeF source(m_camera.sourceSize());
    if (source.width() <= 0)
        return;
    QPointF pan = m_options.pan;
    if (bubble.width() > 0 && bubble.height() > 0 && source.height() > 0)
        pan = RecordingCameraFraming::pannedBy(movement, pan, source, aspectRatio(m_options.shape), m_options.zoom,
                                               bubble, m_options.mirrored);
    if (pan == m_options.pan)
        return;
    m_preferences.setFraming({m_options.zoom, pan}, m_options.deviceID);
    RecordingCameraOptions options = m_options;
    options.pan = pan;
    reconfigure(m_regionRect, options, m_stage);
}

void RecordingCameraController::dragBegan()
{
    m_dragStartOrigin = bubbleFrame() ? bubbleFrame()->topLeft() : QPointF();
}

void RecordingCameraController::dragBubble(QSizeF movement)
{
    const std::optional<QRectF> frame = bubbleFrame();
    if (!frame)
        return;
    // In y-up points the frame's origin is its bottom-left corner.
    const QPointF origin = m_dragStartOrigin + QPointF(movement.width(), movement.height());
    const QPointF relative =
        Layout::snapped(Layout::relative(origin, frame->size(), m_regionRect), frame->size(), m_regionRect);
    const QRectF target = Layout::frame(relative, frame->size(), m_regionRect);
    m_bubble->move(Platform::ScreenGeometry::toQt(target).toRect().topLeft());
    m_preferences.setPosition(relative);
}

void RecordingCameraController::dragEnded()
{
    if (const std::optional<QRectF> frame = bubbleFrame())
        m_preferences.setPosition(Layout::relative(frame->topLeft(), frame->size(), m_regionRect));
}

void RecordingCameraController::moveToCorner(RecordingCameraCorner corner)
{
    const std::optional<QRectF> frame = bubbleFrame();
    if (!frame)
        return;
    m_preferences.setPosition(relativePosition(corner));
    const QRectF target = Layout::frame(relativePosition(corner), frame->size(), m_regionRect);
    if (target == *frame)
        return;
    auto* animation = new QVariantAnimation(m_bubble);
    animation->setDuration(150);
    animation->setStartValue(m_bubble->geometry());
    animation->setEndValue(Platform::ScreenGeometry::toQt(target).toRect());
    const QPointer<RecordingCameraBubbleView> bubble = m_bubble;
    QObject::connect(animation, &QVariantAnimation::valueChanged, m_bubble, [bubble](const QVariant& value) {
        if (bubble)
            bubble->setGeometry(value.toRect());
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool RecordingCameraController::handleMagnify(double magnification, QPointF pointer, bool option)
{
    if (!m_bubble || !m_bubble->isVisible() || magnification == 0 || !std::isfinite(magnification))
        return false;
    const QRectF picture = m_bubble->pictureRect();
    const QRectF onScreen(bubbleFrame()->topLeft() + QPointF(Layout::shadowPadding, Layout::shadowPadding),
                          picture.size());
    if (!onScreen.contains(pointer))
        return false;
    // Another window of ours over the bubble there takes the pinch itself.
    if (QWidget* top = QApplication::widgetAt(Platform::ScreenGeometry::toQt(pointer).toPoint());
        top && top->window() != m_bubble)
        return false;
    if (option)
        adjustZoom(magnification * 1.5);
    else
        adjustSize(m_options.resolvedSize(regionSize()) * magnification);
    return true;
}

QList<RecordingCameraMenuNode> RecordingCameraController::menuNodes() const
{
    const RecordingCameraCapabilities capabilities =
        RecordingCameraCapabilities::make(availableCameras(*m_services.cameras),
                                          Layout::maximumSide(m_options.shape, regionSize()), false);
    return RecordingCameraMenu::nodes(m_options, capabilities);
}

void RecordingCameraController::presentMenu(const std::optional<QRectF>& near)
{
    s_isMenuOpen = true;
    QMenu menu;
    // Other programs (and tests) find the menu's windows by this name.
    menu.setWindowTitle(QStringLiteral("camera menu"));
    m_menuActions.clear();
    appendNodes(menuNodes(), menu, m_menuActions);

    QPointF location = pointerLocation();
    if (near)
        location = RecordingCameraMenu::location(*near, menu.sizeHint().height());
    // The menu's top-left corner, in Qt's coordinates.
    const QPoint topLeft = Platform::ScreenGeometry::toQt(location).toPoint();

    // A bubble above the menus' level would cover its own menu.
    const QPointer<RecordingCameraBubbleView> bubble = m_bubble;
    std::optional<Platform::WindowLevel> level;
    if (bubble && bubble->floating().level() > Platform::WindowLevel::regionOverlay) {
        level = bubble->floating().level();
        bubble->floating().setLevel(Platform::WindowLevel::regionOverlay);
        bubble->floating().raise();
    }
    QAction* chosen = menu.exec(topLeft);
    const int tag = chosen ? chosen->data().toInt() : 0;
    if (level && bubble)
        bubble->floating().setLevel(*level);
    s_isMenuOpen = false;
    if (tag)
        handleMenu(tag);
    if (m_bubble) {
        setLevelForStage();
        m_bubble->floating().raise();
    }
}

void RecordingCameraController::handleMenu(int tag)
{
    const auto it = m_menuActions.constFind(tag);
    if (it == m_menuActions.cend())
        return;
    chooseFromMenu(*it);
}

void RecordingCameraController::chooseFromMenu(const RecordingCameraAction& action)
{
    if (action.kind == Action::Kind::corner) {
        moveToCorner(action.corner);
        return;
    }
    RecordingCameraOptions next = RecordingCameraMenu::apply(action, m_options);
    if (action.kind == Action::Kind::zoom || action.kind == Action::Kind::resetFraming) {
        m_preferences.setFraming({next.zoom, next.pan}, next.deviceID);
        reconfigure(m_regionRect, next, m_stage);
        return;
    }
    if (next == m_options)
        return;
    SettingsStore store(*m_preferences.defaults);
    AppSettings settings = store.load();
    settings.recordingCameraDeviceID = next.deviceID;
    settings.recordingCameraSize = std::isfinite(next.size) ? qint64(next.size) : 0;
    settings.recordingCameraShape = next.shape;
    settings.recordingCameraMirrored = next.mirrored;
    settings.recordingCameraBackground = next.background;
    store.save(settings);
    m_preferences.setBorder(next.border);
    m_preferences.setShadow(next.shadow);
    m_preferences.setCenterStage(next.centerStage);
    if (next.deviceID != m_options.deviceID) {
        const RecordingCameraPreferences::Framing framing = m_preferences.framing(next.deviceID);
        next.zoom = framing.zoom;
        next.pan = framing.pan;
    }
    reconfigure(m_regionRect, next, m_stage);
}

}  // namespace NebrikShared
