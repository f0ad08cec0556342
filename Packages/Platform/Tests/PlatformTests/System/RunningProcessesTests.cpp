// The user's running programs as /proc shows them.
#include "Platform/System/RunningProcesses.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using Platform::RunningProcess;
namespace RP = Platform::RunningProcesses;

namespace {

// Starts `program` through a shell that first marks the process as launched from
// `desktopFile` (the way GIO does), then becomes the program itself.
class Launched {
public:
    Launched(const QString& program, const QByteArray& desktopFile, bool markPid = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!desktopFile.isEmpty())
            env.insert("GIO_LAUNCHED_DESKTOP_FILE", QString::fromUtf8(desktopFile));
        env.insert("GIO_LAUNCHED_DESKTOP_FILE_PID", "1");  // inherited from some parent
        m_process.setProcessEnvironment(env);
        const QString mark = markPid ? QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; ") : QString();
        m_process.start("/bin/sh", {"-c", mark + "exec \"$0\" 30", program});
        m_process.waitForStarted();
        // Wait until the shell has become the program; the new program's
        // environment shows in /proc a moment after its executable does.
        const QString environ = "/proc/" + QString::number(m_process.processId()) + "/environ";
        TestSupport::waitUntil(
            [&] {
                const auto p = RP::read(m_process.processId());
                return p && p->executableName == QFileInfo(program).fileName() &&
                       TestSupport::readFile(environ).contains("GIO_LAUNCHED_DESKTOP_FILE_PID=");
            },
            5000);
    }
    ~Launched()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

TEST(RunningProcesses, ListsThisProcessByItsExecutable)
{
    const QList<RunningProcess> processes = RP::list();
    const qint64 self = ::getpid();
    const auto it = std::find_if(processes.begin(), processes.end(),
                                 [&](const RunningProcess& p) { return p.processIdentifier == self; });
    ASSERT_NE(it, processes.end());
    EXPECT_EQ(it->executableName, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_TRUE(std::is_sorted(processes.begin(), processes.end(),
                               [](const auto& a, const auto& b) { return a.processIdentifier < b.processIdentifier; }));
}

TEST(RunningProcesses, ReadsTheDesktopFileOnlyForTheLaunchedProcess)
{
    const Launched launched("/bin/sleep", "/usr/share/applications/app.nebrik.zelvar.desktop");
    const auto process = RP::read(launched.pid());
    ASSERT_TRUE(process.has_value());
    EXPECT_EQ(process->executableName, "sleep");
    EXPECT_EQ(process->desktopFileId, "app.nebrik.zelvar");
    EXPECT_TRUE(RP::list().contains(*process));

    // A child that merely inherited the variables of its launcher is not the
    // desktop file's program.
    const Launched child("/bin/sleep", "/usr/share/applications/app.nebrik.zelvar.desktop", false);
    const auto inherited = RP::read(child.pid());
    ASSERT_TRUE(inherited.has_value());
    EXPECT_EQ(inherited->desktopFileId, std::nullopt);
}

TEST(RunningProcesses, KeepsTheNameOfADeletedExecutable)
{
    QTemporaryDir dir;
    const QString copy = dir.path() + "/nebrik";
    ASSERT_TRUE(QFile::copy("/bin/sleep", copy));
    const Launched launched(copy, QByteArray());
    ASSERT_TRUE(QFile::remove(copy));
    const auto process = RP::read(launched.pid());
    ASSERT_TRUE(process.has_value());
    EXPECT_EQ(process->executableName, "nebrik");
    EXPECT_EQ(process->desktopFileId, std::nullopt);
}

TEST(RunningProcesses, NothingForAProcessThatIsGone)
{
    QProcess done;
    done.start("/bin/true", {});
    ASSERT_TRUE(done.waitForStarted(5000));
    const qint64 pid = done.processId();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(done.waitForFinished(5000));
    EXPECT_EQ(RP::read(pid), std::nullopt);
    EXPECT_EQ(RP::read(0), std::nullopt);
}

}  // namespace
