// Annotating a region in place as a person does it on two monitors with a
// compositor: a region dragged over another program's picture opens the
// editor on the frozen screen; an arrow drawn with the pointer and Return give
// the region's PNG on the clipboard (xclip), the toolbar and Ctrl+S save into
// the save folder, the toolbar pins, the size badge's box adds the drop shadow
// (seen through the cut corners), and the region is resized, moved and joined
// with a Ctrl-clicked window before the copy.
#include "RegionAnnotationScenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <gtest/gtest.h>

using namespace CaptureScenario;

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

TEST_F(RegionAnnotationScenario, TheToolbarAndCtrlSSaveAFileAndThePinMakesAStickerAtTheRegion)
{
    const QRect body = showPicture(QStringLiteral("picture"), {400, 300}, {100, 150}, QColor(0x20, 0x60, 0xc0));
    const QString folder = dir.filePath(QStringLiteral("Saved"));
    launch({QStringLiteral("--save-folder"), folder});
    const QRect region(body.x() + 40, body.y() + 30, 240, 160);

    QString id;
    QJsonObject editor = openEditor(region, id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("save"))).center());
    const QJsonObject saved = finishedWith(id, QStringLiteral("file"));
    const QImage file(saved.value(QStringLiteral("path")).toString());
    EXPECT_EQ(file.size(), QSize(240, 160));

    // Ctrl+S, which the save button's tooltip names, saves as the button does.
    openEditor(region, id);
    key(QStringLiteral("ctrl+s"));
    const QJsonObject keyed = finishedWith(id, QStringLiteral("file"));
    const QFileInfo keyedFile(keyed.value(QStringLiteral("path")).toString());
    EXPECT_EQ(keyedFile.absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(keyedFile.suffix(), QStringLiteral("png"));
    EXPECT_EQ(QImage(keyedFile.filePath()).size(), QSize(240, 160));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 2)
        << "the button's file and the key's, side by side";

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
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    before = QImage(root("before.png"));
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
    // At scale 1: 24 pixels left and right, 18 above and 30 below.
    EXPECT_EQ(width, 200 + 48);
    EXPECT_EQ(height, 120 + 48);
    const QImage shadowed = copied("shadowed.png");
    ASSERT_EQ(shadowed.size(), QSize(width, height));
    EXPECT_TRUE(shadowed.save(TestSupport::screenshotDir() + QStringLiteral("/region-annotate-shadow-copy.png")));
    // The region lies in the margins as it was on screen, its corners still cut,
    // the shadow showing through the cut below it and fading out at the edge.
    const QRect placed(24, 18, 200, 120);
    EXPECT_EQ(strayDifferences(shadowed.copy(placed), before.copy(region)), 0);
    EXPECT_EQ(shadowed.pixelColor(placed.topLeft() + QPoint(cornerPixels, cornerPixels)).alpha(), 255);
    for (const QPoint cut : {placed.bottomLeft(), placed.bottomRight()}) {
        const QColor shadow = shadowed.pixelColor(cut);
        EXPECT_GT(shadow.alpha(), 0) << cut.x() << "," << cut.y();
        EXPECT_LT(shadow.alpha(), 128) << cut.x() << "," << cut.y();
        EXPECT_EQ(shadow.rgb() & 0xffffff, 0u) << cut.x() << "," << cut.y();
    }
    EXPECT_EQ(shadowed.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shadowed.pixelColor(width - 1, height - 1).alpha(), 0);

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

TEST_F(RegionAnnotationScenario, CtrlRArmsARecordingOfTheRegionThatReturnStartsAndCtrlLHandsItToScrollCapture)
{
    const QRect body = showPicture(QStringLiteral("picture"), {400, 300}, {100, 150}, QColor(0x20, 0x60, 0xc0));
    launch();
    const QRect region(body.x() + 50, body.y() + 50, 300, 200);

    QString id;
    openEditor(region, id);
    key(QStringLiteral("ctrl+r"));
    // The armed bar replaces the toolbar under the region.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const QImage screen(root("armed.png"));
            const QColor below = screen.pixelColor(region.center().x(), region.bottom() + 1 + 10 + 20);
            return below.red() < 60 && below.green() < 60 && below.blue() < 60;
        },
        timeoutMs));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-record-armed")).isEmpty());
    key(QStringLiteral("Return"));
    // Return records the region: the recording controller counts down under the session's id.
    ASSERT_TRUE(harness->waitFor([&](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("recording") &&
               o.value(QStringLiteral("id")).toString() == id &&
               o.value(QStringLiteral("state")).toString() == QStringLiteral("countingDown");
    })) << "no recording";
    EXPECT_TRUE(log().contains(QStringLiteral("gifPin armed start: format=mp4 pin=false")));
    EXPECT_TRUE(harness->events(QStringLiteral("result"), id).isEmpty()) << "the session goes on as a recording";
    // Cancelled during its countdown it ends the session's id, leaving no movie.
    ASSERT_TRUE(callHarness(QStringLiteral("Cancel")).ok);
    QJsonObject result = finishedWith(id, QStringLiteral("cancelled"));
    EXPECT_EQ(result.value(QStringLiteral("mode")).toString(), QStringLiteral("region"));

    openEditor(region, id);
    key(QStringLiteral("ctrl+l"));
    result = finishedWith(id, QStringLiteral("region"));
    EXPECT_EQ(rectOf(result.value(QStringLiteral("rect"))), region);
    EXPECT_FALSE(result.contains(QStringLiteral("format")));
}

TEST_F(RegionAnnotationScenario, APickerSwitchedToAScreenshotOpensTheEditorAndReturnCopies)
{
    const QRect body = showPicture(QStringLiteral("picture"), {400, 300}, {100, 150}, QColor(0x20, 0x60, 0xc0));
    launch();
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    before = QImage(root("before.png"));
    // An odd size, not a multiple of 8.
    const QRect region(body.x() + 41, body.y() + 37, 257, 171);

    moveTo(region.center());
    const QString id = startShown(QStringLiteral("record"));
    drag(region.topLeft(), region.topLeft() + QPoint(region.width(), region.height()));
    const std::optional<QJsonObject> bar = harness->waitFor([&](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
               o.value(QStringLiteral("id")).toString() == id &&
               o.value(QStringLiteral("what")).toString() == QStringLiteral("armedBar");
    });
    ASSERT_TRUE(bar) << "no armed bar";
    const QRect button =
        rectOf(bar->value(QStringLiteral("controls")).toObject().value(QStringLiteral("switchToScreenshot")));
    ASSERT_FALSE(button.isEmpty());

    // The bar's screenshot button: the editor opens over the same region.
    const int from = harness->lineCount();
    click(button.center());
    const std::optional<QJsonObject> editor = harness->waitFor(
        [&](const QJsonObject& o) {
            return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                   o.value(QStringLiteral("id")).toString() == id &&
                   o.value(QStringLiteral("what")).toString() == QStringLiteral("editor");
        },
        from);
    ASSERT_TRUE(editor) << "no editor after the switch";
    EXPECT_EQ(rectOf(editor->value(QStringLiteral("rect"))), region);
    EXPECT_FALSE(rectOf(editor->value(QStringLiteral("toolbar"))).isEmpty());
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-picker-switched-to-screenshot")).isEmpty());

    // Return copies the region, with its corners cut as any screenshot's.
    key(QStringLiteral("Return"));
    const QJsonObject result = finishedWith(id, QStringLiteral("clipboard"));
    EXPECT_EQ(result.value(QStringLiteral("mode")).toString(), QStringLiteral("record"));
    EXPECT_EQ(result.value(QStringLiteral("width")).toInt(), region.width());
    EXPECT_EQ(result.value(QStringLiteral("height")).toInt(), region.height());
    const QImage copy = copied("switched.png");
    ASSERT_EQ(copy.size(), region.size());
    EXPECT_EQ(strayDifferences(copy, before.copy(region)), 0);
    EXPECT_EQ(copy.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(harness->events(QStringLiteral("recording"), id).isEmpty());
    EXPECT_FALSE(log().contains(QStringLiteral("gifPin armed start"))) << "nothing was recorded";
}

TEST_F(RegionAnnotationScenario, RecordGivesThePickedWindowUntilTheRegionIsNudged)
{
    const QRect body = showPicture(QStringLiteral("picture"), {300, 200}, {100, 150}, QColor(0x20, 0x60, 0xc0));
    launch();
    // The fixture's frame as the harness lists it.
    const QString list = start(QStringLiteral("windows"));
    const std::optional<QJsonObject> windows = harness->waitForEvent(QStringLiteral("windows"), list);
    ASSERT_TRUE(windows);
    QJsonObject entry;
    for (const QJsonValue& w : windows->value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("window")).toString() == hex(fixtures.back()->window))
            entry = w.toObject();
    ASSERT_FALSE(entry.isEmpty());
    const QRect frame = rectOf(entry.value(QStringLiteral("rect")));

    moveTo(body.center());
    const Call call =
        callHarness(QStringLiteral("Start"),
                    {QStringLiteral("record"), QStringLiteral("{'format': <'gif'>, 'pinAfterGIF': <true>}")});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    QString id = startedId(call);
    ASSERT_TRUE(harness->waitForEvent(QStringLiteral("shown"), id));
    click(body.center());
    key(QStringLiteral("Return"));
    QJsonObject result = finishedWith(id, QStringLiteral("region"));
    EXPECT_EQ(rectOf(result.value(QStringLiteral("rect"))), frame);
    EXPECT_EQ(result.value(QStringLiteral("window")).toString(), entry.value(QStringLiteral("frame")).toString());
    EXPECT_EQ(result.value(QStringLiteral("format")).toString(), QStringLiteral("gif"));
    EXPECT_TRUE(result.value(QStringLiteral("pinAfterGIF")).toBool());
    EXPECT_TRUE(log().contains(QStringLiteral("gifPin armed start: format=gif pin=true")));

    // The same pick with its bottom-right handle pulled in records the region, not the window.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return visibleHarnessWindows().isEmpty(); }, timeoutMs));
    id = startShown(QStringLiteral("record"));
    click(body.center());
    const QPoint corner = frame.topLeft() + QPoint(frame.width(), frame.height());
    drag(corner, corner + QPoint(-20, -20));
    key(QStringLiteral("Return"));
    result = finishedWith(id, QStringLiteral("region"));
    EXPECT_TRUE(result.value(QStringLiteral("window")).isNull());
    EXPECT_EQ(rectOf(result.value(QStringLiteral("rect"))), frame.adjusted(0, 0, -20, -20));
    EXPECT_EQ(result.value(QStringLiteral("format")).toString(), QStringLiteral("mp4"));
}

namespace {

// A picture of text lines (dark on pale) or a QR code, shown 1:1 by a fixture.
QString drawLines(const QString& path, const QStringList& lines, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xE6, 0xC8));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x1E, 0x1E, 0x1E));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(24, 62 + 70 * i), lines[i]);
    painter.end();
    image.save(path);
    return path;
}

}  // namespace

TEST_F(RegionAnnotationScenario, RecognitionMakesTheTextSelectableAndABadgeCopiesAQRCode)
{
    const QString text = drawLines(dir.filePath(QStringLiteral("hello.png")), {QStringLiteral("HELLO 42")}, {360, 100});
    fixtures.push_back(std::make_unique<Fixture>(
        QStringList{QStringLiteral("--geometry"), QStringLiteral("360x100+60+120"), QStringLiteral("image"), text}));
    const QString qr = dir.filePath(QStringLiteral("qr.png"));
    const QString payload = QStringLiteral("https://example.org/stikto");
    ASSERT_EQ(run(QStringLiteral("qrencode"), {QStringLiteral("-s"), QStringLiteral("8"), QStringLiteral("-m"),
                                               QStringLiteral("2"), QStringLiteral("-o"), qr, payload})
                  .exitCode,
              0);
    const QSize qrSize = QImage(qr).size();
    fixtures.push_back(
        std::make_unique<Fixture>(QStringList{QStringLiteral("--geometry"),
                                              QStringLiteral("%1x%2+100+400").arg(qrSize.width()).arg(qrSize.height()),
                                              QStringLiteral("image"), qr}));
    const std::optional<QRect> textBody = windowGeometry({QStringLiteral("-id"), hex(fixtures[0]->window)});
    const std::optional<QRect> qrBody = windowGeometry({QStringLiteral("-id"), hex(fixtures[1]->window)});
    ASSERT_TRUE(textBody && qrBody);
    launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]")});

    // The words can be selected where they stand, and copied.
    QString id;
    QJsonObject editor = openEditor(textBody->adjusted(4, 4, -4, -4), id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("recognition"))).center());
    const auto clipboardText = [] {
        return QString::fromUtf8(run(QStringLiteral("xclip"),
                                     {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
                                     .out)
            .trimmed();
    };
    // Each try starts elsewhere, so that two tries never make a double click.
    int tries = 0;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const int x = 32 + 8 * (tries++ % 2);
            drag(textBody->topLeft() + QPoint(x, 50), textBody->topLeft() + QPoint(345, 50));
            key(QStringLiteral("ctrl+c"));
            return clipboardText() == QStringLiteral("HELLO 42");
        },
        timeoutMs))
        << clipboardText().toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-recognition-text")).isEmpty());
    key(QStringLiteral("Escape"));
    finishedWith(id, QStringLiteral("cancelled"));

    // A badge on the code's top-right corner copies its content.
    const QRect region = qrBody->adjusted(2, 2, -2, -2);
    editor = openEditor(region, id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("recognition"))).center());
    // The code (inside its 2-module margin) ends 16 pixels in from the right and top.
    const QPoint badge(qrBody->right() - 16, qrBody->top() + 16);
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            click(badge);
            return clipboardText() == payload;
        },
        timeoutMs))
        << clipboardText().toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-recognition-qr")).isEmpty());
}

TEST_F(RegionAnnotationScenario, AQRCodeTheRegionsEdgeCrossesShowsItsBadgeOnlyInsideTheRegion)
{
    // 8-pixel modules with a 4-module margin: the code itself begins 32 pixels in.
    const QString qr = dir.filePath(QStringLiteral("cut.png"));
    const QString payload = QStringLiteral("https://example.org/cut");
    ASSERT_EQ(run(QStringLiteral("qrencode"), {QStringLiteral("-s"), QStringLiteral("8"), QStringLiteral("-m"),
                                               QStringLiteral("4"), QStringLiteral("-o"), qr, payload})
                  .exitCode,
              0);
    const QSize qrSize = QImage(qr).size();
    fixtures.push_back(
        std::make_unique<Fixture>(QStringList{QStringLiteral("--geometry"),
                                              QStringLiteral("%1x%2+300+150").arg(qrSize.width()).arg(qrSize.height()),
                                              QStringLiteral("image"), qr}));
    const std::optional<QRect> qrBody = windowGeometry({QStringLiteral("-id"), hex(fixtures[0]->window)});
    ASSERT_TRUE(qrBody);
    launch();

    // The region's right and top edges cross the picture 3 pixels off the
    // code, the white margin beyond them is left out; the region reaches far
    // to the left over the desktop.
    const QRect region(qrBody->left() - 150, qrBody->top() + 29, qrBody->width() + 150 - 29, qrBody->height() - 29);
    QString id;
    const QJsonObject editor = openEditor(region, id);
    const QRect toolbar = rectOf(editor.value(QStringLiteral("toolbar")));
    ASSERT_FALSE(toolbar.isEmpty());
    const QImage before(root("cut-before.png"));
    ASSERT_FALSE(before.isNull());
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("recognition"))).center());
    // The badge sits on the code's top-right corner, pulled inside the region.
    const QPoint badge(region.right() - 2 - 12, region.top() + 2 + 12);
    const auto clipboardText = [] {
        return QString::fromUtf8(run(QStringLiteral("xclip"),
                                     {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
                                     .out)
            .trimmed();
    };
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            click(badge);
            return clipboardText() == payload;
        },
        timeoutMs))
        << clipboardText().toStdString();
    moveTo(region.center());
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-recognition-cut-qr")).isEmpty());

    // Beyond the region's edges the dimmed screen and the toolbar's top stay as they were.
    const QImage after(root("cut-after.png"));
    ASSERT_EQ(after.size(), before.size());
    const QRect beside(region.right() + 1, qrBody->top(), qrBody->right() - region.right(), qrBody->height());
    const QRect above(region.left(), qrBody->top(), region.width(), region.top() - qrBody->top());
    const QRect barTop(toolbar.left(), toolbar.top(), toolbar.width(), 4);
    for (const QRect& outside : {beside, above, barTop}) {
        int changed = 0;
        for (int y = outside.top(); y <= outside.bottom(); ++y)
            for (int x = outside.left(); x <= outside.right(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(changed, 0) << outside.x() << "," << outside.y() << " " << outside.width() << "x" << outside.height();
    }
    key(QStringLiteral("Escape"));
    finishedWith(id, QStringLiteral("cancelled"));

    // A region too small to hold a badge around a code of 1-pixel modules:
    // what of the badge does not fit is cut off at the region's edges.
    const QString tiny = dir.filePath(QStringLiteral("tiny.png"));
    ASSERT_EQ(run(QStringLiteral("qrencode"),
                  {QStringLiteral("-s"), QStringLiteral("1"), QStringLiteral("-m"), QStringLiteral("1"),
                   QStringLiteral("-o"), tiny, QStringLiteral("stikto:1")})
                  .exitCode,
              0);
    const QSize tinySize = QImage(tiny).size();
    fixtures.push_back(std::make_unique<Fixture>(
        QStringList{QStringLiteral("--geometry"),
                    QStringLiteral("%1x%2+200+500").arg(tinySize.width()).arg(tinySize.height()),
                    QStringLiteral("image"), tiny}));
    const std::optional<QRect> tinyBody = windowGeometry({QStringLiteral("-id"), hex(fixtures.back()->window)});
    ASSERT_TRUE(tinyBody);
    const QJsonObject tinyEditor = openEditor(QRect(tinyBody->topLeft(), tinySize), id);
    // The region as it was taken (a drag snaps to the window's edges).
    const QRect small = rectOf(tinyEditor.value(QStringLiteral("rect")));
    ASSERT_LT(small.width(), 24 + 4) << "smaller than a badge and its margins";
    // The pointer rests away from the handles while both pictures are taken.
    const QPoint away = small.center() + QPoint(150, -120);
    moveTo(away);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage plain(root("tiny-before.png"));
    click(rectOf(tinyEditor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("recognition"))).center());
    moveTo(away);
    // The badge's grey outline shows inside the region once the code is read.
    QImage read;
    const auto badgeShows = [&] {
        read = QImage(root("tiny-after.png"));
        for (int y = small.top(); y <= small.bottom(); ++y)
            for (int x = small.left(); x <= small.right(); ++x) {
                const QColor c = read.pixelColor(x, y);
                if (c.red() > 120 && c.red() < 200 && std::abs(c.red() - c.blue()) < 12)
                    return true;
            }
        return false;
    };
    ASSERT_TRUE(TestSupport::waitUntil(badgeShows, timeoutMs)) << "no badge";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-recognition-tiny-qr")).isEmpty());
    int changed = 0;
    for (int y = small.top() - 8; y <= small.bottom() + 8; ++y)
        for (int x = small.left() - 8; x <= small.right() + 8; ++x)
            if (!small.contains(x, y))
                changed += plain.pixel(x, y) != read.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0) << "pixels around the region changed";
    key(QStringLiteral("Escape"));
    finishedWith(id, QStringLiteral("cancelled"));
}
