// history.json on disk: written whole and privately, read back, and kept aside
// when it cannot be used.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/History/PinHistoryStore.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace StiktoApp;
using BoardFolderFixture::Folder;

namespace {

TEST(PinHistoryStore, SavesIntoAFolderItMakesAndReadsBack)
{
    Folder folder;
    PinHistoryStore store(folder.path("history.json"), folder.guard);
    EXPECT_EQ(store.load(), PinHistory()) << "no file";
    EXPECT_FALSE(QFileInfo::exists(folder.board));

    PinHistory history;
    StickerBoardRecord record;
    record.kind = StickerBoardRecord::Kind::text;
    record.text = QStringLiteral("remember me");
    history.recordPin(record, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    store.save(history);
    EXPECT_EQ(TestSupport::fileMode(folder.board), 0700);
    EXPECT_EQ(TestSupport::fileMode(store.url()), 0600);
    EXPECT_EQ(store.load(), history);
    EXPECT_TRUE(folder.lines->isEmpty());

    ASSERT_TRUE(TestSupport::writeFile(folder.root.path() + "/plain", "x"));
    PinHistoryStore blocked(folder.root.path() + "/plain/history.json", folder.guard);
    EXPECT_THROW(blocked.save(history), BoardFileError);
    EXPECT_EQ(TestSupport::readFile(folder.root.path() + "/plain"), "x");
}

}  // namespace
