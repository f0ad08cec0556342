#pragma once
// A message shown by the desktop's notification service rather than by a
// window of the program: it stays on screen after the program has ended, so
// it is how something is told on the way out.
//
// The service is the freedesktop one (org.freedesktop.Notifications on the
// session bus). Its call blocks the calling thread until the service answers
// or the timeout passes, whichever is first; without a bus or a service it
// fails at once. The message is marked critical, which most services keep on
// screen until the person dismisses it. Main thread.
#include <QDBusConnection>
#include <QString>
#include <memory>

namespace Platform {

class DesktopNotification {
public:
    virtual ~DesktopNotification() = default;

    // Shows the summary (a title) and the body; true when a service took it.
    virtual bool show(const QString& summary, const QString& body) = 0;

    // How long the session bus's service is waited for, in milliseconds.
    static constexpr int defaultTimeoutMs = 1000;
    // The service on `bus`, under the application's name and its desktop
    // entry's name and icon.
    static std::unique_ptr<DesktopNotification> onBus(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                                      int timeoutMs = defaultTimeoutMs);
};

}  // namespace Platform
