// The recording controller's overlays: the drawing layer, the effects overlay
// and the camera bubble kept in the recorded picture, presentation mode taking
// the drawing over, and a recorded window followed as it moves.
#include "NebrikShared/Capture/Recording/RecordingController.h"

#include "NebrikShared/Capture/Kit/PresentationModePort.h"
#include "NebrikShared/Capture/Kit/RecordingDrawingKeys.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Shared/System/LogCategory.h"

#include <QDebug>

namespace NebrikShared {

namespace {
constexpr double windowFollowInterval = 0.25;
}

bool RecordingController::presentationActive() const
{
    return m_ports.presentation && m_ports.presentation->isActive();
}

QList<LiveContextMenuEffectRow> RecordingController::effectRows() const
{
    QList<LiveContextMenuEffectRow> rows;
    if (!m_effectsSetUp)
        return rows;
    const BuildTarget target = m_ports.buildTarget ? m_ports.buildTarget() : BuildTarget::current();
    const QList<RecordingEffectsController::Effect> offered = RecordingEffectsController::offered(target);
    for (qsizetype i = 0; i < offered.size(); ++i) {
        const int tag = RecordingEffectsController::tag(offered[i]);
        rows.append({tag, RecordingEffectsController::title(offered[i]), m_ports.effects->isEffectOn(tag),
                     LiveContextMenuEffectRow::digitKey(int(i))});
    }
    return rows;
}

void RecordingController::setUpCapturedOverlays(const QRectF& region)
{
    const bool drawingPossible =
        m_ports.makeDrawingLayer && !(m_ports.compositorRunning && !m_ports.compositorRunning());
    if (drawingPossible) {
        std::unique_ptr<RecordingDrawingLayerPort> layer = m_ports.makeDrawingLayer();
        const BuildTarget target = m_ports.buildTarget ? m_ports.buildTarget() : BuildTarget::current();
        layer->setDrawModifier(RecordingDrawingKeys::drawModifier(m_settings.annotationDrawModifier, target));
        layer->hudFrameProvider = [self = QPointer(this)]() -> std::optional<QRectF> {
            return self && self->m_hudModel ? self->m_ports.chrome->barFrame() : std::nullopt;
        };
        layer->onModeChange = [self = QPointer(this)] {
            if (!self || !self->m_drawing || !self->m_hudModel)
                return;
            self->m_hudModel->setAnnotating(self->m_drawing->isDrawing());
            self->m_hudModel->setAnnotateAvailable(!self->m_drawing->isSuspended());
        };
        // The backdrop lies in the effects overlay, under the ink.
        layer->onCycleBackdrop = [self = QPointer(this)] {
            if (!self || !self->m_drawing || !self->m_effectsSetUp)
                return;
            self->m_ports.effects->cycleBackdrop();
            self->m_drawing->showBackdrop(self->m_ports.effects->backdrop());
        };
        layer->onSetBackdrop = [self = QPointer(this)](LiveAnnotationBackdrop backdrop) {
            if (!self || !self->m_drawing || !self->m_effectsSetUp)
                return;
            self->m_ports.effects->setBackdrop(backdrop);
            self->m_drawing->showBackdrop(backdrop);
        };
        layer->effectRowsProvider = [self = QPointer(this)] {
            return self ? self->effectRows() : QList<LiveContextMenuEffectRow>();
        };
        layer->onToggleEffect = [self = QPointer(this)](int id) {
            if (!self || !self->m_effectsSetUp)
                return;
            for (const LiveContextMenuEffectRow& row : self->effectRows())
                if (row.id == id) {
                    self->m_ports.effects->toggleEffect(id);
                    return;
                }
        };
        layer->prepare(region);
        m_drawing = std::move(layer);
        m_drawing->setSuspended(presentationActive());
        if (m_hudModel)
            m_hudModel->setAnnotateAvailable(!m_drawing->isSuspended());
        observePresentationMode();
    }
    // The bubble shares the drawing layer's level: it stays on top of the ink.
    m_ports.camera->bringToFront();
    refreshOverlayWhitelist(WhitelistRefresh::sessionStart);
}

void RecordingController::observePresentationMode()
{
    if (m_presentationObserver || !m_ports.presentation)
        return;
    m_presentationObserver = m_ports.presentation->observeChanges(this, [this] { presentationChanged(); });
}

void RecordingController::stopObservingPresentationMode()
{
    disconnect(m_presentationObserver);
    m_presentationObserver = {};
}

void RecordingController::presentationChanged()
{
    if (!m_drawing)
        return;
    const bool active = presentationActive();
    m_drawing->setSuspended(active);
    if (m_hudModel)
        m_hudModel->setAnnotateAvailable(!active);
    refreshOverlayWhitelist(WhitelistRefresh::presentationChanged);
}

void RecordingController::refreshOverlayWhitelist(WhitelistRefresh origin)
{
    QList<uint32_t> ids;
    if (m_drawing)
        if (const std::optional<uint32_t> id = m_drawing->overlayWindowID())
            ids.append(*id);
    if (m_effectsSetUp)
        if (const std::optional<uint32_t> id = m_ports.effects->overlayWindowID())
            ids.append(*id);
    if (const std::optional<uint32_t> id = m_ports.camera->overlayWindowID())
        ids.append(*id);
    if (m_ports.presentation)
        ids.append(m_ports.presentation->overlayWindowIDs());
    if (ids.isEmpty() || !m_engine)
        return;
    m_engine->includeOwnWindows(ids, [self = QPointer(this), origin](const QString& error) {
        if (!self || error.isEmpty())
            return;
        qCWarning(lcShared).noquote() << "[Nebrik] overlay whitelist failed: " + error;
        switch (origin) {
        case WhitelistRefresh::presentationChanged: break;
        case WhitelistRefresh::sessionStart:
            // Overlays the movie would not show are taken down.
            if (self->m_drawing)
                self->m_drawing->close();
            self->m_drawing.reset();
            if (self->m_effectsSetUp) {
                self->m_ports.effects->onOptionsChange = nullptr;
                self->m_ports.effects->close();
                self->m_effectsSetUp = false;
            }
            self->m_ports.camera->hide();
            if (self->m_hudModel)
                self->m_hudModel->setCameraOn(false);
            break;
        case WhitelistRefresh::cameraChanged:
            if (self->m_ports.camera->isOn())
                self->m_ports.camera->setEnabled(false);
            break;
        }
    });
}

void RecordingController::startFollowingCapturedWindow()
{
    if (!m_target || !m_target->isWindow() || !m_ports.windowScreenRect)
        return;
    const uint32_t id = std::get<RecordingTarget::Window>(m_target->value).id;
    const std::optional<QRectF> frame = m_ports.windowScreenRect(id);
    if (!frame)
        return;
    m_followedWindowStart = FollowedWindow{id, frame->topLeft(), m_target->screenRect()};
    m_followedWindowMisses = 0;
    scheduleWindowFollow();
}

void RecordingController::scheduleWindowFollow()
{
    m_windowFollowTimer = scheduler().after(windowFollowInterval, [self = QPointer(this)] {
        if (!self || !self->m_followedWindowStart)
            return;
        self->scheduleWindowFollow();
        self->followCapturedWindow();
    });
}

void RecordingController::followCapturedWindow()
{
    if (!m_followedWindowStart || !m_target)
        return;
    const std::optional<QRectF> screen =
        m_ports.screenFrame ? m_ports.screenFrame(m_target->displayID()) : std::nullopt;
    if (!screen)
        return;
    const std::optional<QRectF> window = m_ports.windowScreenRect(m_followedWindowStart->id);
    if (!window) {
        if (++m_followedWindowMisses > 1) {
            qCWarning(lcShared).noquote() << "[Nebrik] recorded window closed; finishing with what was captured";
            stopAndDeliver();
        }
        return;
    }
    m_followedWindowMisses = 0;
    // Always from where the window and the rectangle were at the start.
    const QPointF offset = window->topLeft() - m_followedWindowStart->origin;
    const QRectF moved =
        RecordingGeometry::movedRegion(m_followedWindowStart->screenRect, QSizeF(offset.x(), offset.y()), *screen);
    repointCapture(m_target->repositioned(RecordingGeometry::sourceRect(moved, *screen), moved));
}

void RecordingController::repointCapture(const RecordingTarget& next)
{
    if (!m_target || next.screenRect() == m_target->screenRect())
        return;
    const QRectF region = next.screenRect();
    if (m_bracketsShown)
        m_ports.chrome->moveBrackets(region);
    m_ports.chrome->repositionBar(region);
    if (m_drawing)
        m_drawing->follow(region);
    if (m_effectsSetUp)
        m_ports.effects->follow(region);
    m_ports.camera->follow(region);
    if (m_engine && next.sourceRect())
        m_engine->updateSourceRect(*next.sourceRect());
    m_target = next;
}

void RecordingController::tearDownCapturedOverlays()
{
    m_windowFollowTimer.cancel();
    m_followedWindowStart.reset();
    m_followedWindowMisses = 0;
    stopObservingPresentationMode();
    if (m_drawing)
        m_drawing->close();
    m_drawing.reset();
}

}  // namespace NebrikShared
