#pragma once
// Hot-key grabs on the X server over Qt's own connection. A combination becomes
// one passive key grab on each root window per Num Lock / Caps Lock variant, so
// that it works whatever the lock keys are; a grab that the server refuses
// (another client holds the combination) is detected through checked requests
// and undone as a whole. Presses reach the program through Qt's native event
// filter, before Qt's own key handling.
#include "Platform/Input/HotKeyCenter.h"

#include <QAbstractNativeEventFilter>
#include <QtGlobal>
#include <set>
#include <vector>

namespace Platform {

class X11HotKeyBackend final : public HotKeyBackend, public QAbstractNativeEventFilter {
public:
    ~X11HotKeyBackend() override;
    bool grab(const HotKeyCombination& combination) override;
    void ungrab(const HotKeyCombination& combination) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        HotKeyCombination combination;
        quint8 keycode;
        quint16 mask;
        quint16 numLockMask;
    };
    std::vector<Grab> m_grabs;
    // Grabbed keys that are down, to tell auto-repeat from a new press.
    std::set<quint8> m_down;
    quint8 m_lastReleasedKey = 0;
    quint32 m_lastReleaseTime = 0;
    bool m_filterInstalled = false;
};

}  // namespace Platform
