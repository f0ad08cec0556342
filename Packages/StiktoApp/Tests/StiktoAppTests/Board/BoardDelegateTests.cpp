// The board as the application delegate drives it: restored during the launch
// once the tray shows the icon, and saved at the end, the group hot keys and the group and reopen commands
// from other programs, and the copy that finds the data folder taken.
#include "AppLifecycle/DelegateFixture.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "Platform/Files/DataFolderLock.h"
#include "Platform/Files/StandardFolders.h"
#include "StiktoApp/Board/StickerBoardDocument.h"
#include "StiktoApp/Groups/GroupHotKeys.h"
#include "StiktoApp/Settings/StiktoPreferencesStore.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

QUuid pinNote(DelegateFixture& desk, const QString& text)
{
    return desk.stickers().pin(NebrikShared::PinnedTextPayload{text, QString(), false});
}

QString boardFolder(const DelegateFixture& desk)
{
    return desk.home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board");
}

class BoardDelegateTest : public ::testing::Test, protected DelegateFixture {
protected:
    void enableGroupHotKeys()
    {
        StiktoPreferences preferences = services->preferencesStore().load();
        preferences.groupHotkeysEnabled = true;
        services->preferencesStore().save(preferences);
    }
    std::optional<StickerScene> scene() { return delegate().board().groups().groups().scene; }

    // The next run of the program over the same folders, telling the person
    // what it has to say.
    void restart()
    {
        services.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppServices::Desktop desktop;
        desktop.stickers.screens = &screens;
        desktop.stickers.defaults = &defaults;
        desktop.stickers.scheduler = &scheduler;
        desktop.stickers.analyzer = &NebrikShared::ImageAnalyzer::shared();
        desktop.stickers.makeWindow = [this](NebrikShared::PinnedImageWindowController&) {
            return std::make_unique<FakeStickerWindow>(windows);
        };
        desktop.delegate.beep = [this] { ++beeps; };
        desktop.delegate.tellUser = [this](const QString& message) { told.append(message); };
        services = std::make_unique<AppServices>(AppServices::Foundations{defaults, scheduler,
                                                                          Platform::HotKeyCenter::shared(),
                                                                          Platform::ApplicationCatalog::system(),
                                                                          localization},
                                                 nullptr, std::move(desktop));
    }

    QStringList told;
};

TEST_F(BoardDelegateTest, GroupChordsSwitchToTheGroupsInTheirOrderAndBeepPastTheLast)
{
    enableGroupHotKeys();
    launch();
    for (int slot = 0; slot < GroupHotKeys::slotCount; ++slot)
        EXPECT_TRUE(hotKeys.grabbed.contains(Platform::HotKeyCombination{GroupHotKeys::keyCodes[size_t(slot)], 0x1800}))
            << slot;
    const QUuid a = pinNote(*this, QStringLiteral("a"));
    QList<StickerGroup> groups;
    for (const char* name : {"One", "Two", "Three"})
        groups.append(delegate().board().groups().create(QString::fromLatin1(name), {a}));

    for (int slot = 0; slot < 3; ++slot) {
        hotKeys.press({GroupHotKeys::keyCodes[size_t(slot)], 0x1800}, 10);
        EXPECT_EQ(scene(), StickerScene::group(groups[slot].id)) << slot;
    }
    for (int slot = 3; slot < GroupHotKeys::slotCount; ++slot)
        hotKeys.press({GroupHotKeys::keyCodes[size_t(slot)], 0x1800}, 10);
    EXPECT_EQ(beeps, 6);
    EXPECT_EQ(scene(), StickerScene::group(groups[2].id));

    StiktoPreferences off = services->preferencesStore().load();
    off.groupHotkeysEnabled = false;
    delegate().registerHotKeys(off);
    EXPECT_TRUE(delegate().groupHotKeys().registeredSlots().empty());
    EXPECT_FALSE(hotKeys.grabbed.contains(Platform::HotKeyCombination{18, 0x1800}));
}

TEST_F(BoardDelegateTest, GroupAndReopenCommandsOfOtherProgramsFindTheirTargetsOrBeep)
{
    launch();
    const QUuid a = pinNote(*this, QStringLiteral("a"));
    const QUuid loose = pinNote(*this, QStringLiteral("loose"));
    const StickerGroup work = delegate().board().groups().create(QStringLiteral("Work"), {a});

    delegate().open({QUrl(QStringLiteral("stikto://group?name=wORK"))});
    EXPECT_EQ(scene(), StickerScene::group(work.id));
    delegate().open({QUrl(QStringLiteral("stikto://group?ungrouped"))});
    EXPECT_EQ(scene(), StickerScene::ungrouped());
    EXPECT_EQ(beeps, 0);
    delegate().open({QUrl(QStringLiteral("stikto://group?name=Home"))});
    EXPECT_EQ(beeps, 1);

    delegate().open({QUrl(QStringLiteral("stikto://reopen"))});
    EXPECT_EQ(beeps, 2) << "nothing was closed";
    stickers().closeSticker(loose);
    delegate().open({QUrl(QStringLiteral("stikto://reopen"))});
    EXPECT_EQ(beeps, 2);
    ASSERT_EQ(snapshots().size(), 2);
    EXPECT_EQ(snapshots().last().text, QStringLiteral("loose"));
}

TEST_F(BoardDelegateTest, TheLaunchRestoresTheBoardAndTheEndSavesIt)
{
    launch();
    pinNote(*this, QStringLiteral("kept"));
    delegate().applicationWillTerminate();
    ASSERT_TRUE(QFile::exists(boardFolder(*this) + QStringLiteral("/board.json")));

    restart();
    launch();
    ASSERT_EQ(snapshots().size(), 1);
    EXPECT_EQ(snapshots()[0].text, QStringLiteral("kept"));
}

TEST_F(BoardDelegateTest, ACopyThatFindsTheDataFolderTakenSaysSoOnce)
{
    Platform::DataFolderLock owner(home.dataHome() + QStringLiteral("/app.nebrik.stikto"));
    ASSERT_TRUE(owner.tryLock());
    restart();
    launch();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !delegate().isGatheringStartNotice(); }, 20000));
    EXPECT_EQ(told, QStringList{NebrikShared::L(QStringLiteral("stikto.board.folderInUse"))});
    EXPECT_TRUE(delegate().board().isLockedOut());
    pinNote(*this, QStringLiteral("not kept"));
    scheduler.advance(StickerBoardController::pollInterval);
    delegate().applicationWillTerminate();
    EXPECT_FALSE(QFile::exists(boardFolder(*this) + QStringLiteral("/board.json")));
    EXPECT_EQ(told.size(), 1);
}

// A start that finds a picture's file and a note's text missing tells it in
// one notice, the note once though board.json and history.json both name it,
// without naming either file; the next start, the files still missing, tells
// nothing more.
TEST_F(BoardDelegateTest, OneStartWithAMissingPictureAndAMissingNoteTellsOneNoticeAndTheNextNone)
{
    const QString folder = boardFolder(*this);
    const QString picture = home.dataHome() + QStringLiteral("/elsewhere/photo.png");
    const QString frame = QStringLiteral(R"("frame": {"x": 40, "y": 300, "width": 120, "height": 80}, "opacity": 1)");
    const QString note =
        QStringLiteral(R"({"kind": "text", "textAsset": "fedcba9876543210fedcba9876543210.txt", )") + frame + u'}';
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    ASSERT_TRUE(TestSupport::writeFile(
        folder + QStringLiteral("/board.json"),
        (QStringLiteral(R"({"version": 1, "stickers": [{"kind": "image", "path": "%1", )").arg(picture) + frame +
         QStringLiteral("}, ") + note + QStringLiteral("]}"))
            .toUtf8()));
    ASSERT_TRUE(TestSupport::writeFile(
        folder + QStringLiteral("/history.json"),
        QStringLiteral(R"({"version": 1, "entries": [{"favorite": false, "firstPinnedAt": "%1", )"
                       R"("id": "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "key": "text:note", "lastPinnedAt": "%1", )"
                       R"("record": %2}]})")
            .arg(now, note)
            .toUtf8()));
    const auto start = [&] {
        restart();
        launch();
        for (int turn = 0; delegate().board().board().isRestoring() && turn < 100000; ++turn)
            scheduler.advance(0);
        ASSERT_FALSE(delegate().board().board().isRestoring());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !delegate().isGatheringStartNotice(); }, 20000));
    };
    start();
    ASSERT_EQ(told.size(), 1) << qPrintable(told.join(u"\n---\n"));
    EXPECT_TRUE(told[0].contains(NebrikShared::LPlural(QStringLiteral("stikto.board.filesAway"), 1,
                                                       {Platform::StandardFolders::shownPath(picture)})))
        << qPrintable(told[0]);
    EXPECT_TRUE(told[0].contains(NebrikShared::LPlural(QStringLiteral("stikto.board.textsUnread"), 1,
                                                       {Platform::StandardFolders::shownPath(folder)})))
        << qPrintable(told[0]);
    for (const char* internal : {"board.json", "history.json", " 1 "})
        EXPECT_FALSE(told[0].contains(QLatin1String(internal))) << internal << ": " << qPrintable(told[0]);

    told.clear();
    start();
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u"\n---\n"));
    EXPECT_EQ(delegate().board().board().waitingStickers().size(), 2) << "both still wait";
}

// Each launch step may come in any order with respect to the others: whoever
// listens to the stickers adds itself, so the board still saves within its
// debounce and the tray menu still follows the stickers, also with a party
// that starts listening after the board (as a new window of the program may).
TEST(BoardLaunchOrder, AnyOrderOfTheLaunchStepsSavesTheBoardAndRebuildsTheTrayMenu)
{
    enum Step { settings, statusItem, hotKeys, board, finish };
    const QList<QList<Step>> orders = {
        {settings, statusItem, hotKeys, board, finish},
        {board, statusItem, settings, hotKeys, finish},
        {settings, board, hotKeys, finish, statusItem},
        {finish, hotKeys, board, settings, statusItem},
    };
    for (const QList<Step>& order : orders) {
        const QString name = QStringLiteral("order %1").arg(orders.indexOf(order));
        DelegateFixture desk;
        int laterHeard = 0;
        for (const Step step : order) {
            switch (step) {
            case settings: desk.delegate().loadSettings(); break;
            case statusItem: desk.delegate().setupStatusItem(); break;
            case hotKeys: desk.delegate().registerHotKeys(desk.delegate().loadPreferences()); break;
            case board: desk.delegate().startBoard(desk.delegate().loadPreferences()); break;
            case finish: desk.delegate().finishLaunching(); break;
            }
        }
        // The board is read on a worker: its restore ends within a few turns.
        for (int turn = 0; desk.delegate().board().board().isRestoring() && turn < 100000; ++turn)
            desk.scheduler.advance(0);
        ASSERT_FALSE(desk.delegate().board().board().isRestoring()) << qPrintable(name);
        QObject::connect(&desk.stickers(), &NebrikShared::PinnedImageManager::onStickersChanged, [&] { ++laterHeard; });
        ASSERT_NE(desk.statusItem, nullptr) << qPrintable(name);
        const int buildsBefore = desk.statusItem->menuBuilds;

        pinNote(desk, QStringLiteral("kept"));
        EXPECT_EQ(laterHeard, 1) << qPrintable(name);
        desk.scheduler.advance(0);
        EXPECT_GT(desk.statusItem->menuBuilds, buildsBefore) << qPrintable(name);
        const auto toggle =
            std::find_if(desk.statusItem->menu.begin(), desk.statusItem->menu.end(),
                         [](const StatusMenuItem& item) { return item.action == ApplicationCommand::toggleAll; });
        ASSERT_NE(toggle, desk.statusItem->menu.end()) << qPrintable(name);
        EXPECT_TRUE(toggle->enabled) << qPrintable(name) << ": the menu knows of the sticker";

        const QString file = boardFolder(desk) + QStringLiteral("/board.json");
        EXPECT_FALSE(QFile::exists(file)) << qPrintable(name) << ": not before the debounce";
        desk.scheduler.advance(StickerBoardController::saveDelay);
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << qPrintable(name);
        const StickerBoardDocument document = StickerBoardDocument::decode(saved.readAll());
        ASSERT_EQ(document.stickers.size(), 1) << qPrintable(name);
        EXPECT_EQ(document.stickers[0].text, QStringLiteral("kept")) << qPrintable(name);
    }
}

// The tray icon comes first: the restored stickers wait until the tray shows
// it, or trayIconWait seconds when it does not, and while they wait the board
// is restoring and writes nothing over board.json.
TEST(BoardLaunchOrder, TheRestoredStickersWaitForTheTrayIconAtMostTheTrayWait)
{
    const QByteArray written =
        R"({"version": 1, "stickers": [{"kind": "text", "text": "kept", "frame": {"x": 10, "y": 300, )"
        R"("width": 120, "height": 80}, "opacity": 1}]})";
    for (const bool iconShows : {true, false}) {
        const char* name = iconShows ? "the icon shows" : "no icon shows";
        DelegateFixture desk;
        desk.trayShowsIconLater = true;
        const QString file = boardFolder(desk) + QStringLiteral("/board.json");
        ASSERT_TRUE(QDir().mkpath(boardFolder(desk)));
        {
            QFile board(file);
            ASSERT_TRUE(board.open(QIODevice::WriteOnly));
            board.write(written);
        }
        desk.launch();
        for (int turn = 0; turn < 50; ++turn)
            desk.scheduler.advance(0);
        desk.scheduler.advance(StiktoAppDelegate::trayIconWait - 0.05);
        EXPECT_TRUE(desk.snapshots().isEmpty()) << name;
        EXPECT_TRUE(desk.delegate().board().board().isRestoring()) << name;
        desk.delegate().board().board().saveNow();
        {
            QFile board(file);
            ASSERT_TRUE(board.open(QIODevice::ReadOnly));
            EXPECT_EQ(board.readAll(), written) << name;
        }

        if (iconShows)
            desk.statusItem->showIcon();
        else
            desk.scheduler.advance(0.05);
        for (int turn = 0; desk.delegate().board().board().isRestoring() && turn < 100000; ++turn)
            desk.scheduler.advance(0);
        ASSERT_EQ(desk.snapshots().size(), 1) << name;
        EXPECT_EQ(desk.snapshots()[0].text, QStringLiteral("kept")) << name;
    }
}

}  // namespace
}  // namespace StiktoApp
