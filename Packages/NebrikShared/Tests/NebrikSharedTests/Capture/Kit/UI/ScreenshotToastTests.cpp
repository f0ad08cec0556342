// Where the toast goes, and that a new toast replaces the old at once.
#include "NebrikShared/Capture/Kit/ScreenshotToastGeometry.h"
#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Windows/WindowStack.h"
#include "TestSupport/TestSupport.h"

#include <QPointer>
#include <QWidget>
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
