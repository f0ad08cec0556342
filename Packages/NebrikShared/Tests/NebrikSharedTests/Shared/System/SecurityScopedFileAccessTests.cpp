// Security-scoped file access: inert in the direct channel and without a store,
// and the App Store branch over a fake bookmark store.
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "TestSupport/TestSupport.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

using namespace NebrikShared;

namespace SSFA = SecurityScopedFileAccess;

namespace {

class FakeStore final : public FileBookmarkStoring {
public:
    ScopedBookmarkAccess beginAccess(const QStringList& paths) override
    {
        beginCalls.append(paths);
        QList<ScopedBookmarkEntry> entries;
        for (const QString& path : paths)
            entries.append(
                {QUrl::fromLocalFile(table.contains(path) ? "/resolved" + path : path), table.contains(path)});
        return {entries, [this] { ++stops; }};
    }
    void save(const QMap<QString, QByteArray>& bookmarks) override { saves.append(bookmarks); }
    QMap<QString, QByteArray> bookmarks(const QStringList& paths) override
    {
        QMap<QString, QByteArray> out;
        for (const QString& path : paths)
            if (table.contains(path))
                out.insert(path, table.value(path));
        return out;
    }
    int count() override { return int(table.size()); }
    void pruneUnreferenced() override { ++prunes; }

    QMap<QString, QByteArray> table;
    QList<QStringList> beginCalls;
    QList<QMap<QString, QByteArray>> saves;
    int stops = 0;
    int prunes = 0;
};

// Collects what is written to standard error while the body runs.
QByteArray standardError(const std::function<void()>& body)
{
    std::fflush(stderr);
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    const int saved = dup(2);
    dup2(file.handle(), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    file.seek(0);
    return file.readAll();
}

class SecurityScopedFileAccessTest : public ::testing::Test {
protected:
    void SetUp() override { SSFA::resetForTesting(); }
    void TearDown() override
    {
        BuildTarget::setCurrentForTesting(std::nullopt);
        SSFA::resetForTesting();
    }
    void useChannel(BuildChannel channel)
    {
        BuildTarget::setCurrentForTesting(BuildTarget{BuildProduct::stikto, channel});
    }

    QTemporaryDir dir;
    QString makeFile(const QString& name)
    {
        const QString path = dir.path() + "/" + name;
        TestSupport::writeFile(path, "x");
        return path;
    }
};

void expectInert(const std::shared_ptr<FakeStore>& store, const QString& existing)
{
    const SSFA::Handle handle = SSFA::begin({"/a/one.png", "/b/two.pdf"});
    EXPECT_EQ(handle.scoped, std::nullopt);
    EXPECT_EQ(handle.accesses, (QList<SSFA::Access>{{QUrl::fromLocalFile("/a/one.png"), false},
                                                    {QUrl::fromLocalFile("/b/two.pdf"), false}}));
    EXPECT_EQ(handle.urls(), (QList<QUrl>{QUrl::fromLocalFile("/a/one.png"), QUrl::fromLocalFile("/b/two.pdf")}));
    handle.stop();
    EXPECT_EQ(SSFA::storedCount(), std::nullopt);
    EXPECT_TRUE(SSFA::inaccessible({"/a/one.png"}).isEmpty());
    SSFA::mint(QUrl::fromLocalFile(existing));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(existing)});
    SSFA::captureFromPasteboard(&data);
    SSFA::pruneUnreferenced();
    EXPECT_TRUE(store->beginCalls.isEmpty());
    EXPECT_TRUE(store->saves.isEmpty());
    EXPECT_EQ(store->prunes, 0);
    EXPECT_EQ(store->stops, 0);
}

}  // namespace

TEST_F(SecurityScopedFileAccessTest, TheDirectChannelIsInertAndKeepsNoStore)
{
    useChannel(BuildChannel::direct);
    EXPECT_FALSE(SSFA::isNeeded());
    auto store = std::make_shared<FakeStore>();
    SSFA::configure(store);
    EXPECT_EQ(store.use_count(), 1);
    expectInert(store, makeFile("photo.png"));
    // Not even a later switch to the App Store channel finds a store.
    useChannel(BuildChannel::appStore);
    EXPECT_EQ(SSFA::storedCount(), std::nullopt);
}

TEST_F(SecurityScopedFileAccessTest, TheAppStoreChannelWithoutAStoreIsInert)
{
    useChannel(BuildChannel::appStore);
    EXPECT_TRUE(SSFA::isNeeded());
    expectInert(std::make_shared<FakeStore>(), makeFile("photo.png"));
}

TEST_F(SecurityScopedFileAccessTest, BeginAsksTheStoreForEveryPathInOrder)
{
    useChannel(BuildChannel::appStore);
    auto store = std::make_shared<FakeStore>();
    store->table.insert("/a/one.png", "bm1");
    SSFA::configure(store);

    const SSFA::Handle handle = SSFA::begin({"/a/one.png", "/b/two.pdf", "/a/one.png"});
    ASSERT_TRUE(handle.scoped);
    EXPECT_EQ(handle.accesses, (QList<SSFA::Access>{{QUrl::fromLocalFile("/resolved/a/one.png"), true},
                                                    {QUrl::fromLocalFile("/b/two.pdf"), false},
                                                    {QUrl::fromLocalFile("/resolved/a/one.png"), true}}));
    handle.stop();
    EXPECT_EQ(store->stops, 1);

    // An empty list still asks the store.
    const SSFA::Handle empty = SSFA::begin({});
    ASSERT_TRUE(empty.scoped);
    EXPECT_TRUE(empty.scoped->entries.isEmpty());
    EXPECT_TRUE(empty.accesses.isEmpty());
    EXPECT_EQ(store->beginCalls.size(), 2);

    EXPECT_EQ(SSFA::storedCount(), 1);
    EXPECT_EQ(SSFA::inaccessible({"/b/two.pdf", "/a/one.png", "/b/two.pdf"}),
              (QStringList{"/b/two.pdf", "/b/two.pdf"}));
    SSFA::pruneUnreferenced();
    EXPECT_EQ(store->prunes, 1);
}

TEST_F(SecurityScopedFileAccessTest, WithAccessEndsTheGrantsAlsoWhenTheBodyThrows)
{
    useChannel(BuildChannel::appStore);
    auto store = std::make_shared<FakeStore>();
    SSFA::configure(store);
    const int size =
        SSFA::withAccess({"/x", "/y"}, [](const QList<SSFA::Access>& accesses) { return int(accesses.size()); });
    EXPECT_EQ(size, 2);
    EXPECT_EQ(store->stops, 1);
    EXPECT_THROW(SSFA::withAccess({"/x"}, [](const QList<SSFA::Access>&) { throw std::runtime_error("unreadable"); }),
                 std::runtime_error);
    EXPECT_EQ(store->stops, 2);
}

TEST_F(SecurityScopedFileAccessTest, CapturingAPasteboardSavesOneBookmarkPerFileOnce)
{
    useChannel(BuildChannel::appStore);
    auto store = std::make_shared<FakeStore>();
    SSFA::configure(store);
    const QString photo = makeFile("photo.png");
    const QString notes = makeFile("notes.txt");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo), QUrl("https://example.com/page"), QUrl::fromLocalFile(photo),
                  QUrl::fromLocalFile(notes)});
    SSFA::captureFromPasteboard(&data);
    ASSERT_EQ(store->saves.size(), 1);
    EXPECT_EQ(store->saves[0].keys(), (QStringList{notes, photo}));

    // Without URLs nothing happens.
    QMimeData text;
    text.setText("hello");
    SSFA::captureFromPasteboard(&text);
    SSFA::captureFromPasteboard(nullptr);
    EXPECT_EQ(store->saves.size(), 1);
}

TEST_F(SecurityScopedFileAccessTest, FailedBookmarksAreLoggedOneLineEachAndNothingIsSaved)
{
    useChannel(BuildChannel::appStore);
    auto store = std::make_shared<FakeStore>();
    SSFA::configure(store);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.path() + "/gone.png"), QUrl::fromLocalFile(dir.path() + "/missing.pdf")});
    const QByteArray log = standardError([&] { SSFA::captureFromPasteboard(&data); });
    EXPECT_TRUE(store->saves.isEmpty());
    const QList<QByteArray> lines = log.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << log.toStdString();
    EXPECT_TRUE(lines[0].contains("[sandbox] bookmark mint failed for gone.png: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("[sandbox] bookmark mint failed for missing.pdf: ")) << lines[1].toStdString();

    const QByteArray mintLog = standardError([&] { SSFA::mint(QUrl::fromLocalFile(dir.path() + "/gone.png")); });
    EXPECT_TRUE(mintLog.trimmed().endsWith("[sandbox] mint failed for gone.png")) << mintLog.toStdString();
    EXPECT_TRUE(store->saves.isEmpty());

    const QString photo = makeFile("photo.png");
    SSFA::mint(QUrl::fromLocalFile(photo));
    ASSERT_EQ(store->saves.size(), 1);
    EXPECT_EQ(store->saves[0].keys(), QStringList{photo});
}

TEST_F(SecurityScopedFileAccessTest, AStoreMayCallBackWhileItRuns)
{
    useChannel(BuildChannel::appStore);
    struct ReentrantStore final : FileBookmarkStoring {
        ScopedBookmarkAccess beginAccess(const QStringList&) override { return {}; }
        void save(const QMap<QString, QByteArray>&) override {}
        QMap<QString, QByteArray> bookmarks(const QStringList&) override { return {}; }
        int count() override { return 3; }
        void pruneUnreferenced() override { nested = SSFA::storedCount(); }
        std::optional<int> nested;
    };
    auto store = std::make_shared<ReentrantStore>();
    SSFA::configure(store);
    SSFA::pruneUnreferenced();
    EXPECT_EQ(store->nested, 3);
}
