// Which toast is on screen when several come close together: an error or a
// cut-short message stays for its time, and what comes meanwhile waits.
#include "NebrikShared/Capture/Kit/ScreenshotToastQueue.h"

#include <gtest/gtest.h>

using namespace NebrikShared::ScreenshotToastQueue;

namespace {

const Toast diskFull{QStringLiteral("The disk is full, so the recording stopped: the first 0:02 was saved."), 4,
                     Weight::held};
const Toast writeFailed{QStringLiteral("The recording could not be written (Input/output error) and stopped."), 4,
                        Weight::held};
const Toast noFileManager{QStringLiteral("No file manager could be opened. The file is in ~/Videos"), 4, Weight::plain};
const Toast copied{QStringLiteral("Copied"), 1.6, Weight::plain};
const Toast saved{QStringLiteral("Recording saved · 0:02"), 1.6, Weight::plain};

}  // namespace

// Each case asks for toasts (a null step: the one on screen had its time) and
// lists what appears at each step, `waits` where nothing new does: a toast
// that waits is told apart from one that replaced the last at once.
TEST(ScreenshotToastQueue, AnErrorOrACutShortMessageIsNeverHiddenByALaterToast)
{
    struct Case {
        const char* name;
        std::vector<std::optional<Toast>> steps;
        QList<QString> shown;
    };
    const std::optional<Toast> timeUp;
    const QString waits;
    const Case cases[] = {
        {"an error, then a plain toast: the plain one waits for the error's time",
         {diskFull, copied, timeUp, timeUp},
         {diskFull.text, waits, copied.text, waits}},
        {"a plain toast, then an error: the error replaces it at once",
         {saved, diskFull, timeUp},
         {saved.text, diskFull.text, waits}},
        {"two errors: the second waits for the first's time, both shown whole",
         {diskFull, writeFailed, timeUp, timeUp},
         {diskFull.text, waits, writeFailed.text, waits}},
        {"a cut-short message, then no file manager: the folder is told after it",
         {diskFull, noFileManager, timeUp, timeUp},
         {diskFull.text, waits, noFileManager.text, waits}},
        {"plain toasts behind an error: only the latest is still worth showing",
         {diskFull, copied, noFileManager, writeFailed, saved, timeUp, timeUp, timeUp},
         {diskFull.text, waits, waits, waits, waits, writeFailed.text, saved.text, waits}},
        {"plain toasts replace each other at once", {copied, saved}, {copied.text, saved.text}},
        {"after an error's time, a new toast shows at once",
         {diskFull, timeUp, copied},
         {diskFull.text, waits, copied.text}},
    };
    for (const Case& c : cases) {
        Queue queue;
        QList<QString> shown;
        for (const std::optional<Toast>& step : c.steps) {
            const std::optional<Toast> now = step ? queue.ask(*step) : queue.timeUp();
            shown.append(now ? now->text : waits);
        }
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

// A toast that waited keeps its own time once it appears.
TEST(ScreenshotToastQueue, AToastThatWaitedIsShownForItsOwnTime)
{
    Queue queue;
    ASSERT_TRUE(queue.ask(diskFull));
    EXPECT_FALSE(queue.ask(noFileManager));
    EXPECT_EQ(queue.showing(), diskFull);
    EXPECT_EQ(queue.timeUp(), noFileManager);
    EXPECT_FALSE(queue.timeUp());
    EXPECT_FALSE(queue.showing());
}
