// The stikto executable started with its data home on a full file system.
// Where not even the lock file can be made, it says why it cannot lock the
// folder (not that another copy holds it), reads the board, writes nothing,
// and takes the lock once there is room again. Where the lock file of a run
// killed is there, it takes that lock over and restores the board.
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QByteArray board =
    R"({"version": 1, "stickers": [{"kind": "text", "text": "remember", "frame": {"x": 100, "y": 100,
    "width": 200, "height": 120}, "opacity": 1}]})";

// A small tmpfs over the home's data folder, of few files, unmounted when done.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString& at) : m_at(at)
    {
        QDir().mkpath(at);
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "size=256k,nr_inodes=32,mode=0700") == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    // Writes a filler file until the file system has no room left, then
    // empty files until it can hold no more files either.
    bool fill() const
    {
        QDir().mkpath(m_at + QStringLiteral("/fillers"));
        QFile filler(m_at + QStringLiteral("/fillers/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {}
        for (int n = 0; QFile(m_at + QStringLiteral("/fillers/%1").arg(n)).open(QIODevice::WriteOnly); ++n) {}
        return true;
    }
    void empty() const { QDir(m_at + QStringLiteral("/fillers")).removeRecursively(); }

private:
    QString m_at;
    bool m_mounted = false;
};

TEST(FullDiskProcess, AFullDiskIsNoOtherCopyAndTheSessionIsSavedOnceThereIsRoom)
{
    TestSupport::ScopedHome home;
    SmallFileSystem disk(home.dataHome());
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString data = home.dataHome() + QStringLiteral("/app.nebrik.stikto");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Board")));
    ASSERT_TRUE(TestSupport::writeFile(data + QStringLiteral("/Board/board.json"), board));
    ASSERT_TRUE(disk.fill());

    QProcess stikto;
    QStringList environment = home.environment();
    environment << QStringLiteral("QT_QPA_PLATFORM=offscreen")
                << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + home.path() + QStringLiteral("/no-bus");
    stikto.setEnvironment(environment);
    stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(stikto.waitForStarted(5000));
    const QString launchLog = home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log");
    const auto log = [&] { return QString::fromUtf8(TestSupport::readFile(launchLog)); };

    // The reason, in launch.log as well as in the system log.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return log().contains(QStringLiteral("cannot be locked")); }, 20000))
        << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("No space left on device"))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("in use by"))) << "no other copy runs";
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/instance.lock")));

    disk.empty();
    // The next save (the poll, every 5 s) takes the lock.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return log().contains(QStringLiteral("saving resumes")); }, 30000))
        << log().toStdString();
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/instance.lock")));
    EXPECT_TRUE(TestSupport::readFile(data + QStringLiteral("/Board/board.json")).contains("remember"))
        << "restored, not lost";

    ::kill(pid_t(stikto.processId()), SIGTERM);
    EXPECT_TRUE(stikto.waitForFinished(10000));
    EXPECT_EQ(stikto.exitCode(), 0);
}

TEST(FullDiskProcess, TheLockOfARunKilledIsTakenOverOnAFullDiskAndTheBoardRestored)
{
    TestSupport::ScopedHome home;
    SmallFileSystem disk(home.dataHome());
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString data = home.dataHome() + QStringLiteral("/app.nebrik.stikto");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Board")));
    ASSERT_TRUE(TestSupport::writeFile(data + QStringLiteral("/Board/board.json"), board));
    QStringList environment = home.environment();
    environment << QStringLiteral("QT_QPA_PLATFORM=offscreen")
                << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + home.path() + QStringLiteral("/no-bus");
    const QString launchLog = home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log");
    const auto log = [&] { return QString::fromUtf8(TestSupport::readFile(launchLog)); };
    const QString restored = QStringLiteral("the board is restored: 1 stickers");

    QProcess killed;
    killed.setEnvironment(environment);
    killed.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(killed.waitForStarted(5000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log().contains(restored); }, 20000)) << log().toStdString();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(data + QStringLiteral("/instance.lock")));

    ASSERT_TRUE(disk.fill());
    const QByteArray before = TestSupport::readFile(data + QStringLiteral("/Board/board.json"));
    const qsizetype logged = log().size();
    QProcess stikto;
    stikto.setEnvironment(environment);
    stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(stikto.waitForStarted(5000));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return log().mid(logged).contains(restored); }, 20000))
        << log().toStdString();
    EXPECT_FALSE(log().mid(logged).contains(QStringLiteral("in use by"))) << "the killed run holds nothing";
    EXPECT_FALSE(log().mid(logged).contains(QStringLiteral("cannot be locked"))) << log().toStdString();

    ::kill(pid_t(stikto.processId()), SIGTERM);
    EXPECT_TRUE(stikto.waitForFinished(10000));
    EXPECT_EQ(stikto.exitCode(), 0);
    EXPECT_EQ(TestSupport::readFile(data + QStringLiteral("/Board/board.json")), before);
}

}  // namespace
