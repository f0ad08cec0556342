// The board, history and groups as one launch connects them: the data
// folder's lock, which saves may delete assets, the group and reopen commands,
// and one interface refresh per turn of the event loop.
#include "Board/BoardControllerFixture.h"
#include "Board/BoardServicesFixture.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/DataFolderLock.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/System/DesktopNotification.h"
#include "StiktoApp/Board/BoardCopiesAside.h"
#include "StiktoApp/Board/BoardServices.h"
#include "StiktoApp/History/PinHistory.h"
#include "StiktoApp/History/PinHistoryStore.h"
#include "TestSupport/PngBytes.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using NebrikShared::PinnedTextPayload;

using namespace BoardServicesFixture;

namespace {

TEST_F(BoardServicesTest, ACopyThatCannotTakeTheFolderLockNeitherRestoresNorWritesNorDeletes)
{
    writeLastBoard();
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + strayAsset, "stray"));
    Platform::DataFolderLock owner(QFileInfo(desk.folder.board).absolutePath());
    ASSERT_TRUE(owner.tryLock());
    const QByteArray board = desk.boardBytes();

    auto services = make();
    EXPECT_FALSE(services->launch());
    EXPECT_TRUE(services->isLockedOut());
    EXPECT_EQ(desk.manager.stickerCount(), 0);
    EXPECT_EQ(lockedOut, QStringList{NebrikShared::L(QStringLiteral("stikto.board.folderInUse"))});

    desk.manager.pin(pastedImage(Qt::blue));
    desk.manager.pin(PinnedTextPayload{QStringLiteral("note"), QString(), false});
    desk.scheduler.advance(StickerBoardController::pollInterval * 3);
    services->terminate();
    EXPECT_EQ(desk.boardBytes(), board);
    EXPECT_EQ(desk.folder.entries(), (QStringList{QStringLiteral("assets"), QStringLiteral("board.json")}));
    EXPECT_EQ(assets(), (QStringList{strayAsset, QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png")}));
    EXPECT_EQ(desk.folder.lines->size(), 1) << qPrintable(desk.folder.lines->join('\n'));
    EXPECT_EQ(lockedOut.size(), 1);
}

// The start tries the lock once, before it claims the launch's evidence, and
// the board goes by what it found: a lock the start holds is the run's, and a
// folder another copy held then stays the other's, even once it is free,
// since this run claimed no evidence.
TEST_F(BoardServicesTest, TheBoardGoesByTheLockTheStartTook)
{
    const QString dataFolder = QFileInfo(desk.folder.board).absolutePath();
    writeLastBoard();
    {
        SCOPED_TRACE("held by the start");
        auto lock = std::make_shared<Platform::DataFolderLock>(dataFolder);
        ASSERT_TRUE(lock->tryLock());
        auto services = make(lock);
        EXPECT_TRUE(services->launch());
        EXPECT_FALSE(services->isLockedOut());
        EXPECT_TRUE(lock->isLocked());
        services->terminate();
    }
    lockedOut.clear();
    {
        SCOPED_TRACE("held by another when the start tried it, let go since");
        auto lock = std::make_shared<Platform::DataFolderLock>(dataFolder);
        {
            Platform::DataFolderLock other(dataFolder);
            ASSERT_TRUE(other.tryLock());
            ASSERT_FALSE(lock->tryLock());
        }
        auto services = make(lock);
        EXPECT_FALSE(services->launch());
        EXPECT_TRUE(services->isLockedOut());
        EXPECT_EQ(lockedOut, QStringList{NebrikShared::L(QStringLiteral("stikto.board.folderInUse"))});
        Platform::DataFolderLock later(dataFolder);
        EXPECT_TRUE(later.tryLock()) << "the board took the folder after all";
        services->terminate();
    }
}

// The temporaries of the folder's writes may be those of the copy that holds
// its lock, being written now: a copy locked out removes none of them. Once
// the lock is let go, the next copy to hold it removes them as left over.
TEST_F(BoardServicesTest, TemporariesAreRemovedOnlyByTheCopyThatHoldsTheFolderLock)
{
    const QString dataFolder = QFileInfo(desk.folder.board).absolutePath();
    const QStringList temporaries{
        desk.folder.path(QStringLiteral(".board.json.Ab12Cd")),
        desk.folder.path(QStringLiteral(".history.json.x9Y8z7")),
        desk.folder.path(QStringLiteral("assets/.0123456789abcdef0123456789abcdef.png.a1B2c3")),
        desk.folder.path(QStringLiteral("pending-pins/.0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.txt.ZZZZZZ")),
        dataFolder + QStringLiteral("/.translation-history.jsonl.Qw12Er")};
    for (const QString& path : temporaries) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(TestSupport::writeFile(path, "being written"));
    }
    auto owner = std::make_unique<Platform::DataFolderLock>(dataFolder);
    ASSERT_TRUE(owner->tryLock());

    auto lockedOutCopy = make();
    EXPECT_FALSE(lockedOutCopy->launch());
    desk.scheduler.advance(StickerBoardController::pollInterval);
    lockedOutCopy->terminate();
    lockedOutCopy.reset();
    for (const QString& path : temporaries)
        EXPECT_TRUE(QFile::exists(path)) << "removed under its writer: " << qPrintable(path);

    owner.reset();
    auto services = make();
    ASSERT_TRUE(services->launch());
    for (const QString& path : temporaries)
        EXPECT_FALSE(QFile::exists(path)) << qPrintable(path);
    EXPECT_EQ(desk.folder.lines->filter(QStringLiteral("removed 5 temporary files")).size(), 1)
        << qPrintable(desk.folder.lines->join('\n'));
}

TEST_F(BoardServicesTest, TheTranslationHistoryIsWrittenByTheFolderOwnerOnlyAndPrunedByThePreferences)
{
    Platform::UserDefaults defaults;
    Platform::UserDefaults::setStandardForTesting(&defaults);
    const QString dataFolder = QFileInfo(desk.folder.board).absolutePath();
    const QString historyPath = dataFolder + u'/' + NebrikShared::TranslationHistoryStore::fileName;
    const auto entry = [&](int n, int daysOld) {
        return NebrikShared::TranslationHistoryStore::Entry{QStringLiteral("ID-%1").arg(n),
                                                            QStringLiteral("source %1").arg(n),
                                                            QStringLiteral("translation %1").arg(n),
                                                            QStringLiteral("en"),
                                                            QStringLiteral("de"),
                                                            QStringLiteral("Apertium"),
                                                            desk.scheduler.now().addDays(-daysOld),
                                                            false};
    };
    {
        Platform::DataFolderLock other(dataFolder);
        ASSERT_TRUE(other.tryLock());
        auto lockedOutCopy = make();
        EXPECT_FALSE(lockedOutCopy->launch());
        lockedOutCopy->translationHistory()->record(entry(1, 0));
        lockedOutCopy->translationHistory()->waitUntilIdle();
        EXPECT_FALSE(QFile::exists(historyPath));
    }

    auto services = make();
    ASSERT_TRUE(services->launch());
    EXPECT_NE(services->translationService(), nullptr);
    NebrikShared::TranslationHistoryStore& history = *services->translationHistory();
    history.record(entry(2, 10));
    history.record(entry(3, 1));
    history.waitUntilIdle();
    QFile file(historyPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 2);
    file.close();

    // The setting prunes the owner's file, by the ages the root's clock gives.
    NebrikShared::TranslationPreferences::setHistoryDays(7);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    EXPECT_EQ(kept.count('\n'), 1);
    EXPECT_TRUE(kept.contains("source 3"));

    // Once the services are gone nothing prunes through them.
    services.reset();
    NebrikShared::TranslationPreferences::setHistoryDays(30);
    Platform::UserDefaults::setStandardForTesting(nullptr);
}

TEST_F(BoardServicesTest, TheOwnerRestoresAndCollectsOnlyAfterAGoodBoardSave)
{
    writeLastBoard();
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + strayAsset, "stray"));
    auto services = make();
    ASSERT_TRUE(services->launch());
    // The restore runs in slices on the event loop.
    desk.scheduler.advance(0);
    EXPECT_TRUE(lockedOut.isEmpty());
    EXPECT_EQ(desk.manager.stickerCount(), 2);
    EXPECT_TRUE(QFile::exists(QFileInfo(desk.folder.board).absolutePath() + u'/' + Platform::DataFolderLock::fileName));

    desk.manager.pin(PinnedTextPayload{QStringLiteral("new"), QString(), false});
    desk.scheduler.advance(StickerBoardController::saveDelay);
    const StickerBoardDocument saved = desk.board();
    ASSERT_EQ(saved.stickers.size(), 3);
    // The image is kept under the name of its bytes; the stray and the old name go.
    ASSERT_TRUE(saved.stickers[1].asset.has_value());
    EXPECT_EQ(assets(), QStringList{*saved.stickers[1].asset});
}

TEST_F(BoardServicesTest, StickersThatCannotBeReadStayInTheBoardWhileTheOthersComeBack)
{
    // Three notes and, between them, what a newer version might write: a kind
    // this build does not know, with a picture of its own in the assets.
    const QString futureAsset = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.png");
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + futureAsset, "a newer sticker's picture"));
    const QByteArray future =
        R"({"kind": "futureKind", "asset": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.png", "shape": {"sides": 5}})";
    const auto note = [](const char* text) -> QByteArray {
        return QByteArray(R"({"kind": "text", "text": ")") + text +
               R"(", "frame": {"x": 10, "y": 10, "width": 90, "height": 90}, "opacity": 1})";
    };
    const QByteArray original = R"({"version": 1, "stickers": [)" + note("one") + ", " + note("two") + ", " + future +
                                ", " + note("three") + "]}";
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), original));
    const auto keptCopies = [&] { return QDir(desk.folder.board).entryList({QStringLiteral("board.json.unread-*")}); };

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        toldSetAside.clear();
        auto services = make();
        ASSERT_TRUE(services->launch());
        desk.scheduler.advance(0);
        EXPECT_EQ(desk.manager.stickerCount(), 3 + run);
        ASSERT_EQ(keptCopies().size(), 1) << "the board as read is kept once, not once per run";
        EXPECT_EQ(toldSetAside,
                  QStringList{NebrikShared::LPlural(QStringLiteral("stikto.board.stickersUnreadable"), 1,
                                                    {keptCopies()[0],
                                                     Platform::StandardFolders::shownPath(desk.folder.board)})});

        // A save keeps the entry as it was, and its picture.
        desk.manager.pin(PinnedTextPayload{QStringLiteral("new %1").arg(run), QString(), false});
        desk.scheduler.advance(StickerBoardController::saveDelay);
        const StickerBoardDocument saved = desk.board();
        EXPECT_EQ(saved.stickers.size(), 4 + run);
        EXPECT_EQ(saved.unreadable, QList<QJsonValue>{Platform::Json::parse(future)});
        EXPECT_TRUE(assets().contains(futureAsset));
        services->terminate();
        services.reset();
        desk.manager.closeAll();
    }
    QFile kept(desk.folder.path(keptCopies()[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original);
}

TEST_F(BoardServicesTest, WithoutARestoreTheHistoryCollectsNothingUntilTheBoardIsReplaced)
{
    writeLastBoard();
    preferences.restoresBoardAtLaunch = false;
    auto services = make();
    ASSERT_TRUE(services->launch());
    // The restore runs in slices on the event loop.
    desk.scheduler.advance(0);
    EXPECT_EQ(desk.manager.stickerCount(), 0);

    // The history written first, the board not yet.
    desk.manager.pin(PinnedTextPayload{QStringLiteral("new"), QString(), false});
    services->history().saveNow();
    ASSERT_TRUE(QFile::exists(desk.folder.path(QStringLiteral("history.json"))));
    EXPECT_EQ(assets(), QStringList{QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png")})
        << "board.json still names it";

    desk.scheduler.advance(StickerBoardController::saveDelay);
    ASSERT_EQ(desk.board().stickers.size(), 1) << "the previous board is replaced";
    EXPECT_TRUE(assets().isEmpty());
}

TEST_F(BoardServicesTest, ADamagedBoardIsSetAsideThePersonToldOnceAndNoAssetIsDeletedForTheRestOfTheRun)
{
    writeLastBoard();
    ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/") + strayAsset, "stray"));
    const QByteArray damaged = desk.boardBytes().left(60);
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), damaged));
    auto services = make();
    ASSERT_TRUE(services->launch());
    // The restore runs in slices on the event loop.
    desk.scheduler.advance(0);
    EXPECT_EQ(desk.manager.stickerCount(), 0);

    desk.manager.pin(pastedImage(Qt::green));
    desk.scheduler.advance(StickerBoardController::saveDelay);
    desk.scheduler.advance(StickerBoardController::pollInterval);
    EXPECT_EQ(desk.board().stickers.size(), 1);
    EXPECT_EQ(assets().size(), 3) << "the old image, the stray and the new one";
    QStringList setAside = QDir(desk.folder.board).entryList({QStringLiteral("board.json.corrupt-*")});
    ASSERT_EQ(setAside.size(), 1);
    QFile kept(desk.folder.path(setAside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    // Told on the main thread, though the board is read on a worker.
    QCoreApplication::processEvents();
    EXPECT_EQ(toldSetAside,
              QStringList{NebrikShared::L(QStringLiteral("stikto.board.fileSetAside"), QStringLiteral("board.json"),
                                          setAside[0], Platform::StandardFolders::shownPath(desk.folder.board))});
}

// The notice names the copy and its folder, says one entry in a sentence of
// its own, and of the board's file adds that History still lists the stickers
// when it holds some that are not on the desk.
TEST_F(BoardServicesTest, TheNoticeOfAFileSetAsideNamesItsFolderCountsInWordsAndPointsToTheHistory)
{
    const QString note = QStringLiteral(
        R"({"kind": "text", "text": "kept", "frame": {"x": 10, "y": 10, "width": 90, "height": 90}, "opacity": 1})");
    const QString deep =
        QStringLiteral(R"({"kind": "text", "pad": )") + QString(20, u'[') + QString(20, u']') + QStringLiteral("}");
    const auto boardOf = [&](int tooDeep) {
        QStringList stickers{note};
        for (int i = 0; i < tooDeep; ++i)
            stickers << deep;
        return (QStringLiteral(R"({"version": 1, "stickers": [)") + stickers.join(u", ") + "]}").toUtf8();
    };
    const QString folder = Platform::StandardFolders::shownPath(desk.folder.board);
    const auto history = [](int entries) {
        return NebrikShared::LPlural(QStringLiteral("stikto.board.historyKeepsStickers"), entries);
    };
    const struct {
        const char* name;
        QByteArray board;
        bool historyHoldsAnother;
        QString keptAs;
        QString told;  // with %1 for the copy's name
    } cases[] = {
        {"one entry", boardOf(1), false, "board.json.unread-",
         NebrikShared::LPlural(QStringLiteral("stikto.board.entriesSetAside"), 1, {"board.json", "%1", folder})},
        {"three entries", boardOf(3), false, "board.json.unread-",
         NebrikShared::LPlural(QStringLiteral("stikto.board.entriesSetAside"), 3, {"board.json", "%1", folder})},
        {"a damaged board", "{\"version\": 1, \"sti", true, "board.json.corrupt-",
         NebrikShared::L(QStringLiteral("stikto.board.fileSetAside"), "board.json", "%1", folder) + u' ' + history(2)},
        {"an entry, with the history", boardOf(1), true, "board.json.unread-",
         NebrikShared::LPlural(QStringLiteral("stikto.board.entriesSetAside"), 1, {"board.json", "%1", folder}) + u' ' +
             history(1)},
        {"two entries, with the history", boardOf(2), true, "board.json.unread-",
         NebrikShared::LPlural(QStringLiteral("stikto.board.entriesSetAside"), 2, {"board.json", "%1", folder}) + u' ' +
             history(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(desk.folder.board).removeRecursively();
        if (c.historyHoldsAnother) {
            // A run before pinned a note and closed it: History holds it.
            auto before = make();
            ASSERT_TRUE(before->launch());
            desk.scheduler.advance(0);
            desk.manager.pin(PinnedTextPayload{QStringLiteral("closed before"), QString(), false});
            desk.manager.closeAll();
            before->history().saveNow();
            before->terminate();
            before.reset();
        }
        ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), c.board));
        toldSetAside.clear();
        auto services = make();
        ASSERT_TRUE(services->launch());
        desk.scheduler.advance(0);
        QCoreApplication::processEvents();
        const QStringList copies = desk.folder.entries().filter(c.keptAs);
        ASSERT_EQ(copies.size(), 1) << desk.folder.entries().join(u' ').toStdString();
        EXPECT_EQ(toldSetAside, QStringList{QString(c.told).replace(QStringLiteral("%1"), copies[0])});
        services->terminate();
        services.reset();
        desk.manager.closeAll();
    }
    // The sentences for one and for many are not one sentence with a number.
    const QString one =
        NebrikShared::LPlural(QStringLiteral("stikto.board.entriesSetAside"), 1, {"board.json", "x", folder});
    EXPECT_FALSE(one.contains(QStringLiteral("1 "))) << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("they are"))) << one.toStdString();
    EXPECT_TRUE(one.contains(folder)) << one.toStdString();
    EXPECT_EQ(history(1), QStringLiteral("History still lists this sticker: you can pin it again from there."));
}

// Pictures that are there but cannot be decoded yet are told once, in one
// sentence for one and another for many, naming the first as the person knows it.
TEST_F(BoardServicesTest, PicturesThatCannotBeDecodedYetAreToldOnceNamingTheFirst)
{
    const QByteArray png = TestSupport::filledPng({19, 7}, Qt::darkYellow);
    const auto pictures = [&](int count) {
        QStringList stickers;
        for (int i = 0; i < count; ++i) {
            const QString name = QString(32, QChar(u'a' + i)) + QStringLiteral(".png");
            EXPECT_TRUE(desk.folder.write(QStringLiteral("assets/") + name, png.left(png.size() - 20)));
            stickers << QStringLiteral(R"({"kind": "image", "asset": "%1", "frame": {"x": %2, "y": 40, "width": 19, )"
                                       R"("height": 7}, "opacity": 1})")
                            .arg(name)
                            .arg(40 * i);
        }
        return (QStringLiteral(R"({"version": 1, "stickers": [)") + stickers.join(u", ") + "]}").toUtf8();
    };
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        QDir(desk.folder.board).removeRecursively();
        ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), pictures(count)));
        toldSetAside.clear();
        auto services = make();
        ASSERT_TRUE(services->launch());
        desk.scheduler.advance(0);
        desk.scheduler.advance(BoardServices::restoringRefreshInterval);
        ASSERT_FALSE(services->board().isRestoring());
        QCoreApplication::processEvents();
        const QString first = desk.folder.path(QStringLiteral("assets/") + QString(32, u'a') + QStringLiteral(".png"));
        EXPECT_EQ(toldSetAside,
                  QStringList{NebrikShared::LPlural(QStringLiteral("stikto.board.picturesUndecoded"), count,
                                                    {Platform::StandardFolders::shownPath(first)})});
        EXPECT_EQ(desk.manager.stickerCount(), 0);
        services->terminate();
        services.reset();
    }
}

TEST_F(BoardServicesTest, WhatABoardSetAsideForAnyCauseNamesOutlivesLaterSavesAndARestart)
{
    const QByteArray png = TestSupport::filledPng({8, 8}, Qt::red);
    const QString picture =
        QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().left(32)) + ".png";
    const QString longText = QStringLiteral("a long note ").repeated(200);
    const QString text = desk.store.textAssetName(longText);
    const QByteArray image = R"({"kind": "image", "asset": ")" + picture.toUtf8() +
                             R"(", "frame": {"x": 300, "y": 300, "width": 8, "height": 8}, "opacity": 1)";
    const QByteArray note = R"({"kind": "text", "textAsset": ")" + text.toUtf8() +
                            R"(", "frame": {"x": 10, "y": 10, "width": 90, "height": 90}, "opacity": 1})";
    const QByteArray good = R"({"version": 1, "stickers": [)" + image + "}, " + note + "]";
    const QByteArray tooLarge = ", \"pad\": \"" + QByteArray(65 * 1024 * 1024, 'x') + "\"";
    const struct {
        const char* name;
        QString file;
        QByteArray content;
        // What the copy aside is called; the person is told its name.
        QString keptAs;
    } cases[] = {
        {"cut in half", "board.json", good.left(good.size() - 40), "board.json.corrupt-"},
        {"not JSON", "board.json", "not JSON " + good + "}", "board.json.corrupt-"},
        {"too large", "board.json", good + tooLarge + "}", "board.json.too-large-"},
        {"too deep", "board.json", good + ", \"pad\": " + QByteArray(20, '[') + QByteArray(20, ']') + "}",
         "board.json.too-large-"},
        {"one entry too deep", "board.json",
         R"({"version": 1, "stickers": [)" + image + ", \"pad\": " + QByteArray(20, '[') + QByteArray(20, ']') + "}, " +
             note + "]}",
         "board.json.unread-"},
        {"a history too large", "history.json",
         R"({"version": 1, "entries": [{"record": )" + image + "}, \"also\": " + note + "}]" + tooLarge + "}",
         "history.json.too-large-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(desk.folder.board).removeRecursively();
        ASSERT_TRUE(desk.folder.write("assets/" + picture, png));
        ASSERT_TRUE(desk.folder.write("assets/" + text, longText.toUtf8()));
        ASSERT_TRUE(desk.folder.write(c.file, c.content));
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            toldSetAside.clear();
            if (run == 1) {
                ASSERT_TRUE(desk.folder.write("assets/" + strayAsset, "stray"));
            }
            auto services = make();
            ASSERT_TRUE(services->launch());
            desk.scheduler.advance(0);
            QCoreApplication::processEvents();
            const QStringList copies = desk.folder.entries().filter(c.keptAs);
            ASSERT_EQ(copies.size(), 1) << desk.folder.entries().join(u' ').toStdString();
            if (run == 0) {
                ASSERT_EQ(toldSetAside.size(), 1) << "told once";
                EXPECT_TRUE(toldSetAside[0].contains(copies[0])) << toldSetAside[0].toStdString();
            } else {
                EXPECT_TRUE(toldSetAside.isEmpty()) << toldSetAside.join(u'\n').toStdString();
            }
            desk.manager.pin(PinnedTextPayload{QStringLiteral("pinned in run %1").arg(run), QString(), false});
            desk.scheduler.advance(StickerBoardController::saveDelay);
            // A copy of megabytes is read on a worker thread meanwhile: the
            // next save collects.
            services->store().waitForCopiesAside();
            desk.manager.pin(PinnedTextPayload{QStringLiteral("and another in run %1").arg(run), QString(), false});
            desk.scheduler.advance(StickerBoardController::saveDelay);
            services->history().saveNow();
            desk.scheduler.advance(StickerBoardController::pollInterval);
            EXPECT_TRUE(assets().contains(picture)) << assets().join(u' ').toStdString();
            EXPECT_TRUE(assets().contains(text)) << assets().join(u' ').toStdString();
            if (run == 1) {
                EXPECT_FALSE(assets().contains(strayAsset)) << "collection ran";
            }
            services->terminate();
            services.reset();
            desk.manager.closeAll();
        }
    }
}

TEST_F(BoardServicesTest, GroupCommandsFindTheirGroupBySlotOrByNameIgnoringCase)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    // The restore runs in slices on the event loop.
    desk.scheduler.advance(0);
    const QUuid a = desk.manager.pin(PinnedTextPayload{QStringLiteral("a"), QString(), false});
    const QUuid b = desk.manager.pin(PinnedTextPayload{QStringLiteral("b"), QString(), false});
    const StickerGroup work = services->groups().create(QStringLiteral("Work"), {a});
    const StickerGroup home = services->groups().create(QStringLiteral("Straße"), {b});

    EXPECT_TRUE(services->switchToGroup(1));
    EXPECT_EQ(services->groups().groups().scene, StickerScene::group(home.id));
    EXPECT_FALSE(services->switchToGroup(2));
    EXPECT_FALSE(services->switchToGroup(-1));
    EXPECT_EQ(services->groups().groups().scene, StickerScene::group(home.id));

    EXPECT_TRUE(services->switchToGroup(std::optional<QString>(QStringLiteral("wORK"))));
    EXPECT_EQ(services->groups().groups().scene, StickerScene::group(work.id));
    EXPECT_FALSE(services->switchToGroup(std::optional<QString>(QStringLiteral("Wor"))));
    EXPECT_TRUE(services->switchToGroup(std::optional<QString>()));
    EXPECT_EQ(services->groups().groups().scene, StickerScene::ungrouped());

    // A new pin joins the scene's group, and the board keeps it.
    services->switchToGroup(0);
    const QUuid c = desk.manager.pin(PinnedTextPayload{QStringLiteral("c"), QString(), false});
    EXPECT_EQ(services->groups().groupID(c), work.id);
    desk.scheduler.advance(StickerBoardController::saveDelay);
    EXPECT_EQ(desk.board().stickers.last().group, work.id);
}

TEST_F(BoardServicesTest, ARestoreRefreshesTheInterfaceOncePerSliceAndLeavesOtherListenersAttached)
{
    writeLastBoard();
    auto services = make();
    // Another party that listens to the stickers before the board does.
    int heardBefore = 0;
    QObject::connect(&desk.manager, &NebrikShared::PinnedImageManager::onStickersChanged, [&] { ++heardBefore; });
    ASSERT_TRUE(services->launch());
    EXPECT_EQ(refreshes, 0);
    desk.scheduler.advance(0);
    desk.scheduler.advance(BoardServices::restoringRefreshInterval);
    ASSERT_FALSE(services->board().isRestoring());
    // The restore runs in slices, and the interface is refreshed at most
    // twice a second meanwhile: never once per sticker.
    EXPECT_GE(refreshes, 1);
    EXPECT_LE(refreshes, 2) << "two restored stickers, no refresh per sticker";
    EXPECT_EQ(heardBefore, 2);

    // It goes on hearing every change, and the board goes on saving them.
    desk.manager.pin(PinnedTextPayload{QStringLiteral("after"), QString(), false});
    EXPECT_EQ(heardBefore, 3);
    desk.scheduler.advance(StickerBoardController::saveDelay);
    ASSERT_EQ(desk.board().stickers.size(), 3);
    EXPECT_EQ(desk.board().stickers.last().text, QStringLiteral("after"));
}

TEST_F(BoardServicesTest, WhileChangesKeepComingACostlyRefreshWaitsInProportionToItsCost)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    ASSERT_FALSE(services->board().isRestoring());
    struct Case {
        const char* name;
        int costMs;
        bool heldBack;
    };
    int pins = 0;
    for (const Case& c : {Case{"cheap", 0, false}, Case{"costly", 30, true}, Case{"cheap again", 0, false}}) {
        SCOPED_TRACE(c.name);
        services->onInterfaceChanged = [&] {
            ++refreshes;
            // As long as the lists of a large board take.
            QElapsedTimer spent;
            spent.start();
            while (spent.elapsed() < c.costMs) {}
        };
        // The first change after one that took its time waits for it too.
        desk.manager.pin(PinnedTextPayload{QStringLiteral("note %1").arg(++pins), QString(), false});
        desk.scheduler.advance(BoardServices::restoringRefreshInterval);
        const int before = refreshes;
        desk.manager.pin(PinnedTextPayload{QStringLiteral("note %1").arg(++pins), QString(), false});
        desk.scheduler.advance(0);
        EXPECT_EQ(refreshes > before, !c.heldBack);
        desk.scheduler.advance(BoardServices::restoringRefreshInterval);
        EXPECT_GT(refreshes, before) << "caught up";
    }
}

TEST_F(BoardServicesTest, AStickerPinnedWhileTheBoardIsRestoredIsSavedWithinTheDebounceAfterIt)
{
    ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), boardOfNotes(20)));
    // Windows not yet drawn hold the restore up, as a busy desktop does.
    desk.test.windowsStartDrawn = false;
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    ASSERT_TRUE(services->board().isRestoring());
    desk.manager.pin(PinnedTextPayload{QStringLiteral("pinned meanwhile"), QString(), false});

    int turns = 0;
    while (services->board().isRestoring() && turns++ < 100000)
        desk.scheduler.advance(StickerBoardController::paintPollInterval);
    ASSERT_FALSE(services->board().isRestoring());
    desk.scheduler.advance(StickerBoardController::saveDelay);
    const QList<StickerBoardRecord> saved = desk.board().stickers;
    ASSERT_EQ(saved.size(), 21) << "saved by the debounce, not only by the next poll";
    EXPECT_TRUE(std::any_of(saved.begin(), saved.end(),
                            [](const StickerBoardRecord& record) { return record.text == u"pinned meanwhile"; }));
}

TEST_F(BoardServicesTest, StickersPinnedJustBeforeTheProgramEndsAreInTheBoardAndTheHistory)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    for (int i = 0; i < 30; ++i)
        desk.manager.pin(PinnedTextPayload{QStringLiteral("late %1").arg(i), QString(), false});
    ASSERT_TRUE(services->history().hasUnsavedChanges());

    services->terminate();
    EXPECT_EQ(desk.board().stickers.size(), 30);
    QFile file(desk.folder.path(QStringLiteral("history.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(PinHistory::decode(file.readAll()), services->history().history());
    EXPECT_EQ(services->history().history().entries.size(), 30);
}

TEST_F(BoardServicesTest, ALongNoteChangedJustBeforeTheProgramEndsIsWrittenOnceItsTextIsStored)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    const QUuid note = desk.manager.pin(PinnedTextPayload{QStringLiteral("short"), QString(), false});
    settle(*services);
    const QString changed = QStringLiteral("changed just before the end\n").repeated(20000);
    desk.manager.controller(note)->sessionController().setTextContent(changed);

    services->terminate();
    StickerBoardStore next(desk.folder.board, desk.folder.makeGuard());
    const StickerBoardDocument board = next.load();
    ASSERT_EQ(board.stickers.size(), 1);
    EXPECT_TRUE(board.stickers[0].text == changed);
    EXPECT_TRUE(toldNotSaved.isEmpty());
}

TEST_F(BoardServicesTest, ReopeningAndTheInterfaceRefreshOncePerTurn)
{
    auto services = make();
    ASSERT_TRUE(services->launch());
    // The restore runs in slices on the event loop.
    desk.scheduler.advance(0);
    EXPECT_FALSE(services->reopenClosed()) << "nothing was closed";
    QList<QUuid> ids;
    for (int i = 0; i < 8; ++i)
        ids.append(desk.manager.pin(PinnedTextPayload{QString::number(i), QString(), false}));
    services->groups().create(QStringLiteral("Half"), ids.mid(0, 4));
    desk.scheduler.advance(0);
    refreshes = 0;

    services->switchToGroup(0);
    desk.scheduler.advance(0);
    EXPECT_EQ(refreshes, 1) << "eight windows shown or hidden, one refresh";

    desk.manager.closeSticker(ids[7]);
    ASSERT_TRUE(services->reopenClosed());
    EXPECT_EQ(desk.manager.snapshots().last().text, QStringLiteral("7"));
}

// The program's windows are gone at quit: the desktop says that something was
// not saved, and the next start says it once more, once. A clean quit shows
// and writes nothing, a copy locked out of the folder takes no other copy's
// mark, and a mark that cannot be written leaves the notification and the log.
TEST_F(BoardServicesTest, ARunThatEndsWithSomethingNotSavedIsToldByTheDesktopAndOnceAtTheNextStart)
{
    const QString atQuit = QCoreApplication::applicationName() + u'|' +
                           NebrikShared::L(QStringLiteral("stikto.board.notSavedAtQuit"),
                                           Platform::StandardFolders::shownPath(desk.folder.board));
    const QStringList lastRun{NebrikShared::L(QStringLiteral("stikto.board.notSavedLastRun"),
                                              Platform::StandardFolders::shownPath(desk.folder.board))};
    const struct {
        const char* name;
        bool serviceAnswers;
        bool markerWritable;
    } cases[] = {
        {"the notification service shows it", true, true},
        {"no notification service answers", false, true},
        {"the mark cannot be written either", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(desk.folder.board).removeRecursively();
        QFile::remove(marker());
        toldNotSaved.clear();
        notification->shown.clear();
        notification->answers = c.serviceAnswers;
        desk.folder.lines->clear();

        // Everything saved: nothing is shown or written at quit.
        auto services = make();
        ASSERT_TRUE(services->launch());
        desk.scheduler.advance(0);
        desk.manager.pin(PinnedTextPayload{QStringLiteral("kept"), QString(), false});
        settle(*services);
        services->terminate();
        services.reset();
        EXPECT_TRUE(notification->shown.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(marker()));

        // A board that cannot be written at quit.
        services = make();
        ASSERT_TRUE(services->launch());
        desk.scheduler.advance(0);
        EXPECT_TRUE(toldNotSaved.isEmpty()) << "the last run saved everything";
        {
            BoardFolderFixture::FileFaults faults([&](Platform::FileFaults::Step, const QString& path) {
                return path.endsWith(u"board.json") || (!c.markerWritable && path == marker()) ? ENOSPC : 0;
            });
            desk.manager.pin(PinnedTextPayload{QStringLiteral("lost"), QString(), false});
            settle(*services);
            services->terminate();
        }
        services.reset();
        desk.manager.closeAll();
        EXPECT_EQ(notification->shown, QStringList{atQuit});
        EXPECT_EQ(QFileInfo::exists(marker()), c.markerWritable);
        if (c.markerWritable)
            EXPECT_EQ(QFile::permissions(marker()) &
                          (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                           QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                      QFile::ReadOwner | QFile::WriteOwner);
        else
            EXPECT_EQ(desk.folder.lines->filter(QStringLiteral("cannot be told")).size(), 1)
                << qPrintable(desk.folder.lines->join(u'\n'));
        toldNotSaved.clear();

        // A copy that another copy keeps out of the folder takes no mark of it.
        {
            Platform::DataFolderLock owner(QFileInfo(desk.folder.board).absolutePath());
            ASSERT_TRUE(owner.tryLock());
            services = make();
            EXPECT_FALSE(services->launch());
            services.reset();
            EXPECT_EQ(QFileInfo::exists(marker()), c.markerWritable);
        }

        // The next start tells it once, and the one after it no more.
        for (const QStringList& told : {c.markerWritable ? lastRun : QStringList(), QStringList()}) {
            toldNotSaved.clear();
            services = make();
            ASSERT_TRUE(services->launch());
            desk.scheduler.advance(0);
            EXPECT_EQ(toldNotSaved, told);
            EXPECT_FALSE(QFileInfo::exists(marker()));
            services->terminate();
            services.reset();
            desk.manager.closeAll();
        }
        EXPECT_EQ(notification->shown, QStringList{atQuit}) << "shown once, at the quit that lost something";
    }
}

}  // namespace
