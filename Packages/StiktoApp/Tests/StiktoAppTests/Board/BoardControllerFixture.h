#pragma once
// The sticker manager with fake windows on one 1000 × 800 screen, a manual
// clock, and a board folder of the test's own: what the board, history and
// group controllers are driven with headlessly.
#include "Board/BoardFolderFixture.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StickerTestEnvironment.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardStore.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <sys/stat.h>

namespace BoardControllerFixture {

using NebrikShared::PinnedContentPayload;

// An image sticker's content as pasted: a PNG (or another format) of one colour.
inline PinnedContentPayload pastedImage(QColor color, QSize size = {60, 40}, const char* format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    NebrikShared::PinnedImagePayload payload;
    payload.image = image;
    payload.data = bytes;
    payload.pasteboardType = QByteArray(format) == "PNG" ? QStringLiteral("public.png") : QStringLiteral("public.jpeg");
    payload.title = QStringLiteral("Pasted image");
    return payload;
}

inline PinnedContentPayload link(const QString& url)
{
    return NebrikShared::PinnedLinkPayload{QUrl(url), url};
}

// Pinned with its top-left corner at the point (y up).
inline NebrikShared::PinnedImageManager::PinOptions at(QPointF topLeft, std::optional<double> opacity = std::nullopt)
{
    NebrikShared::PinnedImageManager::PinOptions options;
    options.topLeft = topLeft;
    options.opacity = opacity;
    return options;
}

// The inode of a file: an atomic write replaces it, so a changed inode means written.
inline quint64 inode(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// A board of text stickers "note 0", "note 1", …
inline QByteArray boardOfNotes(int count, const QString& firstText = {})
{
    QByteArray stickers;
    for (int i = 0; i < count; ++i) {
        const QString text = i == 0 && !firstText.isNull() ? firstText : QStringLiteral("note %1").arg(i);
        stickers += QStringLiteral(R"(%1{"kind": "text", "text": "%2", "frame": {"x": %3, "y": 300, "width": 120, )"
                                   R"("height": 80}, "opacity": 1})")
                        .arg(i == 0 ? "" : ",", text)
                        .arg(10 + i % 500)
                        .toUtf8();
    }
    return R"({"version": 1, "stickers": [)" + stickers + "]}";
}

struct Desk {
    BoardFolderFixture::Folder folder;
    NebrikShared::StickerTestEnvironment test;
    NebrikShared::PinnedImageManager manager{test.environment()};
    Platform::ManualScheduler scheduler;
    StiktoApp::LockedPathSet paths;
    StiktoApp::StickerBoardStore store{folder.board, folder.guard};

    ~Desk() { NebrikShared::StickerTestEnvironment::releaseClosed(); }

    // A board controller over `stickers` (this desk's manager, or a second
    // start's) and this desk's folder, clock and screens, with its groups; a
    // file-backed record's file gives nothing.
    std::unique_ptr<StiktoApp::StickerBoardController> boardController(NebrikShared::PinnedImageManager& stickers,
                                                                       StiktoApp::StickerGroupController& groups)
    {
        auto made =
            std::make_unique<StiktoApp::StickerBoardController>(StiktoApp::StickerBoardController::Collaborators{
                stickers, store, paths, scheduler, test.screens,
                [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); }});
        made->setGroups(&groups);
        return made;
    }
    QRectF frame(const QUuid& id) { return manager.controller(id)->sessionController().frame(); }
    void move(const QUuid& id, QPointF origin)
    {
        auto& session = manager.controller(id)->sessionController();
        session.setFrame(QRectF(origin, session.frame().size()));
    }
    QByteArray boardBytes() const
    {
        QFile file(folder.path(QStringLiteral("board.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    StiktoApp::StickerBoardDocument board() const { return StiktoApp::StickerBoardDocument::decode(boardBytes()); }
};

// Runs the saves of the board and the history that `services` (BoardServices)
// holds until no text is being stored and no save waits.
template <typename Services>
void settle(Services& services, Desk& desk)
{
    desk.scheduler.advance(StiktoApp::StickerBoardController::pollInterval);
    for (int turn = 0; turn < 3; ++turn) {
        services.store().waitForTexts();
        QCoreApplication::processEvents();
        desk.scheduler.advance(StiktoApp::StickerBoardController::longestSaveWait);
    }
}

}  // namespace BoardControllerFixture
