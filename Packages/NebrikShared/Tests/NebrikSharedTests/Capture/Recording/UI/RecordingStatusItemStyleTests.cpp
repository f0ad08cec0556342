// The tray icon's recording look, and a widget's frame on the screen as the
// bar's menus are placed by it.
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Capture/Recording/UI/RecordingStatusItemStyle.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

QColor centreOf(const QIcon& icon)
{
    // The record dot and the pause bars' gap differ: sample the ring instead.
    const QImage image = icon.pixmap(32, 32).toImage();
    return image.pixelColor(16, 4);
}

}  // namespace

TEST(RecordingStatusItemStyleTest, LiveShowsTheTimeAndPauseChangesOnlyTheSymbol)
{
    QSystemTrayIcon tray;
    RecordingStatusItemStyle::apply(tray, true, false, QIcon());
    EXPECT_EQ(tray.toolTip(), L("menu.recordStop") + " 0:00");
    EXPECT_EQ(centreOf(tray.icon()), RecordingStatusItemStyle::kRunningColor);

    RecordingStatusItemStyle::setElapsed(tray, 75);
    RecordingStatusItemStyle::apply(tray, true, true, QIcon());
    EXPECT_EQ(tray.toolTip(), L("menu.recordStop") + " 1:15") << "pausing keeps the time shown";
    EXPECT_EQ(centreOf(tray.icon()), RecordingStatusItemStyle::kPausedColor);
}

TEST(RecordingStatusItemStyleTest, IdleRestoresTheIdleIconWithoutTime)
{
    QSystemTrayIcon tray;
    QPixmap idlePixmap(16, 16);
    idlePixmap.fill(Qt::blue);
    const QIcon idle(idlePixmap);
    RecordingStatusItemStyle::apply(tray, true, false, idle);
    RecordingStatusItemStyle::setElapsed(tray, 12);
    RecordingStatusItemStyle::apply(tray, false, false, idle);
    EXPECT_TRUE(tray.toolTip().isEmpty());
    EXPECT_EQ(tray.icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // The next recording starts from 0:00 again.
    RecordingStatusItemStyle::apply(tray, true, false, idle);
    EXPECT_EQ(tray.toolTip(), L("menu.recordStop") + " 0:00");
}

TEST(RecordingStatusItemStyleTest, ScreenRectOfAButtonInAPanelIsInYUpPoints)
{
    // A 34 × 34 button at (10, 5) from the panel's lower-left corner, the
    // panel's frame origin at (100, 200): the button covers (110, 205, 34, 34).
    QWidget panel(nullptr, Qt::FramelessWindowHint);
    panel.resize(200, 44);
    QWidget button(&panel);
    button.setGeometry(10, 44 - 5 - 34, 34, 34);
    const QRectF frame = Platform::ScreenGeometry::toQt(QRectF(100, 200, 200, 44));
    panel.move(frame.topLeft().toPoint());
    panel.show();
    EXPECT_EQ(BarTooltip::screenRect(button), QRectF(110, 205, 34, 34));
    // Read anew after a move, with nothing cached.
    panel.move(panel.pos() + QPoint(30, 0));
    EXPECT_EQ(BarTooltip::screenRect(button), QRectF(140, 205, 34, 34));
}
