// A large picture the history records is hashed and written on a worker: the
// pin returns at once, history.json and board.json name the picture only once
// its file is there, a full disk leaves the sticker unrecorded as before, a
// quit waits for the write, and collection keeps what is being stored.
#include "Board/BoardServicesFixture.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "StiktoApp/History/PinHistoryController.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using namespace BoardServicesFixture;
using NebrikShared::PinnedTextPayload;
using Step = Platform::FileFaults::Step;

namespace {

// A picture of a megabyte of bytes no compression shrinks, as a photograph's.
NebrikShared::PinnedImagePayload largePicture(quint32 seed)
{
    QByteArray bytes(qsizetype(1) << 20, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    NebrikShared::PinnedImagePayload payload;
    payload.image = QImage(QSize(60, 40), QImage::Format_RGB32);
    payload.image.fill(Qt::darkCyan);
    payload.data = bytes;
    payload.pasteboardType = QStringLiteral("public.png");
    payload.title = QStringLiteral("Large picture");
    return payload;
}

QString assetOf(const NebrikShared::PinnedImagePayload& picture)
{
    return StickerBoardStore::assetName(picture.data, QStringLiteral("png"));
}

// Holds the write of every picture's file (not of the JSON files) until let
// go, and notes which threads wrote one.
struct HeldPictureWrites {
    QSemaphore writing;
    QSemaphore goOn;
    std::atomic<int> onMainThread = 0;
    std::atomic<int> elsewhere = 0;
    BoardFolderFixture::FileFaults faults{[this](Step step, const QString& path) {
        if (step != Step::write || !path.contains(QStringLiteral("/assets/")))
            return 0;
        (QThread::currentThread() == QCoreApplication::instance()->thread() ? onMainThread : elsewhere)++;
        writing.release();
        // Bounded: a write on the main thread must not hang the test.
        goOn.tryAcquire(1, 5000);
        return 0;
    }};
};

bool names(const QString& file, const QString& asset)
{
    return TestSupport::readFile(file).contains(asset.toUtf8());
}

class PinHistoryPictures : public BoardServicesTest {
protected:
    QString historyFile() const { return desk.folder.path(QStringLiteral("history.json")); }
    QString boardFile() const { return desk.folder.path(QStringLiteral("board.json")); }
    // The saves the clock asks for, and what the workers posted, while the
    // picture's write is held.
    void turn()
    {
        QCoreApplication::processEvents();
        desk.scheduler.advance(StickerBoardController::pollInterval);
        QCoreApplication::processEvents();
    }
};

TEST_F(PinHistoryPictures, APinReturnsBeforeItsPictureIsWrittenAndNoFileNamesItUntilItIs)
{
    const auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    desk.manager.pin(PinnedTextPayload{"kept before", QString(), false});
    settle(*services);
    ASSERT_EQ(historyOnDisk().entries.size(), 1);

    const NebrikShared::PinnedImagePayload picture = largePicture(1);
    const QString asset = assetOf(picture);
    HeldPictureWrites held;
    desk.manager.pin(picture, at(QPointF(200, 600)));
    // The pin returned with the write still held on a worker.
    ASSERT_TRUE(held.writing.tryAcquire(1, 20000));
    EXPECT_EQ(held.onMainThread, 0);
    EXPECT_EQ(held.elsewhere, 1);
    EXPECT_FALSE(QFileInfo::exists(desk.folder.path("assets/" + asset)));
    EXPECT_TRUE(services->history().hasUnsavedChanges()) << "the pin waits for its picture";

    // Saves come due meanwhile: neither file names the picture, and what
    // they held before stays.
    for (int i = 0; i < 3; ++i)
        turn();
    EXPECT_FALSE(names(historyFile(), asset));
    EXPECT_FALSE(names(boardFile(), asset));
    EXPECT_EQ(historyOnDisk().entries.size(), 1);

    held.goOn.release();
    settle(*services);
    EXPECT_TRUE(QFileInfo::exists(desk.folder.path("assets/" + asset)));
    ASSERT_EQ(historyOnDisk().entries.size(), 2);
    EXPECT_EQ(historyOnDisk().entries[1].record.asset, asset);
    EXPECT_TRUE(names(boardFile(), asset));
    EXPECT_EQ(held.onMainThread, 0) << "the board's save found the file written";
    EXPECT_FALSE(services->history().hasUnsavedChanges());
}

TEST_F(PinHistoryPictures, PinsAndClosesHeardWhileAPictureIsStoredAreRecordedInTheirOrder)
{
    const auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    const NebrikShared::PinnedImagePayload picture = largePicture(2);
    HeldPictureWrites held;
    const QUuid large = desk.manager.pin(picture, at(QPointF(200, 600)));
    ASSERT_TRUE(held.writing.tryAcquire(1, 20000));
    const QUuid note = desk.manager.pin(PinnedTextPayload{"after the picture", QString(), false});
    desk.scheduler.advance(60);
    const QDateTime closedAt = desk.scheduler.now();
    desk.manager.closeSticker(large);
    EXPECT_TRUE(services->history().history().entries.isEmpty()) << "the note waits its turn behind the picture";

    held.goOn.release();
    settle(*services);
    const QList<PinHistoryEntry> entries = services->history().history().entries;
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].record.asset, assetOf(picture));
    EXPECT_EQ(entries[0].closedAt, closedAt) << "closed when it was, not when recorded";
    EXPECT_EQ(entries[1].record.text, QStringLiteral("after the picture"));
    EXPECT_EQ(services->history().stickerID(entries[1].id), note);
    EXPECT_EQ(historyOnDisk(), services->history().history());
}

TEST_F(PinHistoryPictures, AFullDiskLeavesThePictureUnrecordedUntilItsCloseAndLosesNothingKept)
{
    const auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    desk.manager.pin(PinnedTextPayload{"kept before", QString(), false});
    settle(*services);
    const PinHistory kept = historyOnDisk();
    const QByteArray boardBefore = TestSupport::readFile(boardFile());
    ASSERT_EQ(kept.entries.size(), 1);

    const NebrikShared::PinnedImagePayload picture = largePicture(3);
    const QString asset = assetOf(picture);
    std::atomic<int> pictureWrites = 0;
    std::atomic<int> onMainThread = 0;
    QUuid sticker;
    {
        BoardFolderFixture::FileFaults full([&](Step step, const QString& path) {
            if (step != Step::write || !path.contains(asset))
                return 0;
            ++pictureWrites;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++onMainThread;
            return ENOSPC;
        });
        sticker = desk.manager.pin(picture, at(QPointF(200, 600)));
        EXPECT_EQ(pictureWrites, 0) << "the pin returned before the write";
        const int mainBefore = onMainThread;
        settle(*services);
        EXPECT_GE(pictureWrites, 1);
        EXPECT_EQ(mainBefore, 0);
        EXPECT_EQ(services->history().history(), kept) << "unrecorded while its picture cannot be stored";
        EXPECT_EQ(historyOnDisk(), kept);
        EXPECT_EQ(TestSupport::readFile(boardFile()), boardBefore) << "the board's save failed whole";
        EXPECT_EQ(desk.folder.lines->filter(QStringLiteral("could not store sticker asset")).size(), 1)
            << qPrintable(desk.folder.lines->join(u'\n'));
        EXPECT_EQ(toldNotSaved.size(), 1);
    }

    // Room again: its close stores the picture and records it.
    desk.manager.closeSticker(sticker);
    settle(*services);
    EXPECT_TRUE(QFileInfo::exists(desk.folder.path("assets/" + asset)));
    const PinHistory after = historyOnDisk();
    ASSERT_EQ(after.entries.size(), 2);
    EXPECT_EQ(after.entries[0], kept.entries[0]);
    EXPECT_EQ(after.entries[1].record.asset, asset);
    EXPECT_TRUE(after.entries[1].closedAt.has_value());
}

TEST_F(PinHistoryPictures, AQuitWaitsForThePictureBeingWrittenAndWritesTheHistoryAfterIt)
{
    const auto services = make();
    ASSERT_TRUE(services->launch());
    desk.scheduler.advance(0);
    const NebrikShared::PinnedImagePayload picture = largePicture(4);
    const QString asset = assetOf(picture);
    HeldPictureWrites held;
    desk.manager.pin(picture, at(QPointF(200, 600)));
    ASSERT_TRUE(held.writing.tryAcquire(1, 20000));
    EXPECT_TRUE(Platform::InFlightWork::pending().contains(QStringLiteral("sticker picture")))
        << "a quit's wait sees it";

    // The write goes on a while after the quit began.
    std::thread letGo([&] {
        QThread::msleep(300);
        held.goOn.release();
    });
    services->terminate();
    letGo.join();
    EXPECT_TRUE(QFileInfo::exists(desk.folder.path("assets/" + asset)));
    ASSERT_EQ(historyOnDisk().entries.size(), 1);
    EXPECT_EQ(historyOnDisk().entries[0].record.asset, asset);
    EXPECT_TRUE(names(boardFile(), asset));
    EXPECT_TRUE(Platform::InFlightWork::waitUntilDone(std::chrono::milliseconds(10000), desk.scheduler));
    EXPECT_FALSE(Platform::InFlightWork::pending().contains(QStringLiteral("sticker picture")));
}

TEST(PinHistoryPictureCollection, NothingIsCollectedWhileAPictureIsStoredNorItsFileWhileItsBytesAreHeld)
{
    BoardFolderFixture::Folder folder;
    StickerBoardStore store(folder.board, folder.guard);
    store.save({});
    const QString stray = *store.storeAsset("named by nothing", "png");
    QByteArray bytes = largePicture(5).data;
    const QString asset = StickerBoardStore::assetName(bytes, QStringLiteral("png"));
    HeldPictureWrites held;
    ASSERT_FALSE(store.storePictures({{bytes, QStringLiteral("png")}}, {}));
    ASSERT_TRUE(held.writing.tryAcquire(1, 20000));
    store.collectGarbage({});
    const QStringList during = folder.entries("assets");
    held.goOn.release();
    store.waitForTexts();
    EXPECT_TRUE(during.contains(stray)) << qPrintable(during.join(u' '));

    // Written, not named by any file yet: the history records it in its turn.
    store.collectGarbage({});
    EXPECT_EQ(folder.entries("assets"), QStringList{asset});
    EXPECT_EQ(store.storedAsset(bytes, QStringLiteral("png")), asset);
    // Its bytes let go of, and nothing naming it: it goes.
    bytes.clear();
    store.collectGarbage({});
    EXPECT_TRUE(folder.entries("assets").isEmpty());
}

}  // namespace
