// A run killed (kill -9) with two notes on the board, and its data folder's
// disk full before the next start, on the test desktop: the next start takes
// over the folder the killed run held, shows both notes, replaces no file,
// and answers another program's Open of a note it has no room for that the
// disk is full (not that another copy uses the folder). Once there is room
// again the same Open is pinned.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/SmallFileSystem.h"
#include "Scenarios/StickerWindows.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

using StickerWindows::stickerWindows;
using TestSupport::waitUntil;

namespace {

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 60000 * slowdown;

class FullDiskAfterKill : public StiktoScenarios::StiktoInItsHome {
protected:
    FullDiskAfterKill() : StiktoInItsHome(30000 * slowdown) {}

    QString dataFolder() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto"); }
    bool journalIsEmpty() const
    {
        const QString journal = file(StiktoApp::PendingPins::fileName);
        const auto pending = StiktoApp::PendingPins::entriesOf(TestSupport::readFile(journal));
        return !QFile::exists(journal) || (pending && pending->isEmpty());
    }
    // Open of one note, as another program calls it; the answer.
    QDBusMessage open(const QString& text) const
    {
        return QDBusConnection::sessionBus().call(
            StiktoScenarios::applicationCall(QStringLiteral("Open"),
                                             {QStringList{QStringLiteral("stikto://pin?text=") + text}, QVariantMap()}),
            QDBus::Block, timeoutMs);
    }
};

TEST_F(FullDiskAfterKill, TheBoardComesBackAndPinsAreRefusedForTheDisk)
{
    StiktoScenarios::SmallFileSystem disk(dataFolder());
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";

    startUntilRestored(timeoutMs);
    for (const QString& text : {QStringLiteral("first"), QStringLiteral("second")}) {
        const QDBusMessage answer = open(text);
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    }
    // On the board, and out of the journal of accepted pins.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QByteArray board = TestSupport::readFile(file(QStringLiteral("board.json")));
            return board.contains("\"first\"") && board.contains("\"second\"") && journalIsEmpty();
        },
        timeoutMs))
        << log().toStdString();
    m_stikto.kill();
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    ASSERT_TRUE(waitUntil([] { return stickerWindows().isEmpty(); }, timeoutMs));

    ASSERT_TRUE(disk.fill());
    const QByteArray board = TestSupport::readFile(file(QStringLiteral("board.json")));
    const qsizetype logged = log().size();
    startUntilRestored(timeoutMs);
    const QString thisRun = log().mid(logged);
    EXPECT_TRUE(thisRun.contains(QStringLiteral("the board is restored: 2 stickers"))) << thisRun.toStdString();
    EXPECT_FALSE(thisRun.contains(QStringLiteral("in use by"))) << "the killed run holds nothing";
    EXPECT_FALSE(thisRun.contains(QStringLiteral("cannot be locked"))) << thisRun.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, timeoutMs)) << log().toStdString();

    // Kept in a file of its own, for which there is no room.
    const QString third = QStringLiteral("third%20note%20").repeated(1000);
    const QDBusMessage refused = open(third);
    ASSERT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("Stikto could not keep the request because the disk that holds "
                                                     "its data folder is full. Nothing of it was pinned."));
    TestSupport::takeScreenshot(QStringLiteral("full-disk-after-kill"));
    EXPECT_EQ(stickerWindows().size(), 2) << "nothing of it was pinned";
    EXPECT_EQ(TestSupport::readFile(file(QStringLiteral("board.json"))), board) << "no file replaced";

    ASSERT_TRUE(disk.makeRoom());
    const QDBusMessage accepted = open(third);
    EXPECT_EQ(accepted.type(), QDBusMessage::ReplyMessage) << accepted.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 3; }, timeoutMs)) << log().toStdString();
    // Kept by the board and the history, it leaves the journal.
    EXPECT_TRUE(waitUntil([&] { return journalIsEmpty(); }, timeoutMs)) << log().toStdString();
}

}  // namespace
