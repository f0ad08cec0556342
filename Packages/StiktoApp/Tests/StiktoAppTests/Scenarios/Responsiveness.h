#pragma once
// What a person would notice of a program that is busy: whether it answers
// D-Bus, and how much memory it takes.
//
// DBusProbe asks the running program, over and over from a thread of its own,
// for an action that does not exist (a D-Bus call on the session bus). The
// program answers that call on its main thread, so the longest wait for an
// answer is the longest time the main thread was held up. Every wait is
// timed; a call that is never answered counts as its timeout.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace StiktoScenarios {

class DBusProbe {
public:
    DBusProbe()
        : m_thread([this] {
            while (!m_stop.load()) {
                const auto start = std::chrono::steady_clock::now();
                QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"),
                                                                   QStringLiteral("/app/nebrik/stikto"),
                                                                   QStringLiteral("org.freedesktop.Application"),
                                                                   QStringLiteral("ActivateAction"));
                call << QStringLiteral("no-such-action") << QVariantList() << QVariantMap();
                // Refused with an error: any answer at all is one.
                QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                m_longest.store(std::max(m_longest.load(), ms));
                m_calls.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {}
    ~DBusProbe() { stop(); }
    DBusProbe(const DBusProbe&) = delete;
    DBusProbe& operator=(const DBusProbe&) = delete;

    // Ends the probe after its current call.
    void stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    // The longest a call waited for its answer, in milliseconds.
    double longestMs() const { return m_longest.load(); }
    int calls() const { return m_calls.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longest{0};
    std::atomic<int> m_calls{0};
    std::thread m_thread;
};

// A field of /proc/PID/status in KiB ("VmHWM", "VmRSS"); 0 when unknown.
inline long statusKiB(qint64 pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

}  // namespace StiktoScenarios
