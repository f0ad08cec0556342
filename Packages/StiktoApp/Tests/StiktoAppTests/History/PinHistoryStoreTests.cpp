// history.json on disk: written whole and privately, read back, and kept aside
// when it cannot be used.
#include "Board/BoardFolderFixture.h"
#include "StiktoApp/History/PinHistoryStore.h"

#include <QCryptographicHash>
#include <QFile>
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

TEST(PinHistoryStore, EntriesTooDeepToReadAreKeptInTheFileAsReadOrTheWholeFileIsSetAside)
{
    const QByteArray entry =
        R"({"id": "5B8E7C0A-1D2E-4F60-8A9B-0C1D2E3F4A5B", "key": "text:k", "favorite": false,)"
        R"( "firstPinnedAt": "2026-01-02T03:04:05Z", "lastPinnedAt": "2026-01-02T03:04:05Z",)"
        R"( "record": {"kind": "text", "text": "k", "frame": {"x": 0, "y": 0, "width": 1, "height": 1}, "opacity": 1}})";
    const QByteArray deep = R"({"record": )" + QByteArray(20, '[') + QByteArray(20, ']') + "}";
    const QByteArray original = R"({"version": 1, "entries": [)" + entry + ", " + deep + "]}";
    // The name of the copy as read: "history.json.unread-" and a digest of the entries set aside.
    const QString copy =
        QStringLiteral("history.json.unread-") +
        QString::fromLatin1(QCryptographicHash::hash(QCryptographicHash::hash(deep, QCryptographicHash::Sha256),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(16));
    const struct {
        const char* name;
        // A link to nowhere where the copy goes: it cannot be made.
        bool copyBlocked;
    } cases[] = {{"the copy as read can be kept", false}, {"it cannot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        ASSERT_TRUE(folder.write("history.json", original));
        if (c.copyBlocked) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/no/such/file"), folder.path(copy)));
        }
        PinHistoryStore store(folder.path("history.json"), folder.guard);
        const PinHistory read = store.load();
        if (c.copyBlocked) {
            // Without a copy the next save would drop the entry: the whole file goes aside.
            EXPECT_TRUE(read.entries.isEmpty());
            const QStringList aside = folder.entries().filter(QStringLiteral("history.json.too-large-"));
            ASSERT_EQ(aside.size(), 1) << qPrintable(folder.entries().join(u' '));
            EXPECT_EQ(TestSupport::readFile(folder.path(aside[0])), original);
            continue;
        }
        ASSERT_EQ(read.entries.size(), 1);
        store.save(read);
        EXPECT_EQ(TestSupport::readFile(folder.path(copy)), original) << "the entry set aside is kept";
        EXPECT_EQ(store.load().entries.size(), 1);
    }
}

}  // namespace
