// The bookmark table in bookmarks.json: what it writes and when, access to
// stored paths, forgetting what nothing references, and the referenced paths
// it asks for from any thread.
#include "BoardFolderFixture.h"
#include "Platform/Files/FileBookmark.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/StiktoBookmarkStore.h"

#include <QFileInfo>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

QByteArray bookmarkOf(const QString& path)
{
    return std::get<QByteArray>(Platform::FileBookmark::create(QUrl::fromLocalFile(path)));
}

TEST(StiktoBookmarkStore, WritesTheWholeTableOnEveryChangeAndNeverOtherwise)
{
    Folder folder;
    const QString file = folder.path("bookmarks.json");
    StiktoBookmarkStore store(
        file, [] { return QSet<QString>(); }, folder.guard);
    store.save({});
    EXPECT_FALSE(QFileInfo::exists(file)) << "an empty save writes nothing";

    store.save({{"/home/me/a.pdf", QByteArray("\x01\x02\xff", 3)}, {"/b", "bookmark"}});
    EXPECT_EQ(TestSupport::readFile(file), R"({"\/b":"Ym9va21hcms=","\/home\/me\/a.pdf":"AQL\/"})");
    EXPECT_EQ(TestSupport::fileMode(file), 0600);
    store.save({{"/b", "new"}});
    EXPECT_EQ(TestSupport::readFile(file), R"({"\/b":"bmV3","\/home\/me\/a.pdf":"AQL\/"})");
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(store.bookmarks({"/b", "/missing", "/b"}), (QMap<QString, QByteArray>{{"/b", "new"}}));

    StiktoBookmarkStore reloaded(file, {}, folder.guard);
    EXPECT_EQ(reloaded.bookmarks({"/b", "/home/me/a.pdf"}),
              (QMap<QString, QByteArray>{{"/b", "new"}, {"/home/me/a.pdf", QByteArray("\x01\x02\xff", 3)}}));
    EXPECT_TRUE(folder.lines->isEmpty());
}

TEST(StiktoBookmarkStore, ForgetsWhatNothingReferencesAndWritesOnlyWhenSomethingWent)
{
    Folder folder;
    const QString file = folder.path("bookmarks.json");
    LockedPathSet referenced;
    referenced.setPaths({"/a", "/b"}, "board");
    referenced.setPaths({"/c"}, "history");
    StiktoBookmarkStore store(
        file, [&] { return referenced.current(); }, folder.guard);
    store.save({{"/a", "1"}, {"/b", "2"}, {"/c", "3"}});

    QFile::remove(file);
    store.pruneUnreferenced();
    EXPECT_FALSE(QFileInfo::exists(file)) << "all still referenced: nothing written";
    EXPECT_EQ(store.count(), 3);

    referenced.setPaths({"/a"}, "board");
    store.pruneUnreferenced();
    EXPECT_EQ(store.bookmarks({"/a", "/b", "/c"}).keys(), (QStringList{"/a", "/c"}));
    EXPECT_EQ(TestSupport::readFile(file), R"({"\/a":"MQ==","\/c":"Mw=="})");

    referenced.setPaths({}, "board");
    referenced.setPaths({}, "history");
    store.pruneUnreferenced();
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(TestSupport::readFile(file), "{}");
}

TEST(StiktoBookmarkStore, TheReferencedPathsAreAskedForWithoutTheTablesLock)
{
    Folder folder;
    StiktoBookmarkStore* self = nullptr;
    bool answeredMeanwhile = false;
    StiktoBookmarkStore store(
        folder.path("bookmarks.json"),
        [&] {
            // Another thread using the store while the paths are gathered.
            auto other = std::async(std::launch::async, [&] { return self->count(); });
            answeredMeanwhile = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            return QSet<QString>{"/a"};
        },
        folder.guard);
    self = &store;
    store.save({{"/a", "1"}, {"/b", "2"}});
    store.pruneUnreferenced();
    EXPECT_TRUE(answeredMeanwhile);
    EXPECT_EQ(store.count(), 1);
}

TEST(StiktoBookmarkStore, OpensStoredPathsThroughTheirBookmarksAndOthersAsTheyAre)
{
    Folder folder;
    ASSERT_TRUE(folder.write("files/kept.txt", "x"));
    const QString kept = folder.path("files/kept.txt");
    const QString file = folder.path("bookmarks.json");
    StiktoBookmarkStore store(file, {}, folder.guard);
    store.save({{kept, bookmarkOf(kept)}, {"/not/a/bookmark", "garbage"}});
    QFile::remove(file);

    const NebrikShared::ScopedBookmarkAccess access = store.beginAccess({"/plain/path", kept, "/not/a/bookmark", kept});
    const QList<NebrikShared::ScopedBookmarkEntry> expected{
        {QUrl::fromLocalFile("/plain/path"), false},
        {QUrl::fromLocalFile(kept), true},
        {QUrl::fromLocalFile("/not/a/bookmark"), false},
        {QUrl::fromLocalFile(kept), true},
    };
    EXPECT_EQ(access.entries, expected);
    access.stop();
    EXPECT_FALSE(QFileInfo::exists(file)) << "bookmarks that are not stale are not written again";
    EXPECT_TRUE(store.beginAccess({}).entries.isEmpty());
}

TEST(LockedPathSet, IsTheUnionOfItsPartsEachReplacedWhole)
{
    LockedPathSet set;
    EXPECT_TRUE(set.current().isEmpty());
    set.setPaths({"/a", "/b"}, "board");
    set.setPaths({"/b", "/c"}, "history");
    EXPECT_EQ(set.current(), (QSet<QString>{"/a", "/b", "/c"}));
    set.setPaths({"/d"}, "board");
    EXPECT_EQ(set.current(), (QSet<QString>{"/b", "/c", "/d"}));
    set.setPaths({}, "history");
    EXPECT_EQ(set.current(), QSet<QString>{"/d"});
}

}  // namespace
