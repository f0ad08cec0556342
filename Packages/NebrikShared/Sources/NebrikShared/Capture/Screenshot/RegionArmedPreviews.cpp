#include "NebrikShared/Capture/Screenshot/RegionArmedPreviews.h"

#include <utility>

namespace NebrikShared {

RegionArmedPreviews::RegionArmedPreviews(RecordingHandOff* handOff, Session session)
    : m_handOff(handOff), m_session(std::move(session))
{}

std::optional<QRectF> RegionArmedPreviews::armedRegion() const
{
    if (!m_session.isRecording || !m_session.isRecording() || !m_session.region)
        return std::nullopt;
    return m_session.region();
}

bool RegionArmedPreviews::cameraHasWindow() const
{
    return m_handOff && m_handOff->armedPreviews().cameraHasWindow();
}

void RegionArmedPreviews::openCameraMenu()
{
    if (!m_handOff)
        return;
    m_handOff->armedPreviews().presentCameraMenu();
    if (m_session.cameraMenuClosed)
        m_session.cameraMenuClosed();
}

void RegionArmedPreviews::beep()
{
    if (m_handOff)
        m_handOff->armedPreviews().beep();
}

void RegionArmedPreviews::updateCameraPreview(bool enabled)
{
    const std::optional<QRectF> region = armedRegion();
    if (enabled && region) {
        if (m_handOff)
            m_handOff->armedPreviews().showCamera(*region);
        if (!m_pendingCameraMenu)
            return;
        m_pendingCameraMenu = false;
        // No bubble came (no camera, a region too small): the menu is not
        // left waiting for a later switch.
        if (cameraHasWindow())
            openCameraMenu();
        else
            beep();
        return;
    }
    if (m_handOff)
        m_handOff->endArmedCameraPreview(false);
    // Wanted but nowhere to show: the menu asked for cannot open. Switched
    // off, the bar has told of it already.
    if (std::exchange(m_pendingCameraMenu, false) && enabled)
        beep();
}

void RegionArmedPreviews::presentCameraMenu()
{
    if (cameraHasWindow()) {
        openCameraMenu();
        return;
    }
    m_pendingCameraMenu = true;
    const bool wanted = m_handOff && m_handOff->armedCamera();
    if (!wanted && m_handOff) {
        // The bar answers once it knows whether a camera can be used, and the
        // answer shows the bubble and opens the menu.
        m_handOff->setArmedCamera(true);
        return;
    }
    updateCameraPreview(true);
    if (std::exchange(m_pendingCameraMenu, false))
        beep();
}

void RegionArmedPreviews::refreshEffectsPreview()
{
    if (const std::optional<QRectF> region = armedRegion()) {
        if (m_handOff)
            m_handOff->armedPreviews().refreshEffects(*region);
    } else if (m_handOff) {
        m_handOff->endArmedEffectsPreview();
    }
}

void RegionArmedPreviews::followRegion()
{
    if (const std::optional<QRectF> region = armedRegion(); region && m_handOff)
        m_handOff->armedPreviews().follow(*region);
}

void RegionArmedPreviews::setHidden(bool hidden)
{
    if (const std::optional<QRectF> region = armedRegion(); region && m_handOff)
        m_handOff->armedPreviews().setHidden(hidden, *region);
}

void RegionArmedPreviews::tearDownSessionUI(const std::function<void()>& removeSessionParts)
{
    if (m_handOff) {
        m_handOff->endArmedCameraPreview(false);
        m_handOff->endArmedEffectsPreview();
    }
    if (removeSessionParts)
        removeSessionParts();
}

}  // namespace NebrikShared
