#pragma once
// Follows whether a compositing manager runs on Qt's X screen: XFixes tells
// each change of the _NET_WM_CM_S<n> selection's owner, so a compositor that
// starts or stops later is noticed at once. The first answer is asked without
// waiting for it and read on a later turn of the event loop, so making the
// watch costs the caller no round trip. Without X11 it stays unknown.
// Main thread only.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <optional>

namespace Platform {

class X11CompositorWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The program's watch, made on first use.
    static X11CompositorWatch& shared();

    // nullopt until the server has answered (and always without X11).
    std::optional<bool> isRunning() const { return m_running; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // The first answer, and every change after it.
    void runningChanged(bool running);

private:
    X11CompositorWatch();
    ~X11CompositorWatch() override;
    void watch(unsigned int atomRequest);
    void readFirstAnswer(unsigned int ownerRequest);
    void set(bool running);

    std::optional<bool> m_running;
    uint8_t m_eventBase = 0;
    uint32_t m_selection = 0;
};

}  // namespace Platform
