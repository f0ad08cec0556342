// File bookmarks: made only for existing local files, resolved back to them.
#include "Platform/Files/FileBookmark.h"
#include "TestSupport/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Platform;

TEST(FileBookmark, ExistingFilesRoundTripAndOthersExplainWhy)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Ünïcode name.png";
    ASSERT_TRUE(TestSupport::writeFile(path, "png"));
    const auto bookmark = FileBookmark::create(QUrl::fromLocalFile(path));
    ASSERT_TRUE(std::holds_alternative<QByteArray>(bookmark));
    const auto resolved = FileBookmark::resolve(std::get<QByteArray>(bookmark));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->url, QUrl::fromLocalFile(path));
    EXPECT_FALSE(resolved->isStale);
    EXPECT_TRUE(FileBookmark::startAccessing(resolved->url));

    const auto missing = FileBookmark::create(QUrl::fromLocalFile(dir.path() + "/gone.png"));
    ASSERT_TRUE(std::holds_alternative<QString>(missing));
    EXPECT_EQ(std::get<QString>(missing), u"The file “gone.png” does not exist."_qs);
    EXPECT_TRUE(std::holds_alternative<QString>(FileBookmark::create(QUrl("https://example.com/a.png"))));

    EXPECT_EQ(FileBookmark::resolve("not a bookmark"), std::nullopt);
    EXPECT_EQ(FileBookmark::resolve(""), std::nullopt);
}

// Stored bookmarks come from a file that may be damaged or edited: each resolves
// to the file its path names, or to nothing.
struct StoredPathCase {
    const char* name;
    QByteArray path;                   // as stored after the header
    std::optional<QString> localFile;  // what it resolves to
};
using TestSupport::PrintTo;

class FileBookmarkStoredPath : public ::testing::TestWithParam<StoredPathCase> {};

TEST_P(FileBookmarkStoredPath, ResolvesToTheFileItNamesOrToNothing)
{
    QTemporaryDir dir;
    const QString anchor = dir.path();
    const auto made = FileBookmark::create(QUrl::fromLocalFile(anchor));
    ASSERT_TRUE(std::holds_alternative<QByteArray>(made));
    const QByteArray& bookmark = std::get<QByteArray>(made);
    const QByteArray header = bookmark.left(bookmark.size() - anchor.toUtf8().size());

    const auto resolved = FileBookmark::resolve(header + GetParam().path);
    if (!GetParam().localFile) {
        EXPECT_EQ(resolved, std::nullopt);
        return;
    }
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->url.toLocalFile(), *GetParam().localFile);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileBookmarkStoredPath,
                         ::testing::Values(StoredPathCase{"plain", "/home/ana/a b#1?.pdf", u"/home/ana/a b#1?.pdf"_qs},
                                           StoredPathCase{"percentKeptLiterally", "/tmp/%41", u"/tmp/%41"_qs},
                                           StoredPathCase{"tripleSlash", "///home/ana/a", u"/home/ana/a"_qs},
                                           StoredPathCase{"doubleSlashIsNoHost", "//server/share", u"/server/share"_qs},
                                           StoredPathCase{"onlySlashes", "//", u"/"_qs},
                                           StoredPathCase{"relative", "home/ana/a", std::nullopt},
                                           StoredPathCase{"nul", QByteArray("/tmp/a\0b", 8), std::nullopt},
                                           StoredPathCase{"notUtf8", "/tmp/\xff", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });
