#include "NebrikShared/Presentation/PresentationSnapshots.h"

#include "NebrikShared/Capture/Annotation/Live/LiveCanvasLogic.h"
#include "NebrikShared/Presentation/PresentationSurfaceSet.h"
#include "NebrikShared/Shared/Localization/Localization.h"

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

PresentationSnapshots::PresentationSnapshots(const PresentationServices& services,
                                             const PresentationSurfaceSet& surfaces,
                                             std::function<bool(const QByteArray& png)> handOn)
    : m_services(services), m_surfaces(surfaces), m_handOn(std::move(handOn))
{}

void PresentationSnapshots::take(bool withBackground, const QList<uint32_t>& keep)
{
    const std::optional<PresentationSurfacePort*> target = m_surfaces.withPointer();
    if (!target)
        return;
    std::optional<RecordingScreen> screen;
    for (const RecordingScreen& each : m_surfaces.allScreens())
        if (each.displayID == (*target)->displayID())
            screen = each;
    if (!screen)
        return;
    if (withBackground) {
        if (!m_services.captureScreen) {
            deliver(std::nullopt);
            return;
        }
        const std::weak_ptr<bool> alive = m_alive;
        m_services.captureScreen(*screen, keep, [this, alive](std::optional<QImage> image) {
            if (!alive.expired())
                encode(image);
        });
        return;
    }
    encode((*target)->canvas().renderInk(screen->info.backingScaleFactor));
}

void PresentationSnapshots::encode(const std::optional<QImage>& image)
{
    if (!image || image->isNull() || !m_services.encodePng) {
        deliver(std::nullopt);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_services.encodePng(*image, [this, alive](std::optional<QByteArray> png) {
        if (!alive.expired())
            deliver(png);
    });
}

void PresentationSnapshots::deliver(const std::optional<QByteArray>& png)
{
    // Saved only when someone took the picture: one that went nowhere failed.
    const bool taken = png && !png->isEmpty() && m_handOn && m_handOn(*png);
    if (m_services.toast)
        m_services.toast(L(taken ? QStringLiteral("present.toast.snapshotSaved")
                                 : QStringLiteral("present.toast.snapshotFailed")),
                         snapshotToastSeconds);
}

}  // namespace NebrikShared
