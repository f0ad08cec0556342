#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerScreenPlace.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "Platform/Geometry/ScreenList.h"

namespace NebrikShared {

double PinnedStickerScreenPlace::backingScale() const
{
    return m_window ? m_window->backingScaleFactor() : 2.0;
}

double PinnedStickerScreenPlace::maxWindowLength() const
{
    return maxDevicePixels / backingScale();
}

std::optional<QRectF> PinnedStickerScreenPlace::screenFrame(QPointF point) const
{
    if (!m_screens)
        return std::nullopt;
    const auto screens = m_screens->screens();
    for (const Platform::ScreenInfo& screen : screens)
        if (Platform::rectContains(screen.frame, point))
            return screen.frame;
    if (m_window)
        if (const auto index = m_screens->screenIndexOf(m_window->nativeWindow());
            index && *index >= 0 && *index < screens.size())
            return screens[*index].frame;
    return std::nullopt;
}

std::optional<QRectF> PinnedStickerScreenPlace::visibleFrameAround(QPointF point) const
{
    if (!m_screens)
        return std::nullopt;
    for (const Platform::ScreenInfo& screen : m_screens->screens())
        if (Platform::rectContains(screen.frame, point))
            return screen.visibleFrame;
    return std::nullopt;
}

QPointF PinnedStickerScreenPlace::pointerLocation() const
{
    return m_screens ? m_screens->pointerLocation() : QPointF();
}

QPointF PinnedStickerScreenPlace::zoomAnchor(std::optional<QPointF> anchorScreen) const
{
    if (anchorScreen)
        return *anchorScreen;
    const QPointF pointer = pointerLocation();
    if (!m_window || Platform::rectContains(m_frame, pointer))
        return pointer;
    return m_frame.center();
}

bool PinnedStickerScreenPlace::setFrame(const QRectF& frame)
{
    if (frame == m_frame)
        return false;
    m_frame = frame;
    return true;
}

bool PinnedStickerScreenPlace::setVisible(bool visible)
{
    if (visible == m_isVisible)
        return false;
    m_isVisible = visible;
    return true;
}

}  // namespace NebrikShared
