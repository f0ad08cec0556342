#include "Platform/Input/KeyboardMonitors.h"

#include "Platform/Input/KeyCodes.h"
#include "Platform/X11/X11RawKeySource.h"
#include "Platform/X11/X11Session.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <algorithm>
#include <vector>

namespace Platform::KeyboardMonitors {

namespace {

constexpr quint32 xLockMask = 1u << 1;  // LockMask of the X core protocol

struct Monitor {
    KeyboardMonitorToken token;
    quint32 mask;
    bool global;
    LocalHandler local;
    GlobalHandler globalHandler;
};

// Identifies one key press across its deliveries (the shortcut override that
// Qt sends first, then the press itself).
struct Fingerprint {
    int key;
    quint32 scanCode;
    Qt::KeyboardModifiers modifiers;
    ulong timestamp;
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint fingerprint(const QKeyEvent& e)
{
    return {e.key(), e.nativeScanCode(), e.modifiers(), e.timestamp()};
}

class Hub final : public QObject {
public:
    static Hub& shared()
    {
        static Hub* hub = new Hub;
        return *hub;
    }

    KeyboardMonitorToken add(Monitor monitor)
    {
        monitor.token = ++m_lastToken;
        if (!monitor.global && !m_filterInstalled && QCoreApplication::instance()) {
            QCoreApplication::instance()->installEventFilter(this);
            m_filterInstalled = true;
        }
        m_monitors.push_back(std::move(monitor));
        return m_lastToken;
    }

    std::optional<KeyboardMonitorToken> addGlobal(quint32 mask, GlobalHandler handler)
    {
        if (!m_globalRunning) {
            GlobalKeyEventSource* source = globalSource();
            if (!source->start([this](const KeyboardEvent& e) { dispatchGlobal(e); }))
                return std::nullopt;
            m_globalRunning = true;
        }
        return add({0, mask, true, {}, std::move(handler)});
    }

    void remove(KeyboardMonitorToken token)
    {
        std::erase_if(m_monitors, [token](const Monitor& m) { return m.token == token; });
        if (m_globalRunning &&
            std::none_of(m_monitors.begin(), m_monitors.end(), [](const Monitor& m) { return m.global; })) {
            m_globalRunning = false;
            globalSource()->stop();
        }
    }

    void setTestSource(GlobalKeyEventSource* source)
    {
        if (m_globalRunning) {
            globalSource()->stop();
            m_globalRunning = false;
            std::erase_if(m_monitors, [](const Monitor& m) { return m.global; });
        }
        m_testSource = source;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (type == QEvent::ShortcutOverride) {
            // Qt asks the window and its focus widget about shortcuts before it
            // delivers the press; a swallowed press must not trigger a shortcut
            // either. The override may pass the filter more than once.
            bool pass = true;
            if (m_pending && m_pending->fingerprint == fingerprint(key)) {
                pass = m_pending->pass;
            } else {
                if (!hasLocalMonitors())
                    return false;
                const std::optional<KeyboardEvent> converted = keyboardEvent(key);
                if (!converted)
                    return false;
                pass = dispatchLocal(*converted);
                m_pending = Pending{fingerprint(key), pass};
            }
            if (!pass) {
                event->accept();
                return true;
            }
            return false;
        }
        // Every key event reaches its window first; the widgets inside get it
        // from there, so the window level sees each event exactly once.
        if (!receiver->isWindowType())
            return false;
        // The press that follows a shortcut override shares its fate, even when
        // the monitor that decided is gone by now.
        std::optional<Pending> pending = std::exchange(m_pending, std::nullopt);
        if (type == QEvent::KeyPress && pending && pending->fingerprint == fingerprint(key))
            return !pending->pass;
        if (!hasLocalMonitors())
            return false;
        const std::optional<KeyboardEvent> converted = keyboardEvent(key);
        if (!converted)
            return false;
        return !dispatchLocal(*converted);
    }

private:
    struct Pending {
        Fingerprint fingerprint;
        bool pass;
    };

    bool hasLocalMonitors() const
    {
        return std::any_of(m_monitors.begin(), m_monitors.end(), [](const Monitor& m) { return !m.global; });
    }

    GlobalKeyEventSource* globalSource()
    {
        if (m_testSource)
            return m_testSource;
        if (!m_x11Source)
            m_x11Source = new X11RawKeySource;
        return m_x11Source;
    }

    // Handlers may add or remove monitors while they run: walk a snapshot of the
    // tokens and skip the ones that are gone.
    std::vector<KeyboardMonitorToken> tokens(bool global, quint32 bit) const
    {
        std::vector<KeyboardMonitorToken> out;
        for (const Monitor& m : m_monitors)
            if (m.global == global && (m.mask & bit))
                out.push_back(m.token);
        return out;
    }

    const Monitor* find(KeyboardMonitorToken token) const
    {
        for (const Monitor& m : m_monitors)
            if (m.token == token)
                return &m;
        return nullptr;
    }

    bool dispatchLocal(const KeyboardEvent& event)
    {
        for (KeyboardMonitorToken token : tokens(false, KeyboardEventMask::of(event.type))) {
            const Monitor* monitor = find(token);
            if (!monitor)
                continue;
            LocalHandler handler = monitor->local;
            if (!handler(event))
                return false;
        }
        return true;
    }

    void dispatchGlobal(const KeyboardEvent& event)
    {
        for (KeyboardMonitorToken token : tokens(true, KeyboardEventMask::of(event.type))) {
            const Monitor* monitor = find(token);
            if (!monitor)
                continue;
            GlobalHandler handler = monitor->globalHandler;
            handler(event);
        }
    }

    std::vector<Monitor> m_monitors;
    KeyboardMonitorToken m_lastToken = 0;
    bool m_filterInstalled = false;
    bool m_globalRunning = false;
    GlobalKeyEventSource* m_testSource = nullptr;
    X11RawKeySource* m_x11Source = nullptr;
    std::optional<Pending> m_pending;
};

}  // namespace

KeyboardMonitorToken addLocalMonitor(quint32 eventMask, LocalHandler handler)
{
    return Hub::shared().add({0, eventMask, false, std::move(handler), {}});
}

std::optional<KeyboardMonitorToken> addGlobalMonitor(quint32 eventMask, GlobalHandler handler)
{
    return Hub::shared().addGlobal(eventMask, std::move(handler));
}

void removeMonitor(KeyboardMonitorToken token)
{
    Hub::shared().remove(token);
}

void setGlobalSourceForTesting(GlobalKeyEventSource* source)
{
    Hub::shared().setTestSource(source);
}

std::optional<KeyboardEvent> keyboardEvent(const QKeyEvent& event)
{
    const QEvent::Type type = event.type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return std::nullopt;
    const bool onX11 = X11Session::isAvailable();
    std::optional<quint32> code;
    if (onX11 && event.nativeScanCode() >= 8)
        code = KeyCodes::virtualKeyCode(int(event.nativeScanCode()) - 8);
    if (!code)
        code = KeyCodes::virtualKeyCodeForQtKey(event.key());
    if (!code)
        return std::nullopt;

    // Physical modifiers: Ctrl is control, Alt is option, Super (Qt's Meta on
    // X11) is command.
    const Qt::KeyboardModifiers mods = event.modifiers();
    quint64 flags = 0;
    if (mods & Qt::ShiftModifier)
        flags |= ModifierFlag::shift;
    if (mods & Qt::ControlModifier)
        flags |= ModifierFlag::control;
    if (mods & Qt::AltModifier)
        flags |= ModifierFlag::option;
    if (mods & Qt::MetaModifier)
        flags |= ModifierFlag::command;
    if (mods & Qt::KeypadModifier)
        flags |= ModifierFlag::numericPad;
    if (onX11 && (event.nativeModifiers() & xLockMask))
        flags |= ModifierFlag::capsLock;

    const bool press = type != QEvent::KeyRelease;
    KeyboardEvent out;
    out.keyCode = *code;
    out.timestamp = double(event.timestamp()) / 1000.0;
    out.isRepeat = event.isAutoRepeat();
    if (KeyCodes::isModifierKey(*code)) {
        out.type = KeyboardEvent::Type::flagsChanged;
        // The window system reports the state from before the event; the
        // monitors want it from after.
        if (const std::optional<quint64> held = KeyCodes::heldFlag(*code))
            flags = press ? (flags | *held) : (flags & ~*held);
        else if (*code == KeyCodes::capsLock && press && !out.isRepeat)
            flags ^= ModifierFlag::capsLock;
    } else {
        out.type = press ? KeyboardEvent::Type::keyDown : KeyboardEvent::Type::keyUp;
    }
    out.modifierFlags = flags;
    return out;
}

}  // namespace Platform::KeyboardMonitors
