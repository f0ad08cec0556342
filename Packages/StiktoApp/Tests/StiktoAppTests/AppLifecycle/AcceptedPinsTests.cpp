// What the delegate tells other programs it accepted, it keeps: an Open's
// pins and the pin service's content are in the board folder's pending pins
// when the request returns and leave once the board and history hold their
// stickers; the next start pins again what the board did not hold yet, once,
// in order; a later call's commands wait for an earlier call's pins; and a
// quit or a pin from outside is carried out while the open panel is open.
#include "AppLifecycle/DelegateFixture.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Pinning/PendingPins.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Item = PendingPins::Item;

QUrl pinURL(const QString& text)
{
    return QUrl(QStringLiteral("stikto://pin?text=") + text);
}

class AcceptedPinsTest : public ::testing::Test, protected DelegateFixture {
protected:
    QString boardFolder() const { return delegate().board().store().directory(); }
    StiktoAppDelegate& delegate() const { return services->delegate(); }
    // What the next run would read.
    QList<Item> journal() const
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        return PendingPins(boardFolder(), guard).load();
    }
    QStringList texts()
    {
        QStringList out;
        for (const auto& snapshot : snapshots())
            out.append(snapshot.text.value_or(QString()));
        return out;
    }
    QStringList boardTexts() const
    {
        QStringList out;
        const QJsonObject board =
            QJsonDocument::fromJson(TestSupport::readFile(boardFolder() + QStringLiteral("/board.json"))).object();
        for (const QJsonValue& record : board.value("stickers").toArray())
            out.append(record.toObject().value("text").toString());
        return out;
    }
    // Past the board's and the history's save delays.
    void letSavesRun()
    {
        for (int i = 0; i < 4; ++i)
            scheduler.advance(1.1);
    }
};

TEST_F(AcceptedPinsTest, AnOpensPinsAreOnDiskWhenItReturnsAndLeaveOnceTheBoardAndHistoryHoldThem)
{
    launch();
    const QString file = home.path() + QStringLiteral("/a note.txt");
    ASSERT_TRUE(TestSupport::writeFile(file, "from a file"));
    delegate().open({pinURL("one"), QUrl(QStringLiteral("stikto://toggle")), QUrl::fromLocalFile(file), pinURL("two")});
    // Nothing pinned yet, all of it kept.
    EXPECT_TRUE(snapshots().isEmpty());
    const QList<Item> kept = journal();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0].value, pinURL("one").toString());
    EXPECT_EQ(kept[1], (Item{kept[1].id, Item::Kind::file, file}));
    EXPECT_EQ(kept[2].value, pinURL("two").toString());

    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"one", "two", "from a file"}));
    letSavesRun();
    EXPECT_EQ(boardTexts(), (QStringList{"one", "two", "from a file"}));
    EXPECT_TRUE(journal().isEmpty());

    // The pin service's text too.
    EXPECT_EQ(delegate().pin(PinServiceRequest{QStringLiteral("serviced")}), std::nullopt);
    ASSERT_EQ(journal().size(), 1);
    EXPECT_EQ(journal()[0].kind, Item::Kind::text);
    scheduler.advance(0);
    letSavesRun();
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(boardTexts().last(), QStringLiteral("serviced"));
}

TEST_F(AcceptedPinsTest, TheNextStartPinsAgainWhatTheBoardDidNotHoldOnceEachInOrder)
{
    // The run before: four pins accepted; the board it wrote holds the second.
    const QString folder = delegate().board().store().directory();
    QList<Item> accepted;
    {
        auto guard = std::make_shared<BoardFileGuard>([](const QString&) {});
        PendingPins before(folder, guard);
        accepted = before.accept({{{}, Item::Kind::url, pinURL("first").toString()},
                                  {{}, Item::Kind::url, pinURL("second").toString()},
                                  {{}, Item::Kind::text, QStringLiteral("third")},
                                  {{}, Item::Kind::url, pinURL("fourth").toString()}});
    }
    StickerBoardDocument board;
    StickerBoardRecord second;
    second.kind = StickerBoardRecord::Kind::text;
    second.text = QStringLiteral("second");
    second.frame = {100, 100, 200, 100};
    board.stickers = {second};
    board.acceptedPins = {accepted[1].id};
    ASSERT_TRUE(TestSupport::writeFile(folder + QStringLiteral("/board.json"), board.encode()));

    launch();
    for (int i = 0; i < 10; ++i)
        scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"second", "first", "third", "fourth"}));
    letSavesRun();
    EXPECT_EQ(boardTexts(), (QStringList{"second", "first", "third", "fourth"}));
    EXPECT_TRUE(journal().isEmpty());
    // The board's poll writes it without the ids the journal no longer holds.
    scheduler.advance(StickerBoardController::pollInterval + 1);
    const QJsonObject written =
        QJsonDocument::fromJson(TestSupport::readFile(folder + QStringLiteral("/board.json"))).object();
    EXPECT_FALSE(written.contains("acceptedPins")) << "named once the journal no longer holds them";
}

TEST_F(AcceptedPinsTest, ALaterCallsCommandsWaitForTheEarlierCallsPinsButAQuitDoesNot)
{
    launch();
    delegate().open({pinURL("one"), pinURL("two")});
    delegate().open({QUrl(QStringLiteral("stikto://toggle"))});
    delegate().open({pinURL("three")});
    delegate().perform(ApplicationCommand::toggleAll);
    EXPECT_TRUE(snapshots().isEmpty());
    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"one", "two", "three"}));
    // The action came after the third pin: it hid every sticker.
    EXPECT_EQ(stickers().visibilityState(), NebrikShared::PinnedStickerVisibilityState::allHidden);

    letSavesRun();
    delegate().open({pinURL("four")});
    delegate().perform(ApplicationCommand::quit);
    EXPECT_EQ(quits, 1) << "a quit waits for no pin: they are on disk";
    EXPECT_EQ(journal().size(), 1);
}

TEST_F(AcceptedPinsTest, AQuitAndAPinFromOutsideAreCarriedOutWhileTheOpenPanelIsOpen)
{
    launch();
    delegate().open({pinURL("before")});
    scheduler.advance(0);
    holdsChooser = true;
    delegate().perform(ApplicationCommand::pinFile, StiktoAppDelegate::Origin::user);
    ASSERT_TRUE(openChooser);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->level(), NebrikShared::PinnedStickerWindow::normalLevel) << "lowered under the panel";

    services->requests().submit(ApplicationRequest::open({pinURL("meanwhile")}));
    services->requests().submit(ApplicationRequest::perform(ApplicationCommand::quit));
    deliver();
    scheduler.advance(0);
    EXPECT_EQ(texts(), (QStringList{"before", "meanwhile"}));
    EXPECT_EQ(quits, 1);
    // The program's end closes the panel, as cancelled: nothing more is pinned.
    delegate().applicationWillTerminate();
    EXPECT_FALSE(openChooser);
    EXPECT_EQ(texts(), (QStringList{"before", "meanwhile"}));
    EXPECT_EQ(windows[0]->level(), NebrikShared::PinnedStickerWindow::stickerLevel);
}

}  // namespace
}  // namespace StiktoApp
