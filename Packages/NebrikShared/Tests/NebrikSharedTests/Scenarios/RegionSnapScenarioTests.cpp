// A region's corner snapping onto a window's edge and the space bar moving a
// region, as a person does it: the capture harness's `region` session driven
// with xdotool over another program's window, the "Snap to Elements" switch
// given as a user default, the copy read back with xclip.
#include "RegionSessionScenario.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

// The region's corners are cut at 8 points.
constexpr int cornerPixels = 8;

class RegionSnapScenario : public RegionSessionScenario {
protected:
    // A 320 × 220 picture with a grid, shown 1:1 by a fixture at (100, 160).
    void showGrid()
    {
        QImage image(320, 220, QImage::Format_RGB32);
        image.fill(QColor(0xf0, 0xe8, 0xd0));
        QPainter painter(&image);
        painter.setPen(QColor(0x40, 0x70, 0xa0));
        for (int x = 0; x < image.width(); x += 20)
            painter.drawLine(x, 0, x, image.height());
        for (int y = 0; y < image.height(); y += 20)
            painter.drawLine(0, y, image.width(), y);
        painter.end();
        const QString path = dir.filePath(QStringLiteral("grid.png"));
        EXPECT_TRUE(image.save(path));
        grid = std::make_unique<Fixture>(QStringList{QStringLiteral("--geometry"), QStringLiteral("320x220+100+160"),
                                                     QStringLiteral("image"), path});
        EXPECT_NE(grid->window, 0u);
    }
    // The frame of the grid's window as the harness lists it.
    QRect gridFrame()
    {
        const QString list = start(QStringLiteral("windows"));
        const std::optional<QJsonObject> windows = harness->waitForEvent(QStringLiteral("windows"), list);
        EXPECT_TRUE(windows);
        for (const QJsonValue& w : windows.value_or(QJsonObject()).value(QStringLiteral("windows")).toArray())
            if (w.toObject().value(QStringLiteral("window")).toString() == hex(grid->window))
                return rectOf(w.toObject().value(QStringLiteral("rect")));
        return QRect();
    }
    // A region session in which `from` is dragged to `to`; the editor's region.
    QRect dragRegion(QPoint from, QPoint to, QString& id)
    {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return visibleHarnessWindows().isEmpty(); }, timeoutMs));
        moveTo(from);
        id = startShown(QStringLiteral("region"));
        // In steps, as a hand moves: the snap is asked again every 6 points.
        xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                 QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2),
                 QStringLiteral("mousemove"), QString::number(to.x() - 12), QString::number(to.y() - 12),
                 QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
                 QStringLiteral("mouseup"), QStringLiteral("1")});
        const std::optional<QJsonObject> editor = harness->waitFor([&](const QJsonObject& o) {
            return o.value(QStringLiteral("id")).toString() == id &&
                   o.value(QStringLiteral("what")).toString() == QStringLiteral("editor");
        });
        EXPECT_TRUE(editor) << "no editor";
        return rectOf(editor.value_or(QJsonObject()).value(QStringLiteral("rect")));
    }
    QJsonObject copiedWithReturn(const QString& id)
    {
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        const std::optional<QJsonObject> result = resultOf(id);
        EXPECT_TRUE(result);
        EXPECT_EQ(result.value_or(QJsonObject()).value(QStringLiteral("result")).toString(),
                  QStringLiteral("clipboard"));
        return result.value_or(QJsonObject());
    }
    std::unique_ptr<Fixture> grid;
};

}  // namespace

TEST_F(RegionSnapScenario, ACornerDroppedNearAWindowsEdgeSnapsOntoItUnlessSwitchedOff)
{
    showGrid();
    launch();
    const QRect frame = gridFrame();
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    // Dropped 5 pixels inside the right edge and 6 inside the bottom one.
    const QPoint from(frame.x() + 60, frame.y() + 50);
    const QPoint near(frame.x() + frame.width() - 5, frame.y() + frame.height() - 6);
    QString id;
    const QRect snapped = dragRegion(from, near, id);
    EXPECT_EQ(snapped, QRect(from, QPoint(frame.right(), frame.bottom())));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-snap-to-window-edge")).isEmpty());
    copiedWithReturn(id);

    // Farther than 8 pixels: the corner stays where it was dropped.
    const QPoint far(frame.x() + frame.width() - 12, frame.y() + frame.height() - 9);
    const QRect free = dragRegion(from, far, id);
    EXPECT_EQ(free, QRect(from, far - QPoint(1, 1)));
    copiedWithReturn(id);

    // With "Snap to Elements" off, nothing snaps.
    EXPECT_TRUE(callHarness(QStringLiteral("Quit")).ok);
    ASSERT_TRUE(harness->process().waitForExit());
    launch({QStringLiteral("--default"), QStringLiteral("screenshotElementSnap=false")});
    const QRect off = dragRegion(from, near, id);
    EXPECT_EQ(off, QRect(from, near - QPoint(1, 1)));
    copiedWithReturn(id);
}

TEST_F(RegionSnapScenario, SpaceHeldWithTheArrowToolMovesTheRegionInsteadOfDrawing)
{
    showGrid();
    launch();
    const QRect frame = gridFrame();
    ASSERT_FALSE(frame.isEmpty());
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage before(root("before.png"));
    const QPoint from(frame.x() + 40, frame.y() + 60);
    const QPoint to = from + QPoint(150, 100);
    QString id;
    const QRect region = dragRegion(from, to, id);
    ASSERT_EQ(region, QRect(from, to - QPoint(1, 1)));

    // The arrow tool, then a drag with the space bar held.
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    const QPoint grab = region.center();
    const QPoint moved = grab + QPoint(70, 50);
    xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
             QStringLiteral("keydown"), QStringLiteral("space"), QStringLiteral("mousedown"), QStringLiteral("1"),
             QStringLiteral("mousemove"), QString::number(grab.x() + 30), QString::number(grab.y() + 20),
             QStringLiteral("mousemove"), QString::number(moved.x()), QString::number(moved.y())});
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-space-move-dragging")).isEmpty());
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("space")});
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-space-moved")).isEmpty());

    const QJsonObject result = copiedWithReturn(id);
    EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), region.width());
    EXPECT_EQ(result.value(QStringLiteral("height")).toInt(), region.height());
    // The screen's pixels where the region went, and no arrow on them.
    const QImage copy(clipboardPng(dir.path(), QStringLiteral("moved.png")));
    ASSERT_EQ(copy.size(), region.size());
    const QImage crop = before.copy(region.translated(moved - grab));
    long stray = 0;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) {
            const bool corner = (x < cornerPixels || x >= copy.width() - cornerPixels) &&
                                (y < cornerPixels || y >= copy.height() - cornerPixels);
            if (!corner && copy.pixel(x, y) != crop.pixel(x, y))
                ++stray;
        }
    EXPECT_EQ(stray, 0);
}
