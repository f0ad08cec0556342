#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerTransformRun.h"

#include <utility>

namespace NebrikShared {

PinnedStickerTransformRun::PinnedStickerTransformRun() : m_self(std::make_shared<PinnedStickerTransformRun*>(this)) {}

PinnedStickerTransformRun::~PinnedStickerTransformRun()
{
    // A host that outlives the run must not call back into it.
    if (const auto lifetime = m_hostLifetime.lock())
        lifetime->onGone = nullptr;
}

PinnedImageTransformAnimating* PinnedStickerTransformRun::host()
{
    if (m_hostLifetime.expired()) {
        m_host = nullptr;
        if (resolve)
            setHost(resolve());
    }
    return m_host;
}

void PinnedStickerTransformRun::setHost(PinnedImageTransformAnimating* host)
{
    m_host = host;
    m_hostLifetime = host ? host->lifetime() : std::weak_ptr<PinnedImageTransformAnimating::Lifetime>();
}

void PinnedStickerTransformRun::commitDisplayed(const PinnedStickerOrientation& orientation)
{
    if (PinnedImageTransformAnimating* current = host())
        current->commitDisplayedTransform(orientation.quarterTurns, orientation.flipHorizontal,
                                          orientation.flipVertical);
}

void PinnedStickerTransformRun::applyViewport(const std::optional<QRectF>& unitRect)
{
    if (PinnedImageTransformAnimating* current = host())
        current->applyViewportUnitRect(unitRect);
}

quint64 PinnedStickerTransformRun::begin(PinnedImageTransformAnimating& host, Running running,
                                         std::function<void()> hostGone)
{
    m_running = running;
    const quint64 generation = ++m_generation;
    if (const auto lifetime = host.lifetime().lock()) {
        lifetime->onGone = [self = std::weak_ptr<PinnedStickerTransformRun*>(m_self), generation,
                            going = host.lifetime(), hostGone = std::move(hostGone)] {
            const auto alive = self.lock();
            if (!alive)
                return;
            PinnedStickerTransformRun& run = **alive;
            // A host that is no longer the sticker's leaves its successor alone.
            if (run.m_hostLifetime.lock() == going.lock()) {
                run.m_host = nullptr;
                run.m_hostLifetime.reset();
            }
            if (run.m_generation == generation && hostGone)
                hostGone();
        };
    }
    return generation;
}

void PinnedStickerTransformRun::markSpun()
{
    if (m_running && m_running->phase == Phase::spinning)
        m_running->phase = Phase::spun;
}

void PinnedStickerTransformRun::end()
{
    if (const auto lifetime = m_hostLifetime.lock())
        lifetime->onGone = nullptr;
    ++m_generation;
    m_running.reset();
}

}  // namespace NebrikShared
