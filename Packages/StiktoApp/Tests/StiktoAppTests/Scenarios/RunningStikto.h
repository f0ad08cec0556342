#pragma once
// A test with the program running in a home of its own: started and launched
// before the test, asked to end as the session would (SIGTERM) after it.
#include "TestSupport/TestSupport.h"

#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <csignal>
#include <gtest/gtest.h>

namespace StiktoScenarios {

// How long the program may take to end once asked to. A sanitized build also
// checks its whole heap for leaks on the way out, which takes far longer with
// QtWebEngine loaded.
#ifdef STIKTO_SANITIZED
constexpr int quitTimeoutMs = 60000;
#else
constexpr int quitTimeoutMs = 10000;
#endif

class RunningStikto : public ::testing::Test {
protected:
    // Something else on the clipboard, so that what the program puts there next
    // is new to whoever waits for it.
    static void clearClipboard()
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"});
        xclip.waitForStarted(5000);
        xclip.write("nothing yet");
        xclip.closeWriteChannel();
        xclip.waitForFinished(5000);
    }
    QString logPath() const { return m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log"); }
    QString log() const { return QString::fromUtf8(TestSupport::readFile(logPath())); }

    void SetUp() override
    {
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return log().contains(QStringLiteral("ms] launch complete in ")); }, 20000))
            << log().toStdString();
    }
    void TearDown() override
    {
        if (m_stikto.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        EXPECT_TRUE(m_stikto.waitForFinished(quitTimeoutMs));
        if (m_expectsCleanExit) {
            EXPECT_EQ(m_stikto.exitCode(), 0);
        }
    }

    TestSupport::ScopedHome m_home;
    QProcess m_stikto;
    // Whether ending the program after the test must give exit code 0.
    bool m_expectsCleanExit = false;
};

// A test that starts the program itself, in a home of its own, as often as
// it needs: its board folder and log at hand, and the program asked to end
// (SIGTERM), or killed once `endTimeoutMs` passed, after the test.
// A call of org.freedesktop.Application on the running program, to send or
// to call from the test's own connection: gdbus takes its arguments on the
// command line, which holds no argument of megabytes.
inline QDBusMessage applicationCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"), QStringLiteral("/app/nebrik/stikto"),
                                       QStringLiteral("org.freedesktop.Application"), method);
    message.setArguments(arguments);
    return message;
}

class StiktoInItsHome : public ::testing::Test {
protected:
    explicit StiktoInItsHome(int endTimeoutMs) : m_endTimeoutMs(endTimeoutMs) {}

    void TearDown() override
    {
        if (m_stikto.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        if (!m_stikto.waitForFinished(m_endTimeoutMs)) {
            m_stikto.kill();
            m_stikto.waitForFinished(5000);
        }
    }

    // Starts the program in its home and waits until its board is restored.
    void startUntilRestored(int timeoutMs)
    {
        const qsizetype logged = log().size();
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return log().mid(logged).contains(QStringLiteral("the board is restored: ")); }, timeoutMs))
            << log().toStdString();
    }

    QString board() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board"); }
    QString file(const QString& name) const { return board() + u'/' + name; }
    QString log() const
    {
        return QString::fromUtf8(
            TestSupport::readFile(m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log")));
    }

    TestSupport::ScopedHome m_home;
    QProcess m_stikto;

private:
    int m_endTimeoutMs;
};

}  // namespace StiktoScenarios
