// Where the toast goes, that a long one is broken into lines that fit, that a
// new toast replaces a plain one at once, and that a held one stays its time.
#include "NebrikShared/Capture/Kit/ScreenshotToastGeometry.h"
#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/WindowStack.h"
#include "TestSupport/TestSupport.h"

#include <QPointer>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

Platform::FixedScreenList screens()
{
    // The secondary display stands above the main one; both keep 24 points at
    // the bottom for a panel.
    return Platform::FixedScreenList(
        {{QStringLiteral("main"), QRectF(0, 0, 1000, 800), QRectF(0, 24, 1000, 776), 1.0},
         {QStringLiteral("upper"), QRectF(200, 800, 600, 400), QRectF(200, 824, 600, 376), 2.0}});
}

}  // namespace

TEST(ScreenshotToastGeometry, CentredOnThePointersDisplayAboveItsBottom)
{
    Platform::FixedScreenList list = screens();
    const QSizeF size(100, 40);
    struct Case {
        const char* name;
        QPointF pointer;
        QRectF frame;
    };
    for (const Case& c :
         {Case{"main", {10, 10}, {450, 144, 100, 40}}, Case{"secondary", {300, 900}, {450, 944, 100, 40}},
          Case{"off every display: the main one", {-50, 5000}, {450, 144, 100, 40}}}) {
        list.setPointer(c.pointer);
        EXPECT_EQ(ScreenshotToastGeometry::frame(size, list), c.frame) << c.name;
    }
    EXPECT_EQ(ScreenshotToastGeometry::frame(size, Platform::FixedScreenList()), QRectF(-50, 120, 100, 40));
    EXPECT_EQ(ScreenshotToastGeometry::backgroundSize(QSizeF(64, 16)), QSizeF(100, 40));
}

TEST(ScreenshotToast, ASecondToastReplacesTheFirstAtOnce)
{
    Platform::FixedScreenList list = screens();
    Platform::SystemScheduler clock;
    QStringList told;
    ScreenshotToast::setObserver([&](const QString& text, double) { told.append(text); });
    ScreenshotToast::show(QStringLiteral("Copied"), 5, list, clock, Platform::WindowStack::shared());
    QPointer<QWidget> first = ScreenshotToast::window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Copied"));
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
    ScreenshotToast::show(QStringLiteral("Saved"), 0, list, clock, Platform::WindowStack::shared());
    EXPECT_TRUE(!first || first->isHidden());
    EXPECT_EQ(ScreenshotToast::text(), QStringLiteral("Saved"));
    EXPECT_EQ(told, QStringList({QStringLiteral("Copied"), QStringLiteral("Saved")}));
    // A duration of 0 fades out on the next turn; then the toast is gone.
    EXPECT_TRUE(TestSupport::waitUntil([] { return ScreenshotToast::window() == nullptr; }, 5000));
    ScreenshotToast::setObserver({});
}

// The disk-full message stays on screen for its time while the folder's toast
// that came right after it waits; then the folder's toast appears.
TEST(ScreenshotToast, AHeldToastStaysForItsTimeAndTheNextWaits)
{
    Platform::FixedScreenList list = screens();
    Platform::SystemScheduler clock;
    QStringList told;
    ScreenshotToast::setObserver([&](const QString& text, double) { told.append(text); });
    const QString full = QStringLiteral("The disk is full, so the recording stopped: the first 0:02 was saved.");
    const QString folder = QStringLiteral("No file manager could be opened. The file is in ~/Videos");
    ScreenshotToast::show(full, 0.4, list, clock, Platform::WindowStack::shared(), ScreenshotToast::Weight::held);
    ScreenshotToast::show(folder, 0, list, clock, Platform::WindowStack::shared());
    EXPECT_EQ(ScreenshotToast::text(), full);
    EXPECT_EQ(told, QStringList{full});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ScreenshotToast::text() == folder; }, 5000));
    EXPECT_EQ(told, QStringList({full, folder}));
    EXPECT_TRUE(TestSupport::waitUntil([] { return ScreenshotToast::window() == nullptr; }, 5000));
    ScreenshotToast::setObserver({});
}

// A sentence naming a long path is broken into lines that fit on the display;
// a short text keeps its one line.
TEST(ScreenshotToast, ALongTextIsBrokenIntoLinesThatFitTheDisplay)
{
    using namespace ScreenshotToastGeometry;
    Platform::FixedScreenList list = screens();
    EXPECT_EQ(labelWidthLimit(list), maxLabelWidth);
    Platform::FixedScreenList narrow({{QStringLiteral("narrow"), QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300), 1.0}});
    EXPECT_EQ(labelWidthLimit(narrow), 400 - 4 * horizontalMargin);

    Platform::SystemScheduler clock;
    ScreenshotToast::show(QStringLiteral("Saved"), 5, list, clock, Platform::WindowStack::shared());
    ASSERT_TRUE(ScreenshotToast::window());
    const int oneLine = ScreenshotToast::window()->height();
    const QString sentence = QStringLiteral(
        "The recording could not be saved in the save folder (write: No space left on device). What was recorded is "
        "kept in /home/someone/.local/share/app.nebrik.zelvar/Recordings in "
        "progress/0b9d61c2-4f7e-4b3a-9a1d-5e8f3c2b7a64.mov");
    struct Case {
        const char* name;
        Platform::FixedScreenList* screens;
    };
    for (const Case& c : {Case{"wide", &list}, Case{"narrow", &narrow}}) {
        ScreenshotToast::show(sentence, 5, *c.screens, clock, Platform::WindowStack::shared());
        const QWidget* toast = ScreenshotToast::window();
        ASSERT_TRUE(toast) << c.name;
        EXPECT_LE(toast->width(), std::ceil(labelWidthLimit(*c.screens)) + 2 * horizontalMargin) << c.name;
        EXPECT_GE(toast->height(), 3 * (oneLine - 2 * verticalMargin)) << c.name << ": several lines";
        EXPECT_EQ(ScreenshotToast::text(), sentence) << c.name << ": the whole text";
    }
    ScreenshotToast::show(QStringLiteral("Saved"), 0, list, clock, Platform::WindowStack::shared());
    EXPECT_EQ(ScreenshotToast::window()->height(), oneLine);
    EXPECT_TRUE(TestSupport::waitUntil([] { return ScreenshotToast::window() == nullptr; }, 5000));
}
