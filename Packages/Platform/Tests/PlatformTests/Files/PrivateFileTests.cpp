// The program's own files: read and opened for logging only as regular files,
// never blocking on a FIFO, never reaching through a refused link.
#include "Platform/Files/PrivateFile.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PF = Platform::PrivateFile;
using Status = PF::ReadResult::Status;

namespace {

int ownerOnly(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode);
}

TEST(PrivateFile, ReadsOnlyWhatIsARegularFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/file.json";
    ASSERT_TRUE(TestSupport::writeFile(file, "content"));
    const QString link = dir.path() + "/link.json";
    ASSERT_TRUE(QFile::link(file, link));
    const QString dangling = dir.path() + "/dangling.json";
    ASSERT_TRUE(QFile::link(dir.path() + "/nowhere", dangling));
    const QString fifo = dir.path() + "/fifo.json";
    ASSERT_TRUE(TestSupport::makeFifo(fifo));
    const QString folder = dir.path() + "/folder.json";
    ASSERT_TRUE(QDir().mkdir(folder));

    const struct {
        const char* name;
        QString path;
        PF::Links links;
        Status expected;
    } cases[] = {
        {"regular file", file, PF::Links::refuse, Status::ok},
        {"nothing there", dir.path() + "/none.json", PF::Links::refuse, Status::missing},
        {"link refused", link, PF::Links::refuse, Status::unreadable},
        {"link followed", link, PF::Links::follow, Status::ok},
        {"dangling link refused", dangling, PF::Links::refuse, Status::unreadable},
        {"dangling link followed", dangling, PF::Links::follow, Status::missing},
        {"FIFO", fifo, PF::Links::follow, Status::unreadable},
        {"folder", folder, PF::Links::follow, Status::unreadable},
        {"device", "/dev/zero", PF::Links::follow, Status::unreadable},
    };
    for (const auto& c : cases) {
        PF::ReadResult result;
        ASSERT_TRUE(TestSupport::finishesWithoutBlocking(c.path, [&] {
            result = PF::read(c.path, c.links, PF::Owner::anyone);
        })) << c.name;
        EXPECT_EQ(result.status, c.expected) << c.name;
        EXPECT_EQ(result.data, c.expected == Status::ok ? QByteArray("content") : QByteArray()) << c.name;
        EXPECT_EQ(result.reason.isEmpty(), c.expected != Status::unreadable) << c.name;
    }

    EXPECT_EQ(PF::read(file, PF::Links::refuse, PF::Owner::thisUser, 7).status, Status::ok);
    EXPECT_EQ(PF::read(file, PF::Links::refuse, PF::Owner::thisUser, 6).status, Status::unreadable);
}

TEST(PrivateFile, AnotherUsersFileIsRefusedWhereOwnershipCounts)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    QTemporaryDir dir;
    const QString file = dir.path() + "/theirs.json";
    ASSERT_TRUE(TestSupport::writeFile(file, "x"));
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    EXPECT_EQ(PF::read(file, PF::Links::refuse, PF::Owner::anyone).status, Status::ok);
    EXPECT_EQ(PF::read(file, PF::Links::refuse, PF::Owner::thisUser).status, Status::unreadable);

    const PF::LogFile log = PF::openLog(file, QString(), 1024);
    ASSERT_GE(log.fd, 0);
    ::close(log.fd);
    EXPECT_EQ(TestSupport::readFile(log.movedAside), "x");
    EXPECT_EQ(TestSupport::entryKind(file), "file");
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST(PrivateFile, ALogIsAppendedToAsAPrivateRegularFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/app.log";
    ASSERT_TRUE(TestSupport::writeFile(path, "old\n"));
    ASSERT_EQ(ownerOnly(path, 0644), 0);
    PF::LogFile log = PF::openLog(path, path + ".1", 1024);
    ASSERT_GE(log.fd, 0) << qPrintable(log.error);
    ASSERT_EQ(::write(log.fd, "new\n", 4), 4);
    ::close(log.fd);
    EXPECT_EQ(TestSupport::readFile(path), "old\nnew\n");
    EXPECT_EQ(TestSupport::fileMode(path), 0600);
    EXPECT_TRUE(log.movedAside.isEmpty());

    // Past the threshold it is rotated first: the old one private too.
    ASSERT_TRUE(TestSupport::writeFile(path, QByteArray(2000, 'x')));
    ASSERT_EQ(ownerOnly(path, 0644), 0);
    log = PF::openLog(path, path + ".1", 1024);
    ASSERT_GE(log.fd, 0);
    ::close(log.fd);
    EXPECT_EQ(TestSupport::readFile(path + ".1"), QByteArray(2000, 'x'));
    EXPECT_EQ(TestSupport::fileMode(path + ".1"), 0600);
    EXPECT_EQ(TestSupport::readFile(path), QByteArray());
    EXPECT_EQ(TestSupport::fileMode(path), 0600);

    // Nothing there yet: made 0600.
    const QString fresh = dir.path() + "/fresh.log";
    log = PF::openLog(fresh, QString(), 1024);
    ASSERT_GE(log.fd, 0);
    ::close(log.fd);
    EXPECT_EQ(TestSupport::entryKind(fresh), "file");
    EXPECT_EQ(TestSupport::fileMode(fresh), 0600);
}

// Anything but a regular file of this user at a log's place is moved aside, as
// it is, and a fresh log made; what a link points to is never written, moved or
// changed in mode, neither when opening nor when rotating.
TEST(PrivateFile, AnythingElseAtALogsPlaceIsMovedAsideUntouched)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/precious.txt";
    ASSERT_TRUE(TestSupport::writeFile(target, QByteArray(4096, 'p')));
    ASSERT_EQ(ownerOnly(target, 0644), 0);

    const struct {
        const char* name;
        QString kind;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"link to a file", "link", [&](const QString& path) { return QFile::link(target, path); }},
        {"dangling link", "link", [&](const QString& path) { return QFile::link(dir.path() + "/nowhere", path); }},
        {"FIFO", "fifo", [](const QString& path) { return TestSupport::makeFifo(path); }},
        {"folder", "folder", [](const QString& path) { return QDir().mkdir(path); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.path() + "/log" + QString::number(++n) + ".log";
        ASSERT_TRUE(c.make(path)) << c.name;
        PF::LogFile log;
        ASSERT_TRUE(TestSupport::finishesWithoutBlocking(path, [&] { log = PF::openLog(path, path + ".1", 16); }))
            << c.name;
        ASSERT_GE(log.fd, 0) << c.name << ": " << qPrintable(log.error);
        ASSERT_EQ(::write(log.fd, "line\n", 5), 5);
        ::close(log.fd);
        EXPECT_EQ(TestSupport::entryKind(path), "file") << c.name;
        EXPECT_EQ(TestSupport::readFile(path), "line\n") << c.name;
        EXPECT_EQ(TestSupport::movedAside(path).size(), 1) << c.name;
        EXPECT_EQ(TestSupport::entryKind(log.movedAside), c.kind) << c.name;
        EXPECT_EQ(TestSupport::entryKind(path + ".1"), "missing") << c.name << ": nothing is rotated";
    }
    EXPECT_EQ(TestSupport::readFile(target), QByteArray(4096, 'p'));
    EXPECT_EQ(TestSupport::fileMode(target), 0644);

    // A link where the rotated log goes is replaced, not written through.
    const QString path = dir.path() + "/rotating.log";
    ASSERT_TRUE(TestSupport::writeFile(path, QByteArray(64, 'x')));
    ASSERT_TRUE(QFile::link(target, path + ".1"));
    const PF::LogFile log = PF::openLog(path, path + ".1", 16);
    ASSERT_GE(log.fd, 0);
    ::close(log.fd);
    EXPECT_EQ(TestSupport::readFile(path + ".1"), QByteArray(64, 'x'));
    EXPECT_EQ(TestSupport::entryKind(path + ".1"), "file");
    EXPECT_EQ(TestSupport::readFile(target), QByteArray(4096, 'p'));
    EXPECT_EQ(TestSupport::fileMode(target), 0644);
}

}  // namespace
