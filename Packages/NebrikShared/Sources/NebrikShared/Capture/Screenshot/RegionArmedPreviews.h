#pragma once
// The camera bubble and the recording effects shown over a committed region
// while its recording is armed: shown when arming starts, updated when the
// bar's camera or effects change, following the region, ended when the
// session's interface for the region is torn down. The camera menu asked for
// from the bar switches the camera on first when it has no bubble yet and
// opens once the bubble shows; without a bubble to open it at, it beeps.
// The overlay calls these; the previews themselves are the recording's,
// reached through the hand-off. Regions are global points, y up. Main thread.
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"

#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class RegionArmedPreviews {
public:
    struct Session {
        // The session records (its mode is record).
        std::function<bool()> isRecording;
        // The committed region on the screen; none without one, or without a
        // window to show it in.
        std::function<std::optional<QRectF>()> region;
        // The camera menu closed: it had the keyboard and the pointer.
        std::function<void()> cameraMenuClosed;
    };

    // None: nothing is armed, so nothing shows and ending does nothing.
    RegionArmedPreviews(RecordingHandOff* handOff, Session session);

    // Shows the camera preview over the armed region, or ends it.
    void updateCameraPreview(bool enabled);
    // The bar's camera menu.
    void presentCameraMenu();
    // Shows, updates or ends the effects preview.
    void refreshEffectsPreview();
    // The armed region changed: the previews move over it.
    void followRegion();
    // Hidden while the region is dragged, back over it afterwards.
    void setHidden(bool hidden);
    // Ends both previews (one handed over to a starting recording stays),
    // then removes the rest of the region's interface.
    void tearDownSessionUI(const std::function<void()>& removeSessionParts);

    // The camera menu waits for the bubble.
    bool pendingCameraMenu() const { return m_pendingCameraMenu; }

private:
    std::optional<QRectF> armedRegion() const;
    bool cameraHasWindow() const;
    void openCameraMenu();
    void beep();

    RecordingHandOff* m_handOff;
    Session m_session;
    bool m_pendingCameraMenu = false;
};

}  // namespace NebrikShared
