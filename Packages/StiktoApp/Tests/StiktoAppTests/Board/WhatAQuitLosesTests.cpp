// The line the launch log keeps when the program ends with something not
// saved: it counts the stickers and history entries whose state the files do
// not hold, also when the save failed whole (the disk full), and says one or
// many as the count is.
#include "Board/BoardControllerFixture.h"
#include "Platform/System/DesktopNotification.h"
#include "StiktoApp/Board/BoardServices.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

using namespace StiktoApp;
using namespace BoardControllerFixture;
using NebrikShared::PinnedTextPayload;

namespace {

struct SilentNotification : Platform::DesktopNotification {
    bool show(const QString&, const QString&) override { return true; }
};

class WhatAQuitLoses : public ::testing::Test {
protected:
    std::unique_ptr<BoardServices> make()
    {
        auto lines = desk.folder.lines;
        return std::make_unique<BoardServices>(BoardServices::Environment{
            desk.manager, desk.scheduler, desk.test.screens,
            [](const QString&) { return std::optional<NebrikShared::PinnedContentPayload>(); },
            [this] { return preferences; }, desk.folder.board, [lines](const QString& line) { lines->append(line); },
            std::make_shared<SilentNotification>()});
    }
    QString endLine() const
    {
        const QStringList ends = desk.folder.lines->filter(QStringLiteral("the program ends with"));
        return ends.isEmpty() ? QString() : ends.last();
    }

    Desk desk;
    StiktoPreferences preferences;
};

TEST_F(WhatAQuitLoses, TheLogCountsWhatTheFilesDoNotHold)
{
    const auto endsWith = [](const char* suffix) {
        return [suffix](const QString& path) { return path.endsWith(QLatin1String(suffix)); };
    };
    const struct {
        const char* name;
        std::function<bool(const QString& path)> fails;
        // What happens while the disk is full; "kept" was saved before.
        std::function<void(Desk&, const QUuid& kept)> meanwhile;
        const char* counted;
    } cases[] = {
        {"a sticker pinned while the board cannot be written", endsWith("board.json"),
         [](Desk& desk, const QUuid&) {
             desk.manager.pin(PinnedTextPayload{"lost", QString(), false});
         },
         "the program ends with 1 sticker and 0 history entries not saved as they are, and the last save failed"},
        {"a sticker changed and another pinned", endsWith("board.json"),
         [](Desk& desk, const QUuid& kept) {
             desk.manager.controller(kept)->sessionController().setTextContent(QStringLiteral("changed"));
             desk.manager.pin(PinnedTextPayload{"lost", QString(), false});
         },
         "the program ends with 2 stickers and 0 history entries"},
        {"a sticker closed", endsWith("board.json"),
         [](Desk& desk, const QUuid& kept) { desk.manager.closeSticker(kept); },
         "the program ends with 1 sticker and 0 history entries"},
        {"a picture that cannot be stored", endsWith(".png"),
         [](Desk& desk, const QUuid&) {
             desk.manager.pin(pastedImage(Qt::darkCyan, {37, 23}));
         },
         "the program ends with 1 sticker and"},
        {"a pin and a close while the history cannot be written", endsWith("history.json"),
         [](Desk& desk, const QUuid& kept) {
             desk.manager.pin(PinnedTextPayload{"lost", QString(), false});
             desk.manager.closeSticker(kept);
         },
         "the program ends with 0 stickers and 2 history entries not saved as they are, and the last save failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(desk.folder.board).removeRecursively();
        desk.folder.lines->clear();
        auto services = make();
        ASSERT_TRUE(services->launch());
        desk.scheduler.advance(0);
        const QUuid kept = desk.manager.pin(PinnedTextPayload{QStringLiteral("kept"), QString(), false});
        settle(*services, desk);
        ASSERT_TRUE(endLine().isEmpty());
        {
            BoardFolderFixture::FileFaults faults(
                [&](Platform::FileFaults::Step, const QString& path) { return c.fails(path) ? ENOSPC : 0; });
            c.meanwhile(desk, kept);
            settle(*services, desk);
            services->terminate();
        }
        EXPECT_TRUE(endLine().contains(QLatin1String(c.counted))) << endLine().toStdString() << "\n"
                                                                  << desk.folder.lines->join(u'\n').toStdString();
        services.reset();
        desk.manager.closeAll();
    }
}

}  // namespace
