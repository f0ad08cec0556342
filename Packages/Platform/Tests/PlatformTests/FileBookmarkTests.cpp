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
