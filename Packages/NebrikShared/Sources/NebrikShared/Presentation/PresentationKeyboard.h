#pragma once
// The keyboard of a presentation: the key and modifier monitors while it runs,
// the draw modifier held or tapped (PresentationDrawKey) with the watch for
// clicks and scrolls that spoil a tap, and the keys that pick tools, colours,
// backdrops, effects and snapshots. The same press seen by the global and the
// local monitor is handled once. It acts through its controller's own
// actions. Main thread only.
#include "NebrikShared/Presentation/PresentationDrawKey.h"
#include "Platform/Input/KeyboardEvent.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace NebrikShared {

class PresentationController;
class PresentationSurfaceSet;

class PresentationKeyboard {
public:
    PresentationKeyboard(PresentationController& controller, PresentationSurfaceSet& surfaces);
    ~PresentationKeyboard();
    PresentationKeyboard(const PresentationKeyboard&) = delete;
    PresentationKeyboard& operator=(const PresentationKeyboard&) = delete;

    // The monitors, where the services install them.
    void startMonitors();
    // Monitors gone, nothing held, nothing watched.
    void stopMonitors();

    void flagsChanged(const Platform::KeyboardEvent& event);
    // True when the key was the presentation's.
    bool keyDown(const Platform::KeyboardEvent& event, const QString& characters);
    // A menu closed: the draw modifier counts as held as it is now.
    void menuDidClose();
    // The local monitor swallows only keys meant for a surface (or no window).
    bool ownsKeyEvent() const;

    PresentationDrawKey& drawKey() { return m_drawKey; }
    const PresentationDrawKey& drawKey() const { return m_drawKey; }

private:
    void beginTapWatch();
    void endTapWatch();
    bool isHeld(quint64 flags) const;
    void applyHeld(bool held);
    bool menuIsOpen() const;

    PresentationController& m_controller;
    PresentationSurfaceSet& m_surfaces;
    PresentationDrawKey m_drawKey;
    struct Monitors;
    std::shared_ptr<Monitors> m_monitors;
    double m_lastFlagsTimestamp = -1;
    struct LastKey {
        double timestamp = -1;
        quint32 keyCode = 0;
        bool handled = false;
    } m_lastKey;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
