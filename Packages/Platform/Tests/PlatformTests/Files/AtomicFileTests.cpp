// Whole-file writes that leave the old file in place when anything fails.
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/FileFaults.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace AF = Platform::AtomicFile;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, WritesA0600FileAndCreatesA0700Folder)
{
    QTemporaryDir root;
    const QString path = root.path() + "/new/folder/data.json";
    QString error;
    ASSERT_TRUE(AF::write(path, "{\"a\":1}", &error)) << qPrintable(error);
    EXPECT_EQ(TestSupport::readFile(path), "{\"a\":1}");
    EXPECT_EQ(TestSupport::fileMode(path), 0600);
    EXPECT_EQ(TestSupport::fileMode(root.path() + "/new"), 0700);
    EXPECT_EQ(TestSupport::fileMode(root.path() + "/new/folder"), 0700);
    EXPECT_EQ(entries(root.path() + "/new/folder"), QStringList{"data.json"}) << "no temporary file left";
}

TEST(AtomicFile, ReplacesContentAndTightensAnOpenFile)
{
    QTemporaryDir root;
    const QString path = root.path() + "/data.json";
    ASSERT_TRUE(TestSupport::writeFile(path, "old content that is longer"));
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_TRUE(AF::write(path, "new"));
    EXPECT_EQ(TestSupport::readFile(path), "new");
    EXPECT_EQ(TestSupport::fileMode(path), 0600);
    ASSERT_TRUE(AF::write(path, QByteArray()));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(AtomicFile, FailsCleanlyWhenTheFolderCannotExist)
{
    QTemporaryDir root;
    ASSERT_TRUE(TestSupport::writeFile(root.path() + "/plain", "keep"));
    QString error;
    EXPECT_FALSE(AF::write(root.path() + "/plain/data.json", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestSupport::readFile(root.path() + "/plain"), "keep");

    QDir().mkdir(root.path() + "/adir");
    EXPECT_FALSE(AF::write(root.path() + "/adir", "x", &error)) << "a folder is never replaced by a file";
    EXPECT_TRUE(QFileInfo(root.path() + "/adir").isDir());
}

// A write that fails half way (here: the file-size limit, which even root cannot
// write past) leaves the old content untouched and no temporary file behind.
TEST(AtomicFile, KeepsTheOldContentWhenTheWriteFails)
{
    QTemporaryDir root;
    const QString path = root.path() + "/board.json";
    ASSERT_TRUE(AF::write(path, "old"));

    struct rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = AF::write(path, QByteArray(4096, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestSupport::readFile(path), "old");
    EXPECT_EQ(entries(root.path()), QStringList{"board.json"});
}

// A synced write is answered only once its folder holds the new entry on
// disk, as is each folder it makes in its parent; the unsynced form flushes
// nothing. A folder that cannot be synced fails the write.
TEST(AtomicFile, ASyncedWriteSyncsTheFileItsFolderAndEachFolderItMade)
{
    QTemporaryDir root;
    QStringList asked;
    int failing = 0;
    Platform::FileFaults::setHook([&](Platform::FileFaults::Step step, const QString& path) {
        using Step = Platform::FileFaults::Step;
        const char* names[] = {"write", "rename", "remove", "sync", "close", "makeFolder", "read"};
        asked.append(QString::fromLatin1(names[int(step)]) + u' ' + QString(path).remove(root.path()));
        return step == Step::sync && path == root.path() + "/new" ? failing : 0;
    });
    EXPECT_TRUE(AF::write(root.path() + "/new/data.json", "x"));
    EXPECT_EQ(asked, (QStringList{"makeFolder /new", "sync ", "write /new/data.json", "sync /new/data.json",
                                  "close /new/data.json", "rename /new/data.json", "sync /new"}));
    asked.clear();
    EXPECT_TRUE(AF::write(root.path() + "/new/state.json", "x", nullptr, AF::Links::replace, AF::Durability::unsynced));
    EXPECT_EQ(asked, (QStringList{"write /new/state.json", "close /new/state.json", "rename /new/state.json"}));

    failing = EIO;
    QString error;
    EXPECT_FALSE(AF::write(root.path() + "/new/data.json", "y", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("sync folder"))) << qPrintable(error);
    Platform::FileFaults::setHook({});
}

// A file system whose folders cannot be synced at all (EINVAL, as shared
// folders of virtual machines answer; ENOTSUP; ENOSYS) writes as well as it
// can: the write goes on. Any other error of a folder's sync fails it, and a
// file that cannot be synced fails it whatever the error.
TEST(AtomicFile, AFolderThatCannotBeSyncedHereIsNoFailureAndOneThatFailsToSyncIs)
{
    QTemporaryDir root;
    const QString path = root.path() + "/data.json";
    const struct Row {
        const char* name;
        int error;
        bool ofTheFile;
        bool written;
    } rows[] = {
        {"the folder: EINVAL", EINVAL, false, true},  {"the folder: ENOTSUP", ENOTSUP, false, true},
        {"the folder: ENOSYS", ENOSYS, false, true},  {"the folder: EIO", EIO, false, false},
        {"the folder: ENOSPC", ENOSPC, false, false}, {"the file: EINVAL", EINVAL, true, false},
    };
    int version = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int asked = 0;
        Platform::FileFaults::setHook([&](Platform::FileFaults::Step step, const QString& at) {
            if (step != Platform::FileFaults::Step::sync || at != (row.ofTheFile ? path : root.path()))
                return 0;
            ++asked;
            return row.error;
        });
        const QByteArray data = QByteArray::number(++version);
        const QByteArray before = TestSupport::readFile(path);
        QString error;
        EXPECT_EQ(AF::write(path, data, &error), row.written) << qPrintable(error);
        EXPECT_EQ(asked, 1);
        if (!row.written && !row.ofTheFile) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("sync folder"))) << qPrintable(error);
        }
        // A folder's sync comes after the rename: the new content is in place either way.
        EXPECT_EQ(TestSupport::readFile(path), row.written || !row.ofTheFile ? data : before);
        Platform::FileFaults::setHook({});
    }
}

// A write through a link syncs the folder of the file the link leads to once
// the new file is in place there: without it, settings kept elsewhere could
// come back old, or not at all, after a power loss. That sync failing fails
// the write; one that cannot be done there does not.
TEST(AtomicFile, AWriteThroughALinkSyncsTheFolderOfItsTarget)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.path() + "/kept elsewhere"));
    const QString target = root.path() + "/kept elsewhere/settings.json";
    ASSERT_TRUE(TestSupport::writeFile(target, "old"));
    const QString settings = root.path() + "/settings.json";
    ASSERT_TRUE(QFile::link(target, settings));
    QStringList synced;
    int failing = 0;
    Platform::FileFaults::setHook([&](Platform::FileFaults::Step step, const QString& path) {
        if (step != Platform::FileFaults::Step::sync)
            return 0;
        synced.append(QString(path).remove(root.path()));
        return failing;
    });
    EXPECT_TRUE(AF::write(settings, "new", nullptr, AF::Links::follow));
    EXPECT_EQ(synced, QStringList{"/kept elsewhere"});
    EXPECT_EQ(TestSupport::readFile(target), "new");

    failing = EIO;
    QString error;
    EXPECT_FALSE(AF::write(settings, "newer", &error, AF::Links::follow));
    EXPECT_TRUE(error.startsWith(QStringLiteral("sync folder"))) << qPrintable(error);
    failing = EINVAL;
    EXPECT_TRUE(AF::write(settings, "newest", &error, AF::Links::follow)) << qPrintable(error);
    Platform::FileFaults::setHook({});
    EXPECT_EQ(TestSupport::entryKind(settings), "link");
}

TEST(AtomicFile, ALinkIsReplacedOrFollowedAsAsked)
{
    QTemporaryDir root;
    const QString target = root.path() + "/elsewhere.txt";
    ASSERT_TRUE(TestSupport::writeFile(target, "precious"));
    ::chmod(QFile::encodeName(target).constData(), 0644);

    const QString state = root.path() + "/state.json";
    ASSERT_TRUE(QFile::link(target, state));
    ASSERT_TRUE(AF::write(state, "state"));
    EXPECT_EQ(TestSupport::entryKind(state), "file");
    EXPECT_EQ(TestSupport::readFile(state), "state");
    EXPECT_EQ(TestSupport::fileMode(state), 0600);
    EXPECT_EQ(TestSupport::readFile(target), "precious");
    EXPECT_EQ(TestSupport::fileMode(target), 0644);

    // A settings file the user keeps elsewhere stays where it is.
    const QString settings = root.path() + "/settings.json";
    ASSERT_TRUE(QFile::link(target, settings));
    ASSERT_TRUE(AF::write(settings, "settings", nullptr, AF::Links::follow));
    EXPECT_EQ(TestSupport::entryKind(settings), "link");
    EXPECT_EQ(TestSupport::readFile(target), "settings");
    EXPECT_EQ(entries(root.path()), (QStringList{"elsewhere.txt", "settings.json", "state.json"}));
}

TEST(AtomicFile, MoveAsideKeepsEveryUnreadableFile)
{
    QTemporaryDir root;
    const QString path = root.path() + "/defaults.json";
    ASSERT_TRUE(TestSupport::writeFile(path, "garbage 1"));
    const QString first = AF::moveAside(path);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.startsWith(path + ".corrupt-")) << qPrintable(first);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(TestSupport::readFile(first), "garbage 1");

    // A second one within the same second gets a name of its own.
    ASSERT_TRUE(TestSupport::writeFile(path, "garbage 2"));
    const QString second = AF::moveAside(path);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(TestSupport::readFile(first), "garbage 1");
    EXPECT_EQ(TestSupport::readFile(second), "garbage 2");

    EXPECT_EQ(AF::moveAside(root.path() + "/missing.json"), QString());

    // Whatever stands there is moved as it is: a link (even one leading nowhere)
    // stays a link, a FIFO is never opened.
    const QString target = root.path() + "/target.txt";
    ASSERT_TRUE(TestSupport::writeFile(target, "target"));
    const struct {
        const char* name;
        QString kind;
        std::function<bool(const QString&)> make;
    } kinds[] = {
        {"link", "link", [&](const QString& at) { return QFile::link(target, at); }},
        {"dangling link", "link", [&](const QString& at) { return QFile::link(root.path() + "/nowhere", at); }},
        {"FIFO", "fifo", [](const QString& at) { return TestSupport::makeFifo(at); }},
    };
    for (const auto& kind : kinds) {
        const QString at = root.path() + "/" + kind.name + ".json";
        ASSERT_TRUE(kind.make(at)) << kind.name;
        const QString moved = AF::moveAside(at);
        EXPECT_EQ(TestSupport::entryKind(moved), kind.kind) << kind.name;
        EXPECT_EQ(TestSupport::entryKind(at), "missing") << kind.name;
    }
    EXPECT_EQ(TestSupport::readFile(target), "target");
}

TEST(AtomicFile, MoveAsideUnderALabelKeepsTheFileByItsReason)
{
    QTemporaryDir root;
    const QString path = root.path() + "/board.json";
    ASSERT_TRUE(TestSupport::writeFile(path, "{\"version\": 2}"));
    const QString moved = AF::moveAside(path, "v2");
    EXPECT_TRUE(moved.startsWith(path + ".v2-")) << qPrintable(moved);
    EXPECT_EQ(TestSupport::readFile(moved), "{\"version\": 2}");
    EXPECT_FALSE(QFile::exists(path));

    // A label that would name another folder moves nothing.
    ASSERT_TRUE(TestSupport::writeFile(path, "x"));
    EXPECT_EQ(AF::moveAside(path, "../elsewhere"), QString());
    EXPECT_EQ(AF::moveAside(path, ""), QString());
    EXPECT_EQ(TestSupport::readFile(path), "x");
}

}  // namespace
