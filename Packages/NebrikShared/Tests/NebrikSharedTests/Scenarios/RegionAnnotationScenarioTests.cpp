// Annotating a region in place as a person does it on two monitors with a
// compositor: a region dragged over another program's picture opens the
// editor on the frozen screen; an arrow drawn with the pointer and Return give
// the region's PNG on the clipboard (xclip), the toolbar saves and pins, the
// size badge's box adds the drop shadow, and the region is resized, moved and
// joined with a Ctrl-clicked window before the copy.
#include "RegionSessionScenario.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

// Corners cut at 8 points: these squares of the copy may differ from the crop.
constexpr int cornerPixels = 8;

class RegionAnnotationScenario : public RegionSessionScenario {
protected:
    // A picture with no red in it, shown 1:1 by a fixture; its body on screen.
    QRect showPicture(const QString& name, const QSize& size, const QPoint& at, const QColor& ground)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(ground);
        QPainter painter(&image);
        painter.fillRect(QRect(40, 40, size.width() / 2, size.height() / 3), QColor(0xe0, 0xe0, 0x40));
        painter.setBrush(QColor(0x30, 0xa0, 0x50));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() * 2 / 3), 40, 40);
        painter.end();
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(image.save(path));
        fixtures.push_back(std::make_unique<Fixture>(
            QStringList{QStringLiteral("--geometry"),
                        QStringLiteral("%1x%2+%3+%4").arg(size.width()).arg(size.height()).arg(at.x()).arg(at.y()),
                        QStringLiteral("image"), path}));
        EXPECT_NE(fixtures.back()->window, 0u);
        const std::optional<QRect> body = windowGeometry({QStringLiteral("-id"), hex(fixtures.back()->window)});
        EXPECT_TRUE(body);
        return body.value_or(QRect());
    }
    // Starts a region session, drags the region and waits for the editor over it.
    QJsonObject openEditor(const QRect& region, QString& id)
    {
        // The last session's overlay is off the screen before the next freeze.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return visibleHarnessWindows().isEmpty(); }, timeoutMs)) << [&] {
            std::string names;
            for (const QString& w : visibleHarnessWindows())
                names += QString::fromUtf8(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).out)
                             .toStdString();
            return names + " before session " + std::to_string(sessions + 1);
        }();
        EXPECT_TRUE(waitForStillScreen(dir.path()));
        moveTo(region.center());
        ++sessions;
        id = startShown(QStringLiteral("region"));
        drag(region.topLeft(), region.topLeft() + QPoint(region.width(), region.height()));
        const std::optional<QJsonObject> shown = harness->waitFor([&](const QJsonObject& o) {
            return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                   o.value(QStringLiteral("id")).toString() == id &&
                   o.value(QStringLiteral("what")).toString() == QStringLiteral("editor");
        });
        EXPECT_TRUE(shown) << "no editor";
        return shown.value_or(QJsonObject());
    }
    void key(const QString& keys) { xdotool({QStringLiteral("key"), keys}); }
    QJsonObject finishedWith(const QString& id, const QString& kind)
    {
        const std::optional<QJsonObject> result = resultOf(id);
        EXPECT_TRUE(result);
        EXPECT_EQ(result.value_or(QJsonObject()).value(QStringLiteral("result")).toString(), kind);
        return result.value_or(QJsonObject());
    }
    QImage copied(const char* name) { return QImage(clipboardPng(dir.path(), QString::fromLatin1(name))); }
    // Pixels of the copy that differ from the screen's crop outside the
    // corners and outside `allowed` (copy coordinates).
    static int strayDifferences(const QImage& copy, const QImage& crop, const QRect& allowed = {})
    {
        int stray = 0;
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x) {
                const bool corner = (x < cornerPixels || x >= copy.width() - cornerPixels) &&
                                    (y < cornerPixels || y >= copy.height() - cornerPixels);
                if (corner || allowed.contains(x, y))
                    continue;
                if (QColor(copy.pixel(x, y)).rgb() != QColor(crop.pixel(x, y)).rgb())
                    ++stray;
            }
        return stray;
    }
    QImage before;
    int sessions = 0;

    std::vector<std::unique_ptr<Fixture>> fixtures;
};

}  // namespace

TEST_F(RegionAnnotationScenario, AnArrowAndReturnCopyTheRegionWithItsCornersCut)
{
    const QRect body = showPicture(QStringLiteral("picture"), {400, 300}, {100, 150}, QColor(0x20, 0x60, 0xc0));
    launch();
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    before = QImage(root("before.png"));
    const QRect region(body.x() + 50, body.y() + 50, 300, 200);

    QString id;
    const QJsonObject editor = openEditor(region, id);
    EXPECT_EQ(rectOf(editor.value(QStringLiteral("rect"))), region);
    const QRect toolbar = rectOf(editor.value(QStringLiteral("toolbar")));
    // Under the region, 10 points below it.
    EXPECT_EQ(toolbar.top(), region.bottom() + 1 + 10);
    EXPECT_FALSE(rectOf(editor.value(QStringLiteral("badge"))).isEmpty());
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-annotate-editor")).isEmpty());

    key(QStringLiteral("a"));
    const QPoint from = region.topLeft() + QPoint(50, 50), to = region.topLeft() + QPoint(250, 150);
    drag(from, to);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-annotate-arrow")).isEmpty());
    key(QStringLiteral("Return"));
    const QJsonObject result = finishedWith(id, QStringLiteral("clipboard"));
    EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), 300);
    EXPECT_EQ(result.value(QStringLiteral("height")).toInt(), 200);

    const QImage copy = copied("copy.png");
    ASSERT_EQ(copy.size(), QSize(300, 200));
    // The arrow's own pixels (its stroke and outline) lie along it; the rest is the crop.
    const QRect arrow = QRect(from - region.topLeft(), to - region.topLeft()).normalized().adjusted(-24, -24, 24, 24);
    EXPECT_EQ(strayDifferences(copy, before.copy(region), arrow), 0);
    int red = 0;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y)
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            if (copy.rect().contains(x, y)) {
                const QColor c = copy.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 110 && c.blue() < 110;
            }
    EXPECT_GT(red, 300);
    // The corners are cut: transparent at the very corner, opaque a radius in.
    EXPECT_EQ(copy.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(copy.pixelColor(299, 199).alpha(), 0);
    EXPECT_EQ(copy.pixelColor(cornerPixels, cornerPixels).alpha(), 255);
}

TEST_F(RegionAnnotationScenario, TheToolbarSavesAFileAndPinsAStickerAtTheRegion)
{
    const QRect body = showPicture(QStringLiteral("picture"), {400, 300}, {100, 150}, QColor(0x20, 0x60, 0xc0));
    launch();
    const QRect region(body.x() + 40, body.y() + 30, 240, 160);

    QString id;
    QJsonObject editor = openEditor(region, id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("save"))).center());
    const QJsonObject saved = finishedWith(id, QStringLiteral("file"));
    const QImage file(saved.value(QStringLiteral("path")).toString());
    EXPECT_EQ(file.size(), QSize(240, 160));

    editor = openEditor(region, id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("pin"))).center());
    const QJsonObject pinned = finishedWith(id, QStringLiteral("pinned"));
    EXPECT_EQ(rectOf(pinned.value(QStringLiteral("frame"))), region);
    const QString window = pinned.value(QStringLiteral("window")).toString();
    ASSERT_FALSE(window.isEmpty());
    std::optional<QRect> sticker;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            sticker = windowGeometry({QStringLiteral("-id"), window});
            return sticker && *sticker == region;
        },
        timeoutMs))
        << (sticker ? QStringLiteral("%1,%2 %3x%4")
                          .arg(sticker->x())
                          .arg(sticker->y())
                          .arg(sticker->width())
                          .arg(sticker->height())
                          .toStdString()
                    : std::string("no sticker"));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-annotate-pinned")).isEmpty());
}

TEST_F(RegionAnnotationScenario, TheBadgesShadowBoxGrowsTheCopyUntilItIsUnticked)
{
    const QRect body = showPicture(QStringLiteral("picture"), {400, 300}, {100, 150}, QColor(0x20, 0x60, 0xc0));
    launch();
    const QRect region(body.x() + 50, body.y() + 60, 200, 120);
    const auto toggle = [&](const QJsonObject& editor) {
        const QRect badge = rectOf(editor.value(QStringLiteral("badge")));
        click(QPoint(badge.right() - 12, badge.center().y()));
    };

    QString id;
    QJsonObject editor = openEditor(region, id);
    toggle(editor);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-annotate-shadow-ticked")).isEmpty());
    key(QStringLiteral("Return"));
    QJsonObject result = finishedWith(id, QStringLiteral("clipboard"));
    const int width = result.value(QStringLiteral("width")).toInt();
    const int height = result.value(QStringLiteral("height")).toInt();
    EXPECT_GT(width, 200);
    EXPECT_GT(height, 120);

    // The switch holds for the next session: the same padding again, then unticked none.
    editor = openEditor(region, id);
    key(QStringLiteral("Return"));
    result = finishedWith(id, QStringLiteral("clipboard"));
    EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), width);
    EXPECT_EQ(result.value(QStringLiteral("height")).toInt(), height);

    editor = openEditor(region, id);
    toggle(editor);
    key(QStringLiteral("Return"));
    result = finishedWith(id, QStringLiteral("clipboard"));
    EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), 200);
    EXPECT_EQ(result.value(QStringLiteral("height")).toInt(), 120);
}

TEST_F(RegionAnnotationScenario, AHandleDragAMoveAndACtrlClickChangeTheCopiedRegion)
{
    const QRect body = showPicture(QStringLiteral("picture"), {400, 300}, {60, 120}, QColor(0x20, 0x60, 0xc0));
    const QRect other = showPicture(QStringLiteral("other"), {150, 120}, {480, 500}, QColor(0xa0, 0x20, 0xc0));
    launch();
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    before = QImage(root("before.png"));
    const QRect region(body.x() + 10, body.y() + 10, 200, 150);

    // The bottom-right handle dragged 40 right and 30 down.
    QString id;
    openEditor(region, id);
    const QPoint corner = region.topLeft() + QPoint(region.width(), region.height());
    drag(corner, corner + QPoint(40, 30));
    key(QStringLiteral("Return"));
    QJsonObject result = finishedWith(id, QStringLiteral("clipboard"));
    EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), 240);
    EXPECT_EQ(result.value(QStringLiteral("height")).toInt(), 180);
    EXPECT_EQ(strayDifferences(copied("resized.png"), before.copy(region.adjusted(0, 0, 40, 30))), 0);

    // The bare picture dragged with the select tool moves the region.
    openEditor(region, id);
    drag(region.center(), region.center() + QPoint(60, 40));
    key(QStringLiteral("Return"));
    result = finishedWith(id, QStringLiteral("clipboard"));
    EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), 200);
    EXPECT_EQ(strayDifferences(copied("moved.png"), before.copy(region.translated(60, 40))), 0);

    // A Ctrl-click on the other window joins it: the copy spans both.
    openEditor(region, id);
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("mousemove"),
             QString::number(other.center().x() - 5), QString::number(other.center().y()), QStringLiteral("mousemove"),
             QString::number(other.center().x()), QString::number(other.center().y()), QStringLiteral("click"),
             QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-annotate-union")).isEmpty());
    key(QStringLiteral("Return"));
    result = finishedWith(id, QStringLiteral("clipboard"));
    const std::optional<QRect> otherFrame = windowGeometry({QStringLiteral("-id"), hex(fixtures.back()->window)});
    ASSERT_TRUE(otherFrame);
    const int w = result.value(QStringLiteral("width")).toInt(), h = result.value(QStringLiteral("height")).toInt();
    EXPECT_GE(w, otherFrame->right() + 1 - region.x());
    EXPECT_GE(h, otherFrame->bottom() + 1 - region.y());
    const QImage joined = copied("joined.png");
    ASSERT_EQ(joined.size(), QSize(w, h));
    // Both windows' own pixels: the first's ground at its place, the other's at its centre.
    EXPECT_EQ(joined.pixelColor(5 + cornerPixels, 5 + cornerPixels), QColor(0x20, 0x60, 0xc0));
    const QPoint otherInCopy = otherFrame->topLeft() + QPoint(10, 10) - region.topLeft();
    EXPECT_EQ(joined.pixelColor(otherInCopy), QColor(0xa0, 0x20, 0xc0));
}
