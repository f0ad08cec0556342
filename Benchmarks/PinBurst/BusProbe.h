#pragma once
// What the benchmarks that probe a running stikto over D-Bus share: a thread
// that asks it an action that does not exist every 10 ms (Stikto answers on
// its main thread, so the longest call is the longest the main thread kept
// the bus waiting), a home of its own, a start in it and an end the way the
// desktop ends it, and waiting on the files it writes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace BusProbe {

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Asks the program an action that does not exist every 10 ms, from a thread
// of its own; keeps each call's time, and when it was asked.
class Probe {
public:
    Probe()
        : m_begun(std::chrono::steady_clock::now()), m_thread([this] {
            auto next = std::chrono::steady_clock::now();
            while (!m_stop.load()) {
                QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"),
                                                                   QStringLiteral("/app/nebrik/stikto"),
                                                                   QStringLiteral("org.freedesktop.Application"),
                                                                   QStringLiteral("ActivateAction"));
                call << QStringLiteral("no-such-action") << QVariantList() << QVariantMap();
                const auto start = std::chrono::steady_clock::now();
                // Refused with an error: any answer at all is one.
                QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                {
                    const std::lock_guard lock(m_mutex);
                    m_calls.push_back(ms);
                    m_askedAt.push_back(std::chrono::duration<double, std::milli>(start - m_begun).count());
                }
                next += std::chrono::milliseconds(10);
                const auto now = std::chrono::steady_clock::now();
                if (next < now)
                    next = now;
                std::this_thread::sleep_until(next);
            }
        })
    {}
    ~Probe() { stop(); }
    void stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<double> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // The longest call asked fromMs or later after the probe began, and when it was asked.
    std::pair<double, double> longestFrom(double fromMs) const
    {
        const std::lock_guard lock(m_mutex);
        std::pair<double, double> longest{0, 0};
        for (size_t i = 0; i < m_calls.size(); ++i)
            if (m_askedAt[i] >= fromMs && m_calls[i] > longest.first)
                longest = {m_calls[i], m_askedAt[i]};
        return longest;
    }
    // The calls asked from fromMs up to toMs after the probe began.
    std::vector<double> callsWithin(double fromMs, double toMs) const
    {
        const std::lock_guard lock(m_mutex);
        std::vector<double> calls;
        for (size_t i = 0; i < m_calls.size(); ++i)
            if (m_askedAt[i] >= fromMs && m_askedAt[i] <= toMs)
                calls.push_back(m_calls[i]);
        return calls;
    }
    // The calls asked fromMs or later after the probe began.
    std::vector<double> callsFrom(double fromMs) const
    {
        const std::lock_guard lock(m_mutex);
        std::vector<double> calls;
        for (size_t i = 0; i < m_calls.size(); ++i)
            if (m_askedAt[i] >= fromMs)
                calls.push_back(m_calls[i]);
        return calls;
    }

private:
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    const std::chrono::steady_clock::time_point m_begun;
    std::vector<double> m_calls;
    std::vector<double> m_askedAt;
    std::thread m_thread;
};

// An environment whose home and XDG folders are all under root.
inline QProcessEnvironment homeUnder(const QString& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), root + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
    return environment;
}

// The XDG folders of one home.
struct Home {
    QString root;
    QProcessEnvironment environment() const { return homeUnder(root); }
    QString log() const { return root + QStringLiteral("/.local/state/app.nebrik.stikto/Logs/launch.log"); }
    QString boardFolder() const { return root + QStringLiteral("/.local/share/app.nebrik.stikto/Board"); }
    QString board() const { return boardFolder() + QStringLiteral("/board.json"); }
};

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString readAll(const QString& path)
{
    return QString::fromUtf8(readBytes(path));
}

// The sticker entries of a board.json.
inline QJsonArray savedStickers(const QString& board)
{
    return QJsonDocument::fromJson(readBytes(board)).object().value(QStringLiteral("stickers")).toArray();
}

inline bool waitFor(const std::function<bool()>& done, int ms, int pollMs = 20)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(pollMs);
    }
    return true;
}

inline void start(QProcess& program, const QString& stikto, const Home& home)
{
    // The log of an earlier start in this home would say its launch is complete.
    QFile::remove(home.log());
    program.setProcessEnvironment(home.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(stikto, {});
}

// Whether the launch log of this start says the launch is complete.
inline bool launched(const Home& home)
{
    return readBytes(home.log()).contains("launch complete in ");
}

// Ends the program as the desktop does (SIGTERM), then for good.
inline void end(QProcess& program, int waitMs = 120000)
{
    if (program.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(program.processId()), SIGTERM);
    if (!program.waitForFinished(waitMs)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

// The longest call and the 99th percentile of the calls.
struct Latency {
    double heldMs = 0;
    double p99Ms = 0;
};
inline Latency latency(std::vector<double> calls)
{
    if (calls.empty())
        return {};
    std::sort(calls.begin(), calls.end());
    return {calls.back(), calls[std::min(calls.size() - 1, size_t(double(calls.size()) * 0.99))]};
}

// STIKTO [ROUNDS] [COUNT] [REFERENCE]; nothing (and the usage said) without STIKTO.
struct Arguments {
    QString stikto;
    int rounds = 3;
    int count = 0;
    QString reference;
};
inline std::optional<Arguments> arguments(const char* program, int defaultCount)
{
    const QStringList given = QCoreApplication::arguments().mid(1);
    if (given.isEmpty()) {
        std::fprintf(stderr, "usage: %s STIKTO [ROUNDS] [COUNT] [REFERENCE]\n", program);
        return std::nullopt;
    }
    Arguments parsed;
    parsed.stikto = given[0];
    parsed.rounds = given.size() > 1 ? std::max(1, given[1].toInt()) : 3;
    parsed.count = given.size() > 2 ? std::max(1, given[2].toInt()) : defaultCount;
    parsed.reference = given.size() > 3 ? given[3] : QString();
    return parsed;
}

}  // namespace BusProbe
