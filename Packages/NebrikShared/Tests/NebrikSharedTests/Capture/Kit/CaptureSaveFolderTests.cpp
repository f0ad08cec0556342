// The capture save folder: stored choice, legacy path, fallbacks, access.
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "Platform/Defaults/UserDefaults.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace NebrikShared;

namespace {

QStringList g_log;
void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_log.append(message);
}

// Bookmarks that record paths as the platform does, with a switch for a stale
// answer and counters of access.
struct FakeBookmarks {
    bool stale = false;
    int started = 0;
    int stopped = 0;
    CaptureSaveFolder::Bookmarks make()
    {
        CaptureSaveFolder::Bookmarks b = CaptureSaveFolder::Bookmarks::platform();
        auto platformResolve = b.resolve;
        b.resolve = [this, platformResolve](const QByteArray& data) {
            auto resolved = platformResolve(data);
            if (resolved)
                resolved->isStale = stale;
            return resolved;
        };
        b.startAccessing = [this](const QString&) { return ++started > 0; };
        b.stopAccessing = [this](const QString&) { ++stopped; };
        return b;
    }
};

class CaptureSaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override { qInstallMessageHandler(previous); }

    CaptureSaveFolder folder()
    {
        const QString fallback = root.path() + "/Pictures/Stikto";
        return CaptureSaveFolder(
            "capture.saveFolderBookmark", "capture.saveFolder", [fallback] { return fallback; }, bookmarks.make());
    }
    QString defaultPath() const { return root.path() + "/Pictures/Stikto"; }
    QByteArray bookmarkOf(const QString& path) { return *CaptureSaveFolder::Bookmarks::platform().create(path); }

    QtMessageHandler previous = nullptr;
    QTemporaryDir root;
    FakeBookmarks bookmarks;
    Platform::UserDefaults defaults;
};

TEST_F(CaptureSaveFolderTest, NothingStoredUsesTheDefaultAndCreatesItOnlyOnAccess)
{
    const CaptureSaveFolder f = folder();
    EXPECT_EQ(f.configuredURL(defaults), defaultPath());
    EXPECT_FALSE(f.hasCustomFolder(defaults));
    EXPECT_FALSE(QFileInfo::exists(defaultPath())) << "reading creates nothing";
    EXPECT_EQ(f.withFolder(defaults, [](const QString& path) { return path; }), defaultPath());
    EXPECT_TRUE(QFileInfo(defaultPath()).isDir());
    EXPECT_EQ(bookmarks.started, 0) << "the default folder needs no access";
}

TEST_F(CaptureSaveFolderTest, LegacyPaths)
{
    const CaptureSaveFolder f = folder();
    // A tilde path becomes a bookmark of the expanded path; the key goes.
    const QString home = QDir::homePath();
    defaults.set("capture.saveFolder", "~/");
    EXPECT_TRUE(f.hasCustomFolder(defaults));
    EXPECT_FALSE(defaults.hasPersistentValue("capture.saveFolder"));
    EXPECT_EQ(QDir::cleanPath(f.configuredURL(defaults)), QDir::cleanPath(home));

    // Beside a bookmark the legacy key is simply dropped.
    const QString chosen = root.path() + "/Chosen";
    QDir().mkpath(chosen);
    defaults.set("capture.saveFolderBookmark", bookmarkOf(chosen));
    defaults.set("capture.saveFolder", "/somewhere/else");
    EXPECT_EQ(f.configuredURL(defaults), chosen);
    EXPECT_FALSE(defaults.hasPersistentValue("capture.saveFolder"));
    EXPECT_EQ(defaults.data("capture.saveFolderBookmark"), bookmarkOf(chosen));

    // A relative path would follow the working folder: refused and logged.
    f.reset(defaults);
    defaults.set("capture.saveFolder", "Movies/Clips");
    EXPECT_FALSE(f.hasCustomFolder(defaults));
    EXPECT_FALSE(defaults.hasPersistentValue("capture.saveFolder"));
    EXPECT_TRUE(
        g_log.contains("[Nebrik] could not migrate capture.saveFolderBookmark folder Movies/Clips to a bookmark"))
        << qPrintable(g_log.join('\n'));
    EXPECT_EQ(f.configuredURL(defaults), defaultPath());
}

TEST_F(CaptureSaveFolderTest, DeletedFolderIsRecreatedOnlyInsideAnExistingParent)
{
    const CaptureSaveFolder f = folder();
    const QString chosen = root.path() + "/Clips";
    QDir().mkpath(chosen);
    ASSERT_TRUE(f.setFolder(chosen, defaults));
    QDir(chosen).removeRecursively();
    EXPECT_TRUE(f.hasCustomFolder(defaults)) << "a stored choice of a deleted folder still counts";
    EXPECT_EQ(f.withFolder(defaults, [](const QString& path) { return path; }), chosen);
    EXPECT_TRUE(QFileInfo(chosen).isDir()) << "recreated";

    // An unmounted drive: the mount point stays bare, the default is used.
    const QString onDrive = root.path() + "/media/drive/Clips";
    QDir().mkpath(onDrive);
    ASSERT_TRUE(f.setFolder(onDrive, defaults));
    QDir(root.path() + "/media/drive").removeRecursively();
    EXPECT_EQ(f.withFolder(defaults, [](const QString& path) { return path; }), defaultPath());
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/media/drive"));
    ASSERT_FALSE(g_log.isEmpty());
    EXPECT_TRUE(g_log.last().startsWith("[Nebrik] configured folder unusable (" + onDrive + "): "));
    EXPECT_TRUE(g_log.last().endsWith("; falling back to the default"));
    EXPECT_EQ(bookmarks.started, bookmarks.stopped) << "access ended on the way out";
    EXPECT_TRUE(f.hasCustomFolder(defaults)) << "the choice stays stored";
}

TEST_F(CaptureSaveFolderTest, StaleBookmarkIsRenewedAfterAccess)
{
    const CaptureSaveFolder f = folder();
    const QString chosen = root.path() + "/Clips";
    QDir().mkpath(chosen);
    defaults.set("capture.saveFolderBookmark", QByteArray("old"));
    EXPECT_EQ(f.configuredURL(defaults), defaultPath()) << "data that does not resolve";
    defaults.set("capture.saveFolderBookmark", bookmarkOf(chosen));
    bookmarks.stale = true;
    f.withFolder(defaults, [](const QString&) { return 0; });
    EXPECT_EQ(defaults.data("capture.saveFolderBookmark"), bookmarkOf(chosen));
    EXPECT_EQ(bookmarks.started, 1);
    EXPECT_EQ(bookmarks.stopped, 1);
}

TEST_F(CaptureSaveFolderTest, AThrowingBodyStillEndsAccessAndResetForgets)
{
    const CaptureSaveFolder f = folder();
    const QString chosen = root.path() + "/Clips";
    QDir().mkpath(chosen);
    ASSERT_TRUE(f.setFolder(chosen, defaults));
    EXPECT_THROW(f.withFolder(defaults, [](const QString&) -> int { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
    EXPECT_EQ(bookmarks.started, 1);
    EXPECT_EQ(bookmarks.stopped, 1);

    EXPECT_FALSE(f.setFolder(root.path() + "/missing", defaults)) << "no bookmark of a missing folder";
    EXPECT_EQ(f.configuredURL(defaults), chosen) << "the previous choice stays";
    f.reset(defaults);
    EXPECT_FALSE(f.hasCustomFolder(defaults));
    EXPECT_EQ(f.configuredURL(defaults), defaultPath());
}

TEST_F(CaptureSaveFolderTest, UnmakeableDefaultThrowsBeforeTheBody)
{
    ASSERT_TRUE(TestSupport::writeFile(root.path() + "/Pictures", "a file where the folder should be"));
    const CaptureSaveFolder f = folder();
    bool ran = false;
    EXPECT_THROW(f.withFolder(defaults, [&](const QString&) { return ran = true; }), CaptureFolderError);
    EXPECT_FALSE(ran);
}

}  // namespace
