#include "Platform/Files/RegularFile.h"

#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(RegularFileTests, ReadsOnlyRegularFilesAndOnlyThePrefix)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("data.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "hello world"));
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(file, link));
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_EQ(Platform::RegularFile::readPrefix(file, 5), QByteArray("hello"));
    EXPECT_EQ(Platform::RegularFile::readPrefix(file, 1000), QByteArray("hello world"));
    EXPECT_EQ(Platform::RegularFile::readPrefix(link, 1000), QByteArray("hello world"));
    EXPECT_EQ(Platform::RegularFile::readPrefix(file, 0), QByteArray());

    struct Case {
        QString path;
        const char* why;
    };
    const QList<Case> refused{
        {fifo, "a FIFO would block the reader"},
        {dir.path(), "a folder"},
        {"/dev/zero", "a device never ends"},
        {"/proc/self/status", "the kernel's pseudo files"},
        {"/sys/kernel/mm/transparent_hugepage/enabled", "sysfs"},
        {dir.filePath("missing"), "no such file"},
        {QString("%1%2x").arg(file, QChar(0)), "a NUL inside the path"},
        {QString(), "no path"},
    };
    QElapsedTimer timer;
    timer.start();
    for (const Case& c : refused) {
        EXPECT_FALSE(Platform::RegularFile::readPrefix(c.path, 100)) << c.why;
        EXPECT_FALSE(Platform::RegularFile::isRegularFile(c.path)) << c.why;
    }
    EXPECT_LT(timer.elapsed(), 2000) << "nothing may wait for a writer";
    EXPECT_TRUE(Platform::RegularFile::isRegularFile(file));
    EXPECT_TRUE(Platform::RegularFile::isRegularFile(link));
}

TEST(RegularFileTests, ProcPathNamesTheOpenedFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.bin");
    ASSERT_TRUE(TestSupport::writeFile(file, "first"));
    auto handle = Platform::RegularFile::open(file);
    ASSERT_TRUE(handle);
    // Replacing the name afterwards does not change what the handle reads.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(TestSupport::writeFile(file, "second"));
    EXPECT_EQ(TestSupport::readFile(handle->procPath()), QByteArray("first"));
    EXPECT_EQ(handle->size(), 5);
}

}  // namespace
