// The board folder: board.json written and read back, unusable files kept aside,
// content-addressed assets that heal, refused names, and collection that deletes
// only unreferenced files directly inside a real assets folder.
#include "BoardFolderFixture.h"
#include "StiktoApp/Board/StickerBoardStore.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

// SHA-256("abc") begins ba7816bf8f01cfea414140de5dae2223.
const QByteArray abc = "abc";
const QString abcPng = QStringLiteral("ba7816bf8f01cfea414140de5dae2223.png");

StickerBoardDocument oneSticker()
{
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::text;
    record.text = QStringLiteral("remember");
    record.frame = {1, 2, 3, 4};
    StickerBoardDocument document;
    document.stickers = {record};
    return document;
}

TEST(StickerBoardStore, TheBoardIsWrittenPrivatelyAndReadBack)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    EXPECT_EQ(store.load(), StickerBoardDocument()) << "no file yet";
    EXPECT_FALSE(QFileInfo::exists(folder.board)) << "neither loading nor making the store creates the folder";

    store.save(oneSticker());
    EXPECT_EQ(TestSupport::fileMode(folder.board), 0700);
    EXPECT_EQ(TestSupport::fileMode(store.boardPath()), 0600);
    EXPECT_EQ(TestSupport::readFile(store.boardPath()), oneSticker().encode());
    EXPECT_EQ(store.load(), oneSticker());
    EXPECT_EQ(folder.entries(), QStringList{"board.json"});
    EXPECT_TRUE(folder.lines->isEmpty());
}

TEST(StickerBoardStore, AFolderThatCannotBeMadeFailsTheSaveAndTheAsset)
{
    Folder folder;
    ASSERT_TRUE(TestSupport::writeFile(folder.root.path() + "/data", "a file where the folder would be"));
    StickerBoardStore store(folder.board, folder.guard);
    EXPECT_THROW(store.save(oneSticker()), BoardFileError);
    EXPECT_EQ(store.storeAsset(abc, "png"), std::nullopt);
    ASSERT_EQ(folder.lines->size(), 1);
    EXPECT_TRUE(folder.lines->first().startsWith("stikto: could not store sticker asset: "))
        << qPrintable(folder.lines->first());

    StickerBoardStore nowhere(QStringLiteral("relative/Board"), folder.guard);
    EXPECT_THROW(nowhere.save(oneSticker()), BoardFileError);
    EXPECT_EQ(nowhere.assetURL(abcPng), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists("relative"));
}

TEST(StickerBoardStore, EqualBytesAreStoredOncePerExtension)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    EXPECT_EQ(store.storeAsset(abc, "png"), abcPng);
    EXPECT_EQ(store.storeAsset(QByteArray("abc"), "png"), abcPng);
    EXPECT_EQ(store.storeAsset(abc, "jpg"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223.jpg"));
    EXPECT_EQ(folder.entries("assets"),
              (QStringList{"ba7816bf8f01cfea414140de5dae2223.jpg", "ba7816bf8f01cfea414140de5dae2223.png"}));
    EXPECT_EQ(TestSupport::fileMode(folder.path("assets")), 0700);
    EXPECT_EQ(TestSupport::fileMode(folder.path("assets/" + abcPng)), 0600);
    EXPECT_EQ(store.assetData(abcPng), abc);
    EXPECT_EQ(store.assetURL(abcPng), QUrl::fromLocalFile(folder.path("assets/" + abcPng)));
}

TEST(StickerBoardStore, AnAssetWhoseSizeIsWrongIsWrittenAgain)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    const QByteArray image(5000, 'x');
    const std::optional<QString> name = store.storeAsset(image, "png");
    ASSERT_TRUE(name.has_value());
    const QString path = folder.path("assets/" + *name);

    // Truncated (a crash, a full disk), then stored again by the next save: the
    // same array, whose name is already known, and an equal copy.
    ASSERT_TRUE(TestSupport::writeFile(path, image.left(100)));
    EXPECT_EQ(store.storeAsset(image, "png"), name);
    EXPECT_EQ(TestSupport::readFile(path), image);
    ASSERT_TRUE(TestSupport::writeFile(path, QByteArray()));
    EXPECT_EQ(store.storeAsset(QByteArray(5000, 'x'), "png"), name);
    EXPECT_EQ(TestSupport::readFile(path), image);

    // Something else standing at the name is replaced by the bytes themselves.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(TestSupport::writeFile(folder.root.path() + "/elsewhere", QByteArray(5000, 'y')));
    ASSERT_TRUE(QFile::link(folder.root.path() + "/elsewhere", path));
    EXPECT_EQ(store.storeAsset(image, "png"), name);
    EXPECT_EQ(TestSupport::entryKind(path), "file");
    EXPECT_EQ(TestSupport::readFile(path), image);
    EXPECT_EQ(TestSupport::readFile(folder.root.path() + "/elsewhere"), QByteArray(5000, 'y'));
}

TEST(StickerBoardStore, AKnownArrayKeepsItsNameOnlyWhileItsBytesAreTheSame)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    QByteArray bytes("first content");
    const std::optional<QString> first = store.storeAsset(bytes, "png");
    bytes[0] = 'F';  // the array now has bytes of its own
    const std::optional<QString> second = store.storeAsset(bytes, "png");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(store.assetData(*second), QByteArray("First content"));
    EXPECT_EQ(store.storeAsset(bytes, "gif")->section('.', 0, 0), second->section('.', 0, 0));

    // Bytes borrowed from elsewhere are hashed every time.
    char buffer[] = "borrowed";
    const QByteArray borrowed = QByteArray::fromRawData(buffer, 8);
    const std::optional<QString> before = store.storeAsset(borrowed, "png");
    buffer[0] = 'B';
    EXPECT_NE(store.storeAsset(borrowed, "png"), before);
}

TEST(StickerBoardStore, NamesThatCouldLeaveTheFolderAreRefused)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    ASSERT_TRUE(folder.write("secret", "outside the assets"));
    ASSERT_TRUE(folder.write("assets/.hidden", "hidden"));
    ASSERT_TRUE(folder.write("assets/sub/x.png", "nested"));
    const QString refused[] = {"../secret",
                               "sub/x.png",
                               "/etc/passwd",
                               ".hidden",
                               "..",
                               ".",
                               "",
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    for (const QString& name : refused) {
        EXPECT_EQ(store.assetURL(name), std::nullopt) << qPrintable(name);
        EXPECT_EQ(store.assetData(name), std::nullopt) << qPrintable(name);
    }
    EXPECT_EQ(store.storeAsset(abc, "png/../../x"), std::nullopt);
    EXPECT_EQ(TestSupport::readFile(folder.path("secret")), "outside the assets");
}

TEST(StickerBoardStore, AssetsAreReadOnlyFromRegularFiles)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    ASSERT_TRUE(QDir().mkpath(folder.path("assets/folder.png")));
    ASSERT_TRUE(TestSupport::makeFifo(folder.path("assets/pipe.png")));
    EXPECT_TRUE(TestSupport::finishesWithoutBlocking(folder.path("assets/pipe.png"),
                                                     [&] { EXPECT_EQ(store.assetData("pipe.png"), std::nullopt); }));
    EXPECT_EQ(store.assetData("folder.png"), std::nullopt);
    EXPECT_EQ(store.assetData("missing.png"), std::nullopt);

    // A link, even to a picture, would copy a file from elsewhere into the board.
    const QString elsewhere = folder.root.path() + QStringLiteral("/holiday.png");
    ASSERT_TRUE(TestSupport::writeFile(elsewhere, "someone's picture"));
    ASSERT_TRUE(QFile::link(elsewhere, folder.path("assets/a.png")));
    EXPECT_EQ(store.assetData("a.png"), std::nullopt);
    ASSERT_TRUE(folder.write("assets/b.png", "ours"));
    EXPECT_EQ(store.assetData("b.png"), QByteArray("ours"));
}

TEST(StickerBoardStore, CollectionDeletesOnlyUnkeptFilesAndLinksDirectlyInside)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    store.collectGarbage({});  // nothing stored yet: nothing to do
    EXPECT_FALSE(QFileInfo::exists(folder.path("assets")));

    const QString kept = *store.storeAsset("kept", "png");
    const QString dropped = *store.storeAsset("dropped", "png");
    ASSERT_TRUE(folder.write("assets/.stray", "made by no record"));
    ASSERT_TRUE(folder.write("assets/nested/inner.png", "inside a folder"));
    ASSERT_TRUE(folder.write("outside.png", "the link's target"));
    ASSERT_TRUE(QFile::link(folder.path("outside.png"), folder.path("assets/link.png")));
    ASSERT_TRUE(TestSupport::makeFifo(folder.path("assets/pipe")));

    store.collectGarbage({kept, "nested"});
    EXPECT_EQ(folder.entries("assets"), (QStringList{kept, "nested", "pipe"}));
    EXPECT_EQ(folder.entries("assets/nested"), QStringList{"inner.png"});
    EXPECT_EQ(TestSupport::readFile(folder.path("outside.png")), "the link's target");
    EXPECT_EQ(store.assetData(dropped), std::nullopt);

    store.collectGarbage({});
    EXPECT_EQ(folder.entries("assets"), (QStringList{"nested", "pipe"})) << "a folder is never removed or entered";
    EXPECT_EQ(folder.entries("assets/nested"), QStringList{"inner.png"});
}

TEST(StickerBoardStore, CollectionNeverFollowsALinkedAssetsFolder)
{
    Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    ASSERT_TRUE(folder.write("elsewhere/photo.png", "someone's photo"));
    ASSERT_TRUE(QFile::link(folder.path("elsewhere"), folder.path("assets")));
    store.collectGarbage({});
    EXPECT_EQ(folder.entries("elsewhere"), QStringList{"photo.png"});
}

TEST(StickerBoardStore, TheDefaultFolderIsTheBoardFolderOfTheDataHome)
{
    TestSupport::ScopedHome home;
    EXPECT_EQ(StickerBoardStore::defaultDirectory(), home.dataHome() + "/app.nebrik.stikto/Board");
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "/app.nebrik.stikto"));
}

TEST(StickerBoardStore, ABoardWhoseEntriesSetAsideCannotBeKeptInACopyIsSetAsideWhole)
{
    const QByteArray note =
        R"({"kind": "text", "text": "kept", "frame": {"x": 1, "y": 2, "width": 3, "height": 4}, "opacity": 1})";
    const QByteArray deep =
        R"({"kind": "text", "text": "deep", "extra": )" + QByteArray(20, '[') + QByteArray(20, ']') + "}";
    const QByteArray original = R"({"version": 1, "stickers": [)" + note + ", " + deep + "]}";
    const QString copy = StickerBoardStore::unreadableCopyName(StickerBoardDocument::decode(original));
    ASSERT_FALSE(copy.isEmpty());
    const struct {
        const char* name;
        // A link to nowhere where the copy goes: it cannot be made.
        bool copyBlocked;
    } cases[] = {{"the copy as read can be kept", false}, {"it cannot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        ASSERT_TRUE(folder.write("board.json", original));
        if (c.copyBlocked) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/no/such/file"), folder.path(copy)));
        }
        StickerBoardStore store(folder.board, folder.guard);
        const StickerBoardDocument read = store.load();
        if (c.copyBlocked) {
            // Without a copy the next save would drop the entry: the whole board goes aside.
            EXPECT_TRUE(read.stickers.isEmpty());
            const QStringList aside = folder.entries().filter(QStringLiteral("board.json.too-large-"));
            ASSERT_EQ(aside.size(), 1) << qPrintable(folder.entries().join(u' '));
            EXPECT_EQ(TestSupport::readFile(folder.path(aside[0])), original);
            continue;
        }
        ASSERT_EQ(read.stickers.size(), 1);
        store.save(read);
        EXPECT_EQ(TestSupport::readFile(folder.path(copy)), original) << "the entry set aside is kept";
    }
}

}  // namespace
