// The asset names that the copies set aside in the board folder hold, and the
// copies that stop collection: one too full of names to be kept in mind.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/Board/BoardCopiesAside.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

QString assetName(int index, const char* extension)
{
    return QStringLiteral("%1.%2").arg(index, 32, 16, QChar(u'0')).arg(QLatin1String(extension));
}

// The names, one a line.
QByteArray namesFile(int count)
{
    QByteArray bytes;
    bytes.reserve(count * 38);
    for (int i = 0; i < count; ++i)
        bytes += assetName(i, "png").toLatin1() + '\n';
    return bytes;
}

TEST(BoardCopiesAside, ACopyNamingMoreAssetsThanTheBoundStopsCollectionUntilItIsGone)
{
    Folder folder;
    BoardCopiesAside copies;
    const int bound = int(BoardCopiesAside::maximumNames);
    ASSERT_TRUE(folder.write("board.json.corrupt-1", namesFile(bound)));
    const std::optional<QSet<QString>> atTheBound = copies.names(folder.board, *folder.guard);
    ASSERT_TRUE(atTheBound);
    EXPECT_EQ(atTheBound->size(), bound);
    EXPECT_TRUE(atTheBound->contains(assetName(bound - 1, "png")));
    EXPECT_TRUE(folder.lines->isEmpty()) << qPrintable(folder.lines->join(u'\n'));

    ASSERT_TRUE(folder.write("history.json.too-large-1", namesFile(bound + 1)));
    EXPECT_EQ(copies.names(folder.board, *folder.guard), std::nullopt);
    EXPECT_TRUE(folder.lines->join(u'\n').contains(QStringLiteral("history.json.too-large-1 could not be read")))
        << qPrintable(folder.lines->join(u'\n'));

    ASSERT_TRUE(QFile::remove(folder.path("history.json.too-large-1")));
    const std::optional<QSet<QString>> after = copies.names(folder.board, *folder.guard);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), bound);
}

TEST(BoardCopiesAside, OnlyFilesNamedAsCopiesCountAndAMissingFolderHoldsNothingToGoBy)
{
    Folder folder;
    BoardCopiesAside copies;
    const QString named = assetName(7, "txt");
    ASSERT_TRUE(folder.write("board.json.cut-1", named.toUtf8()));
    // A link to a copy and a folder named as one are not read.
    ASSERT_TRUE(folder.write("elsewhere", assetName(8, "png").toUtf8()));
    ASSERT_TRUE(QFile::link(folder.path("elsewhere"), folder.path("board.json.corrupt-2")));
    ASSERT_TRUE(QDir().mkpath(folder.path("history.json.v2-3")));
    EXPECT_EQ(copies.names(folder.board, *folder.guard), QSet<QString>{named});

    EXPECT_EQ(copies.names(folder.path("no such folder"), *folder.guard), std::nullopt);
}

}  // namespace
