#pragma once
// What a person would notice of a program that is busy: whether it answers
// D-Bus, and how much memory it takes.
//
// DBusProbe asks the running program, over and over from a thread of its own,
// for an action that does not exist (a D-Bus call on the session bus, over a
// connection of the probe's own: a test's large call on the shared one would
// otherwise hold the probe's calls before they leave this process). The
// program reads the call on its D-Bus thread and answers it on its main thread,
// so a call waits as long as the main thread is held up, plus whatever the
// scheduler adds: on a loaded machine the probe, the bus daemon, the program's
// D-Bus and main threads and the X server whose replies it waits for each wait
// their turn for a CPU. The kernel counts those
// turns (schedstat), so each call's wait is also taken without them: the time
// the program was held up by itself. A call that is never answered counts as
// its timeout.
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace StiktoScenarios {

class DBusProbe {
public:
    DBusProbe()
        : m_thread([this] {
            const QString connectionName = QStringLiteral("stikto-probe-%1").arg(quintptr(this), 0, 16);
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
            qint64 program = 0, daemon = 0, busThread = 0;
            // The test desktop's X server (scripts/test-desktop), when known.
            const qint64 xServer = qEnvironmentVariableIntValue("STIKTO_TEST_X_SERVER_PID");
            while (!m_stop.load()) {
                if (program == 0)
                    program = processOf(QStringLiteral("app.nebrik.stikto"));
                if (daemon == 0)
                    daemon = processOf(QStringLiteral("org.freedesktop.DBus"));
                if (program != 0 && busThread == 0)
                    busThread = busThreadOf(program);
                const auto waits = [&] {
                    return TestSupport::cpuWaitMs(0) + (daemon ? TestSupport::cpuWaitMs(daemon) : 0) +
                           (program ? TestSupport::cpuWaitMs(program) : 0) +
                           (busThread ? TestSupport::cpuWaitMs(program, busThread) : 0) +
                           (xServer ? TestSupport::cpuWaitMs(xServer) : 0);
                };
                const double waitedBefore = waits();
                const auto start = std::chrono::steady_clock::now();
                QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"),
                                                                   QStringLiteral("/app/nebrik/stikto"),
                                                                   QStringLiteral("org.freedesktop.Application"),
                                                                   QStringLiteral("ActivateAction"));
                call << QStringLiteral("no-such-action") << QVariantList() << QVariantMap();
                // Refused with an error: any answer at all is one.
                bus.call(call, QDBus::Block, 20000);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                const double waited = std::clamp(waits() - waitedBefore, 0.0, ms);
                {
                    const std::lock_guard lock(m_mutex);
                    m_longest = std::max(m_longest, ms);
                    if (ms - waited >= m_longestHeld) {
                        m_longestHeld = ms - waited;
                        m_longestHeldWall = ms;
                    }
                }
                m_calls.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            bus = QDBusConnection(QString());
            QDBusConnection::disconnectFromBus(connectionName);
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
    double longestMs() const
    {
        const std::lock_guard lock(m_mutex);
        return m_longest;
    }
    // The longest a call waited for its answer less the time the probe, the
    // bus daemon, the program's D-Bus and main threads and the X server spent
    // waiting for a CPU meanwhile:
    // how long the program held its main thread up by itself. Waits that
    // overlap are taken off twice, which a program that holds its main thread
    // for seconds still far exceeds.
    double longestHeldMs() const
    {
        const std::lock_guard lock(m_mutex);
        return m_longestHeld;
    }
    int calls() const { return m_calls.load(); }
    // The figures for a test's output.
    std::string summary() const
    {
        const std::lock_guard lock(m_mutex);
        return "held up " + std::to_string(int(m_longestHeld)) + " ms at most (that call took " +
               std::to_string(int(m_longestHeldWall)) + " ms, the longest " + std::to_string(int(m_longest)) +
               " ms) over " + std::to_string(m_calls.load()) + " calls";
    }

private:
    // The program's thread that reads its D-Bus messages (Qt names it), or 0.
    static qint64 busThreadOf(qint64 pid)
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "QDBusConnection")
                return task.toLongLong();
        }
        return 0;
    }
    // The process that owns a bus name, or 0.
    static qint64 processOf(const QString& name)
    {
        const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(name);
        return pid.isValid() ? qint64(pid.value()) : 0;
    }

    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    double m_longest = 0;
    double m_longestHeld = 0;
    double m_longestHeldWall = 0;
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
