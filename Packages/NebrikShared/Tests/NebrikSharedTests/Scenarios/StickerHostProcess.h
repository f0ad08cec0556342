#pragma once
// The sticker scenario host as the scenarios drive it: a program with a sticker
// manager that takes one command a line on its standard input and answers a line
// for each.
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace StickerScenarios {

// A pinned sticker as the host reports it.
struct Sticker {
    QString id;
    quint32 window = 0;
};

class StickerHostProcess {
public:
    // `timeoutMs` bounds each wait for the host: starting, writing, answering.
    explicit StickerHostProcess(int timeoutMs,
                                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
        : m_timeoutMs(timeoutMs)
    {
        m_process.setProgram(TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/StickerScenarioHost"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(m_timeoutMs));
    }
    ~StickerHostProcess()
    {
        send(QStringLiteral("quit"));
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    StickerHostProcess(const StickerHostProcess&) = delete;
    StickerHostProcess& operator=(const StickerHostProcess&) = delete;

    void send(const QString& line)
    {
        m_process.write((line + u'\n').toUtf8());
        m_process.waitForBytesWritten(m_timeoutMs);
    }

    // A command the host answers with "ok".
    void command(const QString& line)
    {
        send(line);
        EXPECT_EQ(reply(), QStringLiteral("ok")) << line.toStdString();
    }

    // Pins one sticker and waits until its window is viewable.
    Sticker pin(const QString& command)
    {
        send(command);
        const QStringList words = reply().split(u' ');
        EXPECT_EQ(words.value(0), QStringLiteral("pinned")) << words.join(u' ').toStdString();
        const Sticker sticker{words.value(1), words.value(2).toUInt()};
        EXPECT_TRUE(TestSupport::waitUntil([&] { return windowInfo(sticker.window).viewable; }, m_timeoutMs));
        return sticker;
    }

    QString reply() { return reply(m_timeoutMs); }
    QString reply(int timeout)
    {
        if (!TestSupport::waitUntil([&] { return m_process.canReadLine(); }, timeout))
            return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    qint64 residentKilobytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        static const QRegularExpression rss(QStringLiteral("VmRSS:\\s*(\\d+) kB"));
        return rss.match(QString::fromUtf8(status.readAll())).captured(1).toLongLong();
    }

    qint64 processId() const { return m_process.processId(); }

private:
    const int m_timeoutMs;
    QProcess m_process;
};

}  // namespace StickerScenarios
