#pragma once
// The capture harness and its peers as the capture scenarios drive them: the
// harness program with its JSON event lines, the fixture programs, the test
// monitors, and gdbus calls to the harness. The screen and the peers that look
// at it are in CaptureScreenTools.h.
#include "CaptureScreenTools.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace CaptureScenario {

inline QString program(const char* package, const char* name)
{
    return TestSupport::binaryDir() +
           QStringLiteral("/Packages/%1/%2").arg(QLatin1String(package), QLatin1String(name));
}

// A program whose output lines are collected as they come.
class Program {
public:
    explicit Program(const QStringList& environment = {})
    {
        if (!environment.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const QString& entry : environment)
                env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
            m_process.setProcessEnvironment(env);
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Program() { stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void start(const QString& path, const QStringList& arguments) { m_process.start(path, arguments); }
    // Keeps standard error for errorLines() instead of passing it on; before start().
    void keepErrors() { m_process.setProcessChannelMode(QProcess::SeparateChannels); }
    QStringList errorLines()
    {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors.split(u'\n', Qt::SkipEmptyParts);
    }
    // Ends it the way a logout would, and waits.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QStringList lines()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        QStringList all = m_output.split(u'\n');
        all.removeLast();  // an unfinished line
        return all;
    }
    // The first line from `from` on that the predicate accepts.
    std::optional<QString> waitForLine(const std::function<bool(const QString&)>& accept, int from = 0,
                                       int timeout = timeoutMs)
    {
        std::optional<QString> found;
        TestSupport::waitUntil(
            [&] {
                const QStringList all = lines();
                for (int i = from; i < all.size(); ++i)
                    if (accept(all[i])) {
                        found = all[i];
                        return true;
                    }
                // Nothing more comes from a program that has ended.
                return m_process.state() == QProcess::NotRunning;
            },
            timeout);
        return found;
    }
    std::optional<QString> waitForPrefix(const QString& prefix, int from = 0)
    {
        return waitForLine([&](const QString& line) { return line.startsWith(prefix); }, from);
    }
    bool waitForExit(int timeout = timeoutMs)
    {
        return TestSupport::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeout);
    }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_output;
    QString m_errors;
};

// The harness's event lines as JSON objects.
class Harness {
public:
    // `environment`: further NAME=VALUE entries for the harness.
    explicit Harness(const TestSupport::ScopedHome& home, const QStringList& environment = {})
        : m_program(home.environment() + environment)
    {}

    void start(const QStringList& arguments = {})
    {
        m_program.start(program("NebrikShared", "stikto-capture-harness"), arguments);
    }
    std::optional<QJsonObject> waitFor(const std::function<bool(const QJsonObject&)>& accept, int from = 0,
                                       int timeout = timeoutMs)
    {
        const std::optional<QString> line = m_program.waitForLine(
            [&](const QString& text) { return accept(QJsonDocument::fromJson(text.toUtf8()).object()); }, from,
            timeout);
        if (!line)
            return std::nullopt;
        return QJsonDocument::fromJson(line->toUtf8()).object();
    }
    std::optional<QJsonObject> waitForEvent(const QString& event, const QString& id = {}, int from = 0)
    {
        return waitFor(
            [&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == event &&
                       (id.isEmpty() || o.value(QStringLiteral("id")).toString() == id);
            },
            from);
    }
    // The result line of a mode's id, waiting as long as a long job takes.
    std::optional<QJsonObject> waitForResult(const QString& id, int timeoutMs)
    {
        return waitFor(
            [&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")) == QStringLiteral("result") &&
                       o.value(QStringLiteral("id")) == id;
            },
            0, timeoutMs);
    }
    QList<QJsonObject> events(const QString& event, const QString& id = {})
    {
        QList<QJsonObject> found;
        for (const QString& line : m_program.lines()) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            if (o.value(QStringLiteral("event")).toString() == event &&
                (id.isEmpty() || o.value(QStringLiteral("id")).toString() == id))
                found.append(o);
        }
        return found;
    }
    int lineCount() { return int(m_program.lines().size()); }
    Program& process() { return m_program; }

private:
    Program m_program;
};

struct Call {
    bool ok = false;
    QString out;
    QString err;
};

// gdbus call of the harness's method with gdbus's own argument forms.
inline Call callHarness(const QString& method, const QStringList& arguments = {})
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("gdbus"),
                         QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                     QStringLiteral("app.nebrik.CaptureHarness"), QStringLiteral("--object-path"),
                                     QStringLiteral("/app/nebrik/CaptureHarness"), QStringLiteral("--method"),
                                     QStringLiteral("app.nebrik.CaptureHarness.") + method} +
                             arguments,
                         30000);
    return {r.finished && r.exitCode == 0, QString::fromUtf8(r.out).trimmed(), QString::fromUtf8(r.err).trimmed()};
}

// The id a Start answered: ('3',) → "3".
inline QString startedId(const Call& call)
{
    static const QRegularExpression id(QStringLiteral("^\\('(\\d+)',\\)$"));
    return id.match(call.out).captured(1);
}

// A fixture program; its X window once it said "ready 0x…".
class Fixture {
public:
    explicit Fixture(const QStringList& arguments)
    {
        m_program.start(program("NebrikShared", "stikto-capture-fixture"), arguments);
        if (const std::optional<QString> ready = m_program.waitForPrefix(QStringLiteral("ready 0x")))
            window = ready->section(u' ', 1).mid(2).toUInt(nullptr, 16);
    }
    uint32_t window = 0;
    Program& process() { return m_program; }

private:
    Program m_program;
};

// The monitors of the whole run, made before the harness starts.
class Monitors {
public:
    explicit Monitors(const QStringList& geometries)
    {
        m_program.start(program("Platform", "stikto-test-monitors"), geometries);
        ready = m_program.waitForPrefix(QStringLiteral("ready")).has_value();
    }
    bool ready = false;

private:
    Program m_program;
};

}  // namespace CaptureScenario
