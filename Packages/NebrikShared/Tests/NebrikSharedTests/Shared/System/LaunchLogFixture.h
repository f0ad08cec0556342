#pragma once
// A fresh launch-log run per test: a private home (so the log folder is new),
// the launch diagnostics reset as in a new process, NEBRIK_* variables restored
// afterwards, and standard error captured to a file while the test runs.
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Build/BuildInfo.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Concurrency/Scheduler.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NebrikShared {

// The permission bits of a file or folder; -1 when it does not exist.
inline int fileMode(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Sends file descriptor 2 into a temporary file for the object's lifetime.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        m_file.open();
        ::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture()
    {
        ::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QByteArray text() const { return TestSupport::readFile(m_file.fileName()); }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

class LaunchLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name.startsWith(QLatin1String("NEBRIK_")))
                m_savedVariables.append({name.toUtf8(), environment.value(name).toUtf8()});
        LaunchDiagnostics::Testing::reset();
        // The running product is fixed once per process, before any test clears
        // the bundle identifier.
        ASSERT_EQ(BuildTarget::current().product, BuildProduct::stikto);
    }

    void TearDown() override
    {
        LaunchDiagnostics::Testing::reset();
        Platform::Scheduler::setSharedForTesting(nullptr);
        Platform::MainBundle::setIdentifierForTesting(Platform::BuildInfo::bundleIdentifier());
        Platform::MainBundle::setVersionForTesting(Platform::BuildInfo::version(), Platform::BuildInfo::buildNumber());
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name.startsWith(QLatin1String("NEBRIK_")))
                qunsetenv(name.toUtf8().constData());
        for (const auto& [name, value] : m_savedVariables)
            qputenv(name.constData(), value);
    }

    // Only NEBRIK_* variables set by the test itself.
    void clearNebrikVariables()
    {
        for (const auto& [name, value] : m_savedVariables)
            qunsetenv(name.constData());
    }

    QString logsFolder() const { return m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs"); }
    QString logPath() const { return logsFolder() + QStringLiteral("/launch.log"); }
    QString statePath() const { return logsFolder() + QStringLiteral("/launch-state.json"); }
    QByteArray logText() const { return TestSupport::readFile(logPath()); }

    std::optional<LaunchDiagnostics::SessionState> storedState() const
    {
        return LaunchDiagnostics::SessionState::decode(TestSupport::readFile(statePath()));
    }

    void storeState(const LaunchDiagnostics::SessionState& state) const
    {
        ASSERT_TRUE(TestSupport::writeFile(statePath(), state.encode()));
    }

    // The message parts of the log's timestamped lines, in order.
    QStringList messages() const
    {
        QStringList out;
        for (const QString& line : QString::fromUtf8(logText()).split(QLatin1Char('\n'))) {
            const qsizetype end = line.indexOf(QStringLiteral("ms] "));
            if (line.size() > 26 && line.at(24) == QLatin1Char('[') && end > 0)
                out << line.mid(end + 4);
        }
        return out;
    }

    TestSupport::ScopedHome m_home;
    StandardErrorCapture m_stderr;

private:
    QList<QPair<QByteArray, QByteArray>> m_savedVariables;
};

}  // namespace NebrikShared
