#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"

#include "Platform/Geometry/ScreenGeometry.h"

#include <QCoreApplication>
#include <QNativeGestureEvent>

namespace NebrikShared {

PinnedStickerMagnifyEventRouter& PinnedStickerMagnifyEventRouter::shared()
{
    static auto* router = new PinnedStickerMagnifyEventRouter;
    return *router;
}

void PinnedStickerMagnifyEventRouter::registerOwner(QObject* owner, Handler handler)
{
    m_entries[owner] = Entry{owner, std::move(handler)};
    updateListening();
}

void PinnedStickerMagnifyEventRouter::unregisterOwner(QObject* owner)
{
    m_entries.erase(owner);
    prune();
    if (m_entries.empty())
        updateListening();
}

void PinnedStickerMagnifyEventRouter::prune()
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.owner ? std::next(it) : m_entries.erase(it);
}

void PinnedStickerMagnifyEventRouter::updateListening()
{
    const bool wanted = !m_entries.empty();
    if (wanted == m_isListening || !QCoreApplication::instance())
        return;
    m_isListening = wanted;
    if (wanted)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool PinnedStickerMagnifyEventRouter::dispatch(double magnification, QPointF pointer)
{
    if (magnification == 0)
        return false;
    prune();
    // A handler may unregister owners: walk a copy.
    const auto entries = m_entries;
    for (const auto& [key, entry] : entries)
        if (entry.owner && entry.handler && entry.handler(magnification, pointer))
            return true;
    return false;
}

bool PinnedStickerMagnifyEventRouter::eventFilter(QObject* watched, QEvent* event)
{
    // A gesture reaches the window and then its widgets: offer it once.
    if (event->type() == QEvent::NativeGesture && watched->isWindowType()) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            return dispatch(gesture->value(), Platform::ScreenGeometry::fromQt(gesture->globalPosition()));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace NebrikShared
