#pragma once
// Stand-ins for the window system's keyboard services in unit tests: a hot-key
// backend that grants or refuses grabs, and a global key source that the test
// feeds by hand. Both install themselves for their lifetime.
#include "Platform/Input/HotKeyCenter.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QWindow>

namespace NebrikShared {

class FakeHotKeyBackend final : public Platform::HotKeyBackend {
public:
    FakeHotKeyBackend() { Platform::HotKeyCenter::shared().setBackendForTesting(this); }
    ~FakeHotKeyBackend() override { Platform::HotKeyCenter::shared().setBackendForTesting(nullptr); }

    bool grab(const Platform::HotKeyCombination& c) override
    {
        ++grabRequests;
        if (refused.contains(c))
            return false;
        grabbed.append(c);
        return true;
    }
    void ungrab(const Platform::HotKeyCombination& c) override { grabbed.removeAll(c); }
    // What the X server does when the combination is pressed.
    void press(const Platform::HotKeyCombination& c, quint32 time = 0)
    {
        if (grabbed.contains(c) && onPressed)
            onPressed(c, time);
    }

    QList<Platform::HotKeyCombination> refused;
    QList<Platform::HotKeyCombination> grabbed;
    int grabRequests = 0;
};

class FakeGlobalKeySource final : public Platform::GlobalKeyEventSource {
public:
    FakeGlobalKeySource() { Platform::KeyboardMonitors::setGlobalSourceForTesting(this); }
    ~FakeGlobalKeySource() override { Platform::KeyboardMonitors::setGlobalSourceForTesting(nullptr); }

    bool start(std::function<void(const Platform::KeyboardEvent&)> d) override
    {
        if (!available)
            return false;
        deliver = std::move(d);
        return true;
    }
    void stop() override { deliver = nullptr; }
    void send(const Platform::KeyboardEvent& event)
    {
        if (deliver)
            deliver(event);
    }
    bool running() const { return bool(deliver); }

    bool available = true;
    std::function<void(const Platform::KeyboardEvent&)> deliver;
};

// A window that counts the key events that reach it.
class KeyCountingWindow final : public QWindow {
public:
    int presses = 0;
    int releases = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++presses; }
    void keyReleaseEvent(QKeyEvent*) override { ++releases; }
};

// Sends a key event with the given time stamp (milliseconds) to a window, the way
// the window system delivers one.
inline void sendKey(QWindow& window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, ulong timestampMs)
{
    QKeyEvent event(type, key, modifiers, 0, 0, 0);
    event.setTimestamp(timestampMs);
    QCoreApplication::sendEvent(&window, &event);
}

}  // namespace NebrikShared
