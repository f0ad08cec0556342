// The overlay's side of an armed recording: the armed bar over a committed
// region, made, moved, hidden and removed as the session asks.
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindow.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionOverlayWindowParts.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionRecordArming.h"

namespace NebrikShared {

RegionRecordArming* RegionOverlayWindow::recordArming() const
{
    return m_arming.data();
}

void RegionOverlayWindow::Parts::openArmedBar(const QRectF& rect, std::optional<uint32_t> window,
                                              RecordingHandOff* handOff, RegionOverlayHooks::ArmedBarActions actions)
{
    RegionRecordArming::Hooks hooks;
    hooks.toWidget = [overlay = &m_overlay](const QRectF& view) { return overlay->toWidget(view); };
    hooks.onStart = std::move(actions.onStart);
    hooks.onCancel = std::move(actions.onCancel);
    hooks.onSwitchToScreenshot = std::move(actions.onSwitchToScreenshot);
    hooks.onCameraMenu = std::move(actions.onCameraMenu);
    hooks.onCameraChanged = std::move(actions.onCameraChanged);
    hooks.onEffectsChanged = std::move(actions.onEffectsChanged);
    m_overlay.m_arming =
        RegionRecordArming::arm(m_overlay, m_overlay.m_screen.frame.size(), rect, window, handOff, std::move(hooks));
}

void RegionOverlayWindow::Parts::closeArmedBar()
{
    if (!m_overlay.m_arming)
        return;
    RegionRecordArming* arming = m_overlay.m_arming.data();
    m_overlay.m_arming.clear();
    arming->setBarHidden(true);
    // The bar's own button may be the caller.
    arming->deleteLater();
}

void RegionOverlayWindow::Parts::setArmedBarHidden(bool hidden)
{
    if (m_overlay.m_arming)
        m_overlay.m_arming->setBarHidden(hidden);
}

void RegionOverlayWindow::Parts::setArmedRegion(const QRectF& rect)
{
    if (m_overlay.m_arming)
        m_overlay.m_arming->setRegion(rect);
}

std::optional<RegionOverlayHooks::ArmedStart> RegionOverlayWindow::Parts::armedStart() const
{
    const RegionRecordArming* arming = m_overlay.m_arming.data();
    if (!arming)
        return std::nullopt;
    RegionOverlayHooks::ArmedStart start;
    start.format = arming->format();
    start.pinAfterGIF = arming->pinAfterGIF();
    start.window = arming->window();
    start.logLine = RegionRecordArming::startLogLine(start.format, start.pinAfterGIF);
    return start;
}

}  // namespace NebrikShared
