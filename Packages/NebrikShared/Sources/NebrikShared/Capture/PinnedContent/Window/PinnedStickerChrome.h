#pragma once
// A sticker's chrome and when it shows: it holds the controls the environment
// made and their reveal logic (PinnedChromeRevealController), forwards the
// chrome's and the session's reports to it, watches the Command key in this
// program and any other and, while the sticker lets clicks through, polls the
// pointer. Ending it removes the watches and discards the chrome.
//
// It reaches the rest of the sticker only through `Sticker`. Main thread only.
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class PinnedChromeRevealController;
class PinnedImageControlsOverlay;
class PinnedImageSessionController;

class PinnedStickerChrome final : public QObject {
public:
    // What the chrome asks of the sticker.
    struct Sticker {
        std::function<bool()> hasWindow;
        // Global points, y up.
        std::function<QPointF()> pointerLocation;
        // The annotation editor is open over the sticker.
        std::function<bool()> isEditing;
    };

    PinnedStickerChrome(std::unique_ptr<PinnedImageControlsOverlay> overlay, PinnedImageSessionController& session,
                        Platform::Scheduler& scheduler, Sticker sticker);
    ~PinnedStickerChrome() override;

    PinnedImageControlsOverlay& overlay() const { return *m_overlay; }
    PinnedChromeRevealController& reveal() const { return *m_reveal; }
    // The Command key may have gone down or up unseen (a menu was up).
    void commandMayHaveChanged();
    // Whether the pointer is being polled (the sticker lets clicks through).
    bool pollsPointer() const { return m_pointerHoverPolling; }

    // The program's Command key (Ctrl) is held now.
    static bool isCommandHeldNow();

private:
    void setPointerHoverMonitor(bool installed);
    void pollPointerHover();

    PinnedImageSessionController& m_session;
    Platform::Scheduler& m_scheduler;
    Sticker m_sticker;
    std::unique_ptr<PinnedImageControlsOverlay> m_overlay;
    std::unique_ptr<PinnedChromeRevealController> m_reveal;
    QList<quint64> m_commandRevealMonitors;
    bool m_pointerHoverPolling = false;
};

}  // namespace NebrikShared
