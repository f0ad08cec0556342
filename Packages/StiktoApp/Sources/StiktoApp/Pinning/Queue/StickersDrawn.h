#pragma once
// Waits for stickers to be first drawn: a crash while a picture is first
// painted, or reduced on a worker after that first paint, is still one of its
// pinning, so what marks a pin as begun is cleared only once its stickers were
// drawn. Main thread.
#include <QList>
#include <QUuid>
#include <functional>

namespace NebrikShared {
class PinnedImageManager;
}
namespace Platform {
class Scheduler;
}

namespace StiktoApp::StickersDrawn {

// How long it waits at most: a window another covers may never be drawn.
inline constexpr double bound = 5.0;
inline constexpr double pollInterval = 0.004;

// Whether the sticker is shown but not drawn yet, or its picture's reduction
// that follows the first draw is not done (PinnedImageWindowController::
// awaitsFirstDraw).
bool awaitsPaint(const NebrikShared::PinnedImageManager& stickers, const QUuid& id);

// Runs `then` once `awaits` answers false for every one of the stickers, or
// `bound` seconds have passed; at once when none waits. `awaits` is asked on
// later turns of the event loop: it answers false once what it looks at is
// gone. The scheduler outlives the wait.
void wait(Platform::Scheduler& scheduler, const QList<QUuid>& ids, std::function<bool(const QUuid&)> awaits,
          std::function<void()> then);

}  // namespace StiktoApp::StickersDrawn
