// Drops on the tray icon and the drop zone as the delegate wires them: what
// they pin, what they refuse without a beep, and the drop zone opening under
// the tray at the pointer when a drag enters the icon.
#include "AppLifecycle/DelegateFixture.h"
#include "StiktoApp/AppLifecycle/UI/StatusItemDropTarget.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

class DropTargetTest : public ::testing::Test, protected DelegateFixture {};

TEST_F(DropTargetTest, ADropOnTheTrayIconPinsItsContentAndRefusesWhatGivesNothing)
{
    launch();
    ASSERT_NE(statusItem, nullptr);
    ASSERT_TRUE(statusItem->canAccept && statusItem->onDrop && statusItem->onDragEntered);
    EXPECT_TRUE(statusItem->canAccept({QStringLiteral("text/plain")}));
    EXPECT_FALSE(statusItem->canAccept({QStringLiteral("application/x-unpinnable")}));

    QMimeData note;
    note.setText(QStringLiteral("dropped words"));
    EXPECT_TRUE(statusItem->onDrop(note));
    scheduler.advance(0);
    ASSERT_EQ(snapshots().size(), 1);
    EXPECT_EQ(snapshots()[0].text, QStringLiteral("dropped words"));

    // A type nothing pins and a missing file give nothing: refused, no beep.
    QMimeData unpinnable;
    unpinnable.setData(QStringLiteral("application/x-unpinnable"), "data");
    QMimeData gone;
    gone.setUrls({QUrl::fromLocalFile(home.path() + QStringLiteral("/gone.png"))});
    EXPECT_FALSE(statusItem->onDrop(unpinnable));
    scheduler.advance(0);
    EXPECT_FALSE(statusItem->onDrop(gone));
    scheduler.advance(0);
    EXPECT_EQ(snapshots().size(), 1);
    EXPECT_EQ(beeps, 0);
}

TEST_F(DropTargetTest, ADragEnteringTheIconOpensTheDropZoneUnderThePanelAtThePointer)
{
    launch();
    EXPECT_FALSE(delegate().dropZone().isShown());
    screens.setPointer({900, 790});
    statusItem->onDragEntered();
    ASSERT_TRUE(delegate().dropZone().isShown());
    // The fixture's screen is 1000 x 800 without a panel: a 24-point band.
    EXPECT_EQ(delegate().dropZone().lastPlacement()->frame, QRectF(736, 680, 260, 120));

    // A drop on the zone pins as a drop on the icon does, and closes it.
    QMimeData address;
    address.setUrls({QUrl(QStringLiteral("https://example.com/a"))});
    EXPECT_TRUE(delegate().dropZone().drop(address));
    scheduler.advance(0);
    EXPECT_FALSE(delegate().dropZone().isShown());
    ASSERT_EQ(snapshots().size(), 1);
    EXPECT_EQ(snapshots()[0].payload.kind(), NebrikShared::PinnedContentPayload::Kind::link);
}

TEST(StatusItemDropTarget, OffersTheFirstOfCopyLinkAndMoveThatTheSourceAllows)
{
    struct Case {
        Qt::DropActions allowed;
        Qt::DropAction offered;
    };
    const QList<Case> cases{
        {Qt::MoveAction, Qt::MoveAction},
        {Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {Qt::LinkAction | Qt::MoveAction, Qt::LinkAction},
        {Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction},
        {Qt::IgnoreAction, Qt::IgnoreAction},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusItemDropTarget::operation(c.allowed), c.offered) << int(c.allowed);
}

}  // namespace
}  // namespace StiktoApp
