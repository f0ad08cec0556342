// One running copy owns the data folder: a second lock, in this process or in
// another, is refused for as long as the owner lives, and taken over once it
// has died.
#include "Platform/Files/DataFolderLock.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr char kHolderFolderVariable[] = "STIKTO_TEST_LOCK_HOLDER_FOLDER";

// Gives a file a modification time far in the past.
bool backdate(const QString& path, qint64 seconds)
{
    const qint64 then = QDateTime::currentSecsSinceEpoch() - seconds;
    const struct timeval times[2] = {{time_t(then), 0}, {time_t(then), 0}};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

// This test executable, run again as the helper below, holding the lock of a folder.
class LockHolderProcess {
public:
    explicit LockHolderProcess(const QString& folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kHolderFolderVariable, folder);
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=DataFolderLockHolder.HoldsTheLockUntilTold")});
    }
    ~LockHolderProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool waitUntilLocked()
    {
        QByteArray out;
        while (!out.contains("locked\n") && m_process.waitForReadyRead(TestSupport::helperTimeoutMs))
            out += m_process.readAllStandardOutput();
        return out.contains("locked\n");
    }
    qint64 pid() const { return m_process.processId(); }
    // "release" unlocks first; "abandon" ends the process with the lock file left behind.
    bool finish(const char* how)
    {
        m_process.write(QByteArray(how) + "\n");
        m_process.closeWriteChannel();
        return m_process.waitForFinished(TestSupport::helperTimeoutMs) && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
};

TEST(DataFolderLock, ASecondLockInThisProcessIsRefusedUntilTheFirstIsReleased)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/data/app";
    Platform::DataFolderLock first(folder);
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.tryLock()) << "taking it again is harmless";
    EXPECT_EQ(TestSupport::fileMode(folder), 0700);
    EXPECT_EQ(TestSupport::fileMode(first.lockFilePath()), 0600);

    Platform::DataFolderLock second(folder);
    EXPECT_EQ(second.failure(), Platform::DataFolderLock::Failure::none);
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isLocked());
    EXPECT_EQ(second.failure(), Platform::DataFolderLock::Failure::heldByAnother);
    ASSERT_TRUE(second.holder().has_value());
    EXPECT_EQ(second.holder()->pid, qint64(::getpid()));
    EXPECT_TRUE(second.holderDescription().startsWith(QStringLiteral("pid %1").arg(::getpid())))
        << qPrintable(second.holderDescription());

    // However long the owner has held it, it is not stale while the owner lives.
    ASSERT_TRUE(backdate(first.lockFilePath(), 24 * 3600));
    EXPECT_FALSE(second.tryLock());

    first.unlock();
    EXPECT_TRUE(second.tryLock());
    EXPECT_FALSE(first.tryLock());
}

TEST(DataFolderLock, ALockThatCannotBeWrittenIsNoOtherCopy)
{
    QTemporaryDir root;
    // A folder that cannot be made: a file stands where its parent would be.
    ASSERT_TRUE(TestSupport::writeFile(root.path() + "/data", "a file"));
    Platform::DataFolderLock lock(root.path() + "/data/app");
    EXPECT_FALSE(lock.tryLock());
    EXPECT_EQ(lock.failure(), Platform::DataFolderLock::Failure::cannotWrite);
    EXPECT_FALSE(lock.failureReason().isEmpty());
    ASSERT_TRUE(QFile::remove(root.path() + "/data"));
    EXPECT_TRUE(lock.tryLock()) << "asked again once the way is free";
    EXPECT_EQ(lock.failure(), Platform::DataFolderLock::Failure::none);
}

TEST(DataFolderLock, AnotherProcessHoldsItWhileItLivesAndLeavesItWhenItDies)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/app";
    {
        LockHolderProcess holder(folder);
        ASSERT_TRUE(holder.waitUntilLocked());
        Platform::DataFolderLock mine(folder);
        EXPECT_FALSE(mine.tryLock());
        EXPECT_EQ(mine.failure(), Platform::DataFolderLock::Failure::heldByAnother);
        ASSERT_TRUE(mine.holder().has_value());
        EXPECT_EQ(mine.holder()->pid, holder.pid());
        ASSERT_TRUE(backdate(mine.lockFilePath(), 3600));
        EXPECT_FALSE(mine.tryLock()) << "an old lock of a living owner is still held";
        ASSERT_TRUE(holder.finish("release"));
        EXPECT_TRUE(mine.tryLock());
    }
    {
        Platform::DataFolderLock mine(folder);
        ASSERT_TRUE(mine.tryLock());
        LockHolderProcess holder(folder);
        EXPECT_FALSE(holder.waitUntilLocked()) << "the helper cannot take a lock this process holds";
    }
    {
        // A crashed owner leaves its lock file behind; the next start takes over.
        LockHolderProcess holder(folder);
        ASSERT_TRUE(holder.waitUntilLocked());
        ASSERT_TRUE(holder.finish("abandon"));
        EXPECT_TRUE(QFile::exists(folder + "/" + Platform::DataFolderLock::fileName));
        Platform::DataFolderLock mine(folder);
        EXPECT_TRUE(mine.tryLock());
    }
}

// An owner killed leaves its lock file behind, naming it. With no room to
// write anything (here the file-size limit, which even root cannot write
// past, stands for a full disk), the next start still takes the lock over:
// it opens the file that is there and makes none. The file then names
// nobody, and the lock keeps any other copy out all the same.
TEST(DataFolderLock, AnOwnerKilledLeavesALockThatIsTakenOverWithoutRoomToWrite)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/app";
    qint64 killed = 0;
    {
        LockHolderProcess holder(folder);
        ASSERT_TRUE(holder.waitUntilLocked());
        killed = holder.pid();
        ASSERT_TRUE(holder.finish("abandon"));
    }
    Platform::DataFolderLock probe(folder);
    ASSERT_TRUE(probe.holder().has_value());
    EXPECT_EQ(probe.holder()->pid, killed) << "the file still names the owner that is gone";

    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    Platform::DataFolderLock mine(folder);
    const bool taken = mine.tryLock();
    Platform::DataFolderLock second(folder);
    const bool secondTaken = second.tryLock();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(taken);
    EXPECT_EQ(mine.failure(), Platform::DataFolderLock::Failure::none);
    EXPECT_FALSE(secondTaken);
    EXPECT_EQ(second.failure(), Platform::DataFolderLock::Failure::heldByAnother);
    EXPECT_FALSE(second.holder().has_value()) << "the file no longer names the owner that is gone";
    EXPECT_EQ(second.holderDescription(), QStringLiteral("another process"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{Platform::DataFolderLock::fileName});

    // With room again, the next holder names itself.
    mine.unlock();
    ASSERT_TRUE(mine.tryLock());
    EXPECT_FALSE(second.tryLock());
    ASSERT_TRUE(second.holder().has_value());
    EXPECT_EQ(second.holder()->pid, qint64(::getpid()));
}

// Copies that lock with QLockFile (older builds) and this lock keep each
// other out, and each reads who holds the other's.
TEST(DataFolderLock, ACopyLockingWithQLockFileAndThisLockKeepEachOtherOut)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/app";
    {
        Platform::DataFolderLock mine(folder);
        ASSERT_TRUE(mine.tryLock());
        QLockFile older(mine.lockFilePath());
        older.setStaleLockTime(0);
        EXPECT_FALSE(older.tryLock(0));
        qint64 pid = 0;
        QString host;
        QString application;
        ASSERT_TRUE(older.getLockInfo(&pid, &host, &application));
        EXPECT_EQ(pid, qint64(::getpid()));
        EXPECT_EQ(host, QSysInfo::machineHostName());
        EXPECT_EQ(application, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        mine.unlock();
        EXPECT_TRUE(QFile::exists(mine.lockFilePath())) << "the file stays for the next holder";
    }
    ASSERT_TRUE(QFile::remove(folder + "/" + Platform::DataFolderLock::fileName));
    QLockFile older(folder + "/" + Platform::DataFolderLock::fileName);
    ASSERT_TRUE(older.tryLock(0));
    Platform::DataFolderLock mine(folder);
    EXPECT_FALSE(mine.tryLock());
    EXPECT_EQ(mine.failure(), Platform::DataFolderLock::Failure::heldByAnother);
    ASSERT_TRUE(mine.holder().has_value());
    EXPECT_EQ(mine.holder()->pid, qint64(::getpid()));
    older.unlock();
    EXPECT_TRUE(mine.tryLock());
}

// The other process of the tests above; skipped in an ordinary run.
TEST(DataFolderLockHolder, HoldsTheLockUntilTold)
{
    const QString folder = qEnvironmentVariable(kHolderFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the helper process of the test above";
    Platform::DataFolderLock lock(folder);
    if (!lock.tryLock())
        std::_Exit(3);
    std::cout << "locked" << std::endl;
    std::string how;
    std::getline(std::cin, how);
    if (how == "abandon")
        std::_Exit(0);
    lock.unlock();
    std::_Exit(0);
}

}  // namespace
