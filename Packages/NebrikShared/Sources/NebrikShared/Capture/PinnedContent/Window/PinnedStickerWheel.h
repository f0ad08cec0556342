#pragma once
// The wheel and pinches aimed at a sticker: Command-wheel fades it, Option-wheel
// zooms a note, over the sticker (with its chrome while it shows) only; a pinch
// zooms a visible, uncovered, not fully transparent sticker. While the editor
// is open over the sticker, both stay quiet. A sticker that lets clicks through
// gets no wheel events of its own, so while it is fully transparent the wheel
// is watched desktop-wide.
//
// It reaches the rest of the sticker only through `Sticker`. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerInput.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedImageSessionController;
class PinnedStickerMagnifyEventRouter;

class PinnedStickerWheel final : public QObject {
public:
    struct Sticker {
        std::function<bool()> hasWindow;
        std::function<bool()> isEditing;
        // Where the pointer counts as over the sticker, global points, y up.
        std::function<QRectF()> pointerRegion;
        // No other window covers the sticker at the point.
        std::function<bool(QPointF pointer)> isFrontmostAt;
        // Shows the chrome for a while.
        std::function<void()> revealControls;
    };

    // Pinches reach `owner` through the router; both outlive this.
    PinnedStickerWheel(const PinnedContentPayload& payload, PinnedImageSessionController& session,
                       PinnedStickerMagnifyEventRouter* pinches, QObject& owner, Sticker sticker);
    ~PinnedStickerWheel() override;

    // True when the step or pinch was used (and goes no further).
    bool wheel(const PinnedStickerWheelStep& step);
    bool commandWheel(const PinnedStickerWheelStep& step);
    bool optionZoomWheel(const PinnedStickerWheelStep& step);
    bool magnify(double magnification, QPointF pointer);

    // Starts listening for pinches and, as the session changes, the wheel
    // desktop-wide; `remove` ends both.
    void install();
    void remove();
    // The wheel is watched desktop-wide now (it sees the window's own steps too).
    bool watchesDesktop() const { return m_globalWheelToken.has_value(); }

private:
    void updateGlobalWheelMonitor();

    const PinnedContentPayload& m_payload;
    PinnedImageSessionController& m_session;
    PinnedStickerMagnifyEventRouter* m_pinches;
    QObject& m_owner;
    Sticker m_sticker;
    bool m_installed = false;
    std::optional<quint64> m_globalWheelToken;
};

}  // namespace NebrikShared
