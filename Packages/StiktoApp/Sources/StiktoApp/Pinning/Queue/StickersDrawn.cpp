#include "StiktoApp/Pinning/Queue/StickersDrawn.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "Platform/Concurrency/Scheduler.h"

#include <memory>
#include <utility>

namespace StiktoApp::StickersDrawn {

namespace {

void poll(Platform::Scheduler& scheduler, QList<QUuid> ids, double until, std::function<bool(const QUuid&)> awaits,
          std::function<void()> then)
{
    ids.removeIf([&](const QUuid& id) { return !awaits(id); });
    if (ids.isEmpty() || scheduler.uptime() >= until)
        return then();
    scheduler.after(pollInterval,
                    [&scheduler, ids, until, awaits = std::move(awaits), then = std::move(then)]() mutable {
                        poll(scheduler, std::move(ids), until, std::move(awaits), std::move(then));
                    });
}

}  // namespace

bool awaitsPaint(const NebrikShared::PinnedImageManager& stickers, const QUuid& id)
{
    const NebrikShared::PinnedImageWindowController* controller = stickers.controller(id);
    return controller && controller->awaitsFirstDraw();
}

void wait(Platform::Scheduler& scheduler, const QList<QUuid>& ids, std::function<bool(const QUuid&)> awaits,
          std::function<void()> then)
{
    poll(scheduler, ids, scheduler.uptime() + bound, std::move(awaits), std::move(then));
}

}  // namespace StiktoApp::StickersDrawn
