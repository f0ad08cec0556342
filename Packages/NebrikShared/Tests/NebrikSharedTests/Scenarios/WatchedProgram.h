#pragma once
// A program the scenarios start and whose output lines they wait for.
#include "TestSupport/TestSupport.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>

class WatchedProgram {
public:
    explicit WatchedProgram(int timeoutMs) : m_timeoutMs(timeoutMs) {}
    ~WatchedProgram() { stop(); }
    WatchedProgram(const WatchedProgram&) = delete;
    WatchedProgram& operator=(const WatchedProgram&) = delete;

    void start(const QString& program, const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }
    // Waits for an output line that starts with `prefix`.
    bool says(const QString& prefix) { return says(prefix, m_timeoutMs); }
    bool says(const QString& prefix, int timeoutMs)
    {
        return waitFor(
            [&] {
                for (const QString& line : m_output.split(u'\n'))
                    if (line.startsWith(prefix))
                        return true;
                return false;
            },
            timeoutMs);
    }
    // Waits for an output line that is exactly `text`.
    bool saysLine(const QString& text)
    {
        return waitFor([&] { return m_output.split(u'\n').contains(text); }, m_timeoutMs);
    }
    // The first output line that starts with `prefix`; empty when none does.
    QString line(const QString& prefix) const
    {
        for (const QString& line : m_output.split(u'\n'))
            if (line.startsWith(prefix))
                return line;
        return {};
    }
    QString output() const { return m_output; }
    qint64 processId() const { return m_process.processId(); }
    // Writes to the program's standard input.
    void write(const QByteArray& bytes)
    {
        m_process.write(bytes);
        m_process.waitForBytesWritten(m_timeoutMs);
    }
    void forget() { m_output.clear(); }
    // Ends the program; ready for another start.
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
        m_output.clear();
    }

private:
    template <typename Condition>
    bool waitFor(Condition condition, int timeoutMs)
    {
        return TestSupport::waitUntil(
            [&] {
                m_output += QString::fromUtf8(m_process.readAllStandardOutput());
                return condition();
            },
            timeoutMs);
    }

    int m_timeoutMs;
    QProcess m_process;
    QString m_output;
};

// A drag source sends a position only once the one before is answered, and not
// again by itself: nudges the pointer (with `moveTo`) until `target`, a program
// that prints "drag at X Y", has heard `at`. The drop then lands there.
template <typename MoveTo>
bool nudgeUntilDragHeard(WatchedProgram& target, QPoint at, MoveTo moveTo)
{
    const QString heard = QStringLiteral("drag at %1 %2").arg(at.x()).arg(at.y());
    for (int nudge = 0; nudge <= 10; ++nudge) {
        if (nudge > 0) {
            moveTo(at + QPoint(1, 0));
            moveTo(at);
        }
        if (target.says(heard, 2000))
            return true;
    }
    return false;
}
