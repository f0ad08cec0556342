#pragma once
// BoardServices as one launch connects it, over a board folder of the test's
// own: what its notices told, the refreshes it asked for, the history on disk.
#include "Board/BoardControllerFixture.h"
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

#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace BoardServicesFixture {

using namespace StiktoApp;
using namespace BoardControllerFixture;

inline const QString strayAsset = QStringLiteral("00000000000000000000000000000000.png");

// The desktop's notification service: notes what it was asked to show.
struct FakeNotification : Platform::DesktopNotification {
    bool answers = true;
    QStringList shown;
    bool show(const QString& summary, const QString& body) override
    {
        shown.append(summary + u'|' + body);
        return answers;
    }
};

class BoardServicesTest : public ::testing::Test {
protected:
    // lock: the data folder's lock as the start tried it; none: the board takes its own.
    std::unique_ptr<BoardServices> make(std::shared_ptr<Platform::DataFolderLock> lock = nullptr)
    {
        auto lines = desk.folder.lines;
        auto made = std::make_unique<BoardServices>(BoardServices::Environment{
            desk.manager, desk.scheduler, desk.test.screens,
            [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); },
            [this] { return preferences; }, desk.folder.board, [lines](const QString& line) { lines->append(line); },
            notification, std::move(lock)});
        made->onLockedOut = [this](const QString& message) { lockedOut.append(message); };
        made->onFileSetAside = [this](const QString& message) { toldSetAside.append(message); };
        made->onNotSaved = [this](const QString& message) { toldNotSaved.append(message); };
        made->onInterfaceChanged = [this] { ++refreshes; };
        return made;
    }
    // A board of the last run: one text sticker and one image whose asset is there.
    void writeLastBoard()
    {
        const QByteArray png = TestSupport::filledPng({8, 8}, Qt::red);
        ASSERT_TRUE(desk.folder.write(QStringLiteral("assets/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png"), png));
        ASSERT_TRUE(desk.folder.write(QStringLiteral("board.json"), R"({"version": 1, "stickers": [
            {"kind": "text", "text": "last run", "frame": {"x": 10, "y": 10, "width": 90, "height": 90}, "opacity": 1},
            {"kind": "image", "asset": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.png", "baseSize": {"width": 8, "height": 8},
             "frame": {"x": 300, "y": 300, "width": 8, "height": 8}, "opacity": 1}]})"));
    }
    QStringList assets() const { return desk.folder.entries(QStringLiteral("assets")); }

    Desk desk;
    StiktoPreferences preferences;
    QStringList lockedOut;
    QStringList toldSetAside;
    QStringList toldNotSaved;
    std::shared_ptr<FakeNotification> notification = std::make_shared<FakeNotification>();
    // Where a run that ended with something not saved leaves its mark.
    QString marker() const
    {
        return QFileInfo(desk.folder.board).absolutePath() + u'/' + QLatin1String(NotSavedAtQuit::markerName);
    }
    int refreshes = 0;
    // Saves until no text is being stored and no save waits.
    void settle(BoardServices& services) { BoardControllerFixture::settle(services, desk); }
    PinHistory historyOnDisk() const
    {
        return PinHistory::decode(TestSupport::readFile(desk.folder.path(QStringLiteral("history.json"))));
    }
};

}  // namespace BoardServicesFixture
