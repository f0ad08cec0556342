// Snapshots of a presented screen: with the screen behind the ink, or the ink
// alone on transparency.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QMetaMethod>

namespace NebrikShared {

namespace {
constexpr double snapshotToastSeconds = 1.6;
}  // namespace

QList<uint32_t> PresentationSnapshot::windowsToExclude(const QList<OwnedWindow>& windows, int64_t ourPID,
                                                       const QList<uint32_t>& keep)
{
    QList<uint32_t> excluded;
    for (const OwnedWindow& window : windows)
        if (window.pid == ourPID && !keep.contains(window.id))
            excluded.append(window.id);
    return excluded;
}

void PresentationController::saveSnapshot(bool withBackground)
{
    if (!m_active)
        return;
    const std::optional<PresentationSurfacePort*> target = m_surfaces.withPointer();
    if (!target)
        return;
    std::optional<RecordingScreen> screen;
    for (const RecordingScreen& each : m_surfaces.allScreens())
        if (each.displayID == (*target)->displayID())
            screen = each;
    if (!screen)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    if (withBackground) {
        if (!m_host.captureScreen) {
            deliverSnapshot(std::nullopt);
            return;
        }
        m_host.captureScreen(*screen, m_overlayWindowIDs, [this, alive](std::optional<QImage> image) {
            if (!alive.expired())
                encodeAndDeliver(image);
        });
        return;
    }
    encodeAndDeliver((*target)->canvas().renderInk(screen->info.backingScaleFactor));
}

void PresentationController::encodeAndDeliver(const std::optional<QImage>& image)
{
    if (!image || image->isNull() || !m_host.encodePng) {
        deliverSnapshot(std::nullopt);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_host.encodePng(*image, [this, alive](std::optional<QByteArray> png) {
        if (!alive.expired())
            deliverSnapshot(png);
    });
}

void PresentationController::deliverSnapshot(const std::optional<QByteArray>& png)
{
    // Saved only when someone took the picture: one that went nowhere failed.
    const bool listened =
        m_onSnapshot || isSignalConnected(QMetaMethod::fromSignal(&PresentationController::snapshotTaken));
    const bool taken = png && !png->isEmpty() && listened;
    if (taken) {
        Q_EMIT snapshotTaken(*png);
        if (m_onSnapshot)
            m_onSnapshot(*png);
    }
    if (m_host.toast)
        m_host.toast(L(taken ? QStringLiteral("present.toast.snapshotSaved")
                             : QStringLiteral("present.toast.snapshotFailed")),
                     snapshotToastSeconds);
}

}  // namespace NebrikShared
