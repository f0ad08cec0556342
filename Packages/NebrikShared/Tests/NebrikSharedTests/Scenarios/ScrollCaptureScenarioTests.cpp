// Scroll captures as a person makes them on a desktop with two monitors and a
// compositor: a tall coded picture in the fixture's scroll area between a
// header and a footer, the harness started with gdbus, the wheel turned with
// xdotool (or by the capture itself), and the tall PNG compared pixel by
// pixel with the picture it came from.
#include "../../CaptureHarness/ScrollFixture.h"
#include "CaptureHarnessProcess.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int pictureWidth = 400;
constexpr int pictureRows = 6000;
constexpr int band = 40;
// An auto capture of 6000 rows takes about 25 steps; generous on a loaded machine.
constexpr int autoTimeoutMs = 180000;

uint32_t mix(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352d;
    v ^= v >> 15;
    v *= 0x846ca68b;
    v ^= v >> 16;
    return v;
}

// Every row different: its number in red and blue, and blocks of 16 pixels
// of noise that change from row to row.
QImage codedPicture()
{
    QImage image(pictureWidth, pictureRows, QImage::Format_RGB32);
    for (int y = 0; y < pictureRows; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pictureWidth; ++x) {
            const uint32_t noise = mix(uint32_t(y) * 131 + uint32_t(x / 16));
            row[x] = qRgb(x < 16 ? (y >> 8) * 9 : int(noise & 0xFF), int((noise >> 8) & 0xFF),
                          x < 16 ? y & 0xFF : int((noise >> 16) & 0xFF));
        }
    }
    return image;
}

// What a capture of the picture's first `rows` rows must be.
QImage expected(const QImage& picture, int rows)
{
    QImage image(pictureWidth, band + rows + band, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, pictureWidth, band, QColor::fromRgba(ScrollFixture::headerColor));
    painter.drawImage(QPoint(0, band), picture, QRect(0, 0, pictureWidth, rows));
    painter.fillRect(0, band + rows, pictureWidth, band, QColor::fromRgba(ScrollFixture::footerColor));
    return image;
}

class ScrollCaptureScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitors.ready);
        picturePath = dir.path() + QStringLiteral("/picture.png");
        picture = codedPicture();
        ASSERT_TRUE(picture.save(picturePath));
    }
    void launch(const QStringList& arguments = {})
    {
        harness = std::make_unique<Harness>(home);
        harness->start(arguments);
        ASSERT_TRUE(harness->waitForEvent(QStringLiteral("ready"))) << "no ready line";
    }
    // The fixture at (240, 40), leaving room for the preview on its left; the
    // region is its header, picture and footer.
    void openFixture()
    {
        // The accessibility bus is up before the program starts, as on a desktop that runs it.
        run(QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
             QStringLiteral("org.a11y.Bus"), QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"),
             QStringLiteral("--method"), QStringLiteral("org.a11y.Bus.GetAddress")});
        fixture = std::make_unique<Fixture>(QStringList{QStringLiteral("--geometry"), QStringLiteral("420x480+240+40"),
                                                        QStringLiteral("scroll"), picturePath,
                                                        QStringLiteral("--header"), QString::number(band),
                                                        QStringLiteral("--footer"), QString::number(band)});
        ASSERT_NE(fixture->window, 0u);
        ASSERT_TRUE(fixture->process().waitForPrefix(QStringLiteral("widget viewport")));
        // The window manager centres new windows: move it where the preview has room.
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(fixture->window),
                 QStringLiteral("240"), QStringLiteral("40")});
        std::optional<QRect> client;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                client = windowGeometry({QStringLiteral("-id"), QString::number(fixture->window)});
                return client && client->x() >= 240 && client->y() >= 40;
            },
            timeoutMs));
        viewport = QRect(client->x(), client->y() + band, pictureWidth, client->height() - 2 * band);
        region = QRect(viewport.x(), viewport.y() - band, pictureWidth, viewport.height() + 2 * band);
    }
    QString start(const QRect& rect, std::optional<uint32_t> window = std::nullopt)
    {
        QString options = QStringLiteral("{\"rect\": <[%1, %2, %3, %4]>")
                              .arg(rect.x())
                              .arg(rect.y())
                              .arg(rect.width())
                              .arg(rect.height());
        if (window)
            options += QStringLiteral(", \"window\": <uint32 %1>").arg(*window);
        const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("scroll"), options + u'}'});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    std::optional<QJsonObject> shown(const QString& id)
    {
        return harness->waitFor([&](const QJsonObject& o) {
            return o.value(QStringLiteral("id")).toString() == id &&
                   o.value(QStringLiteral("what")).toString() == QStringLiteral("scroll");
        });
    }
    // The capture's first frame is stitched: scrolling may begin.
    bool firstFrame(const QString& id)
    {
        return harness
            ->waitFor([&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == QStringLiteral("scrollFrame") &&
                       o.value(QStringLiteral("id")).toString() == id &&
                       o.value(QStringLiteral("kind")).toString() == QStringLiteral("first");
            })
            .has_value();
    }
    std::optional<QJsonObject> resultOf(const QString& id)
    {
        return harness->waitForEvent(QStringLiteral("result"), id);
    }
    void xdotool(const QStringList& args)
    {
        ASSERT_TRUE(CaptureScenario::xdotool(args)) << args.join(u' ').toStdString();
    }
    void moveTo(QPoint p) { xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }
    QPoint pointer()
    {
        const auto r = run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        const QString text = QString::fromUtf8(r.out);
        const QRegularExpression x(QStringLiteral("X=(-?\\d+)")), y(QStringLiteral("Y=(-?\\d+)"));
        return {x.match(text).captured(1).toInt(), y.match(text).captured(1).toInt()};
    }
    std::optional<QRect> chromeWindow(const char* name)
    {
        const auto r = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                       QStringLiteral("--name"), QString::fromLatin1(name)});
        const QStringList ids = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
        if (ids.isEmpty())
            return std::nullopt;
        return windowGeometry({QStringLiteral("-id"), ids.first()});
    }
    // The delivered file against the picture's first rows.
    void expectPicture(const QJsonObject& result, std::optional<int> rows = std::nullopt)
    {
        ASSERT_EQ(result.value(QStringLiteral("result")).toString(), QStringLiteral("file"));
        const QImage got(result.value(QStringLiteral("path")).toString());
        ASSERT_FALSE(got.isNull());
        ASSERT_EQ(got.width(), pictureWidth);
        const int gotRows = got.height() - 2 * band;
        if (rows) {
            EXPECT_EQ(gotRows, *rows);
        }
        ASSERT_GT(gotRows, 0);
        ASSERT_LE(gotRows, pictureRows);
        const QString want = dir.path() + QStringLiteral("/expected.png");
        ASSERT_TRUE(expected(picture, gotRows).save(want));
        EXPECT_EQ(differingPixels(result.value(QStringLiteral("path")).toString(), want), 0);
    }

    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    QString picturePath;
    QImage picture;
    std::unique_ptr<Harness> harness;
    std::unique_ptr<Fixture> fixture;
    QRect viewport;
    QRect region;
};

}  // namespace

TEST_F(ScrollCaptureScenario, ManualWheelThenReturnGivesThePictureWithOneHeaderAndFooter)
{
    openFixture();
    launch();
    const QString id = start(region);
    const std::optional<QJsonObject> started = shown(id);
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->value(QStringLiteral("auto")).toBool());
    ASSERT_TRUE(firstFrame(id));
    moveTo(region.center());
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("15"), QStringLiteral("--delay"),
             QStringLiteral("120"), QStringLiteral("5")});
    // Once the picture and the preview have come to rest, everything is stitched.
    ASSERT_TRUE(waitForStillScreen(dir.path()));

    // The border, the controls and the preview show, none over the region.
    const std::optional<QRect> controls = chromeWindow("scroll capture controls");
    const std::optional<QRect> preview = chromeWindow("scroll capture preview");
    const std::optional<QRect> border = chromeWindow("scroll capture border");
    ASSERT_TRUE(controls && preview && border);
    EXPECT_FALSE(controls->intersects(region));
    EXPECT_FALSE(preview->intersects(region));
    EXPECT_EQ(*border, region.adjusted(-3, -3, 3, 3));
    TestSupport::takeScreenshot(QStringLiteral("scroll-capture-manual"));

    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    // 15 wheel clicks of 60 pixels under a 400-row view.
    expectPicture(*result, viewport.height() + 15 * 60);
    EXPECT_FALSE(chromeWindow("scroll capture controls")) << "the chrome is gone";
}

TEST_F(ScrollCaptureScenario, TheCancelButtonAndEscapeCancel)
{
    openFixture();
    launch();
    const QString first = start(region);
    ASSERT_TRUE(shown(first));
    std::optional<QRect> controls;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (controls = chromeWindow("scroll capture controls")).has_value(); },
                                       timeoutMs));
    // Cancel is the button left of the last (finish): 34-point buttons, 10 apart, 10 from the edge.
    const QPoint cancel(controls->right() - 10 - 34 - 10 - 17, controls->center().y());
    xdotool({QStringLiteral("mousemove"), QString::number(cancel.x()), QString::number(cancel.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    std::optional<QJsonObject> result = resultOf(first);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));

    const QString second = start(region);
    ASSERT_TRUE(shown(second));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    result = resultOf(second);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
}

TEST_F(ScrollCaptureScenario, ASecondStartIsRefusedAndAnAreaOnNoDisplayAnswersAtOnce)
{
    launch();
    const QString nowhere = start(QRect(5000, 5000, 200, 200));
    std::optional<QJsonObject> result = resultOf(nowhere);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("error"));

    const QString first = start(QRect(100, 100, 300, 300));
    ASSERT_TRUE(shown(first));
    // A second start while it runs is refused, never left without an answer.
    const Call second = callHarness(QStringLiteral("Start"),
                                    {QStringLiteral("scroll"), QStringLiteral("{'rect': <[200, 200, 300, 300]>}")});
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.err.contains(QStringLiteral("a scroll capture runs already"))) << second.err.toStdString();
    callHarness(QStringLiteral("Stop"));
    result = resultOf(first);
    ASSERT_TRUE(result);
    EXPECT_EQ(harness->events(QStringLiteral("result"), first).size(), 1);
}

TEST_F(ScrollCaptureScenario, AutoScrollEndsAtTheBottomWithTheWholePictureAndLeavesThePointer)
{
    openFixture();
    launch({QStringLiteral("--default"), QStringLiteral("scrollCaptureAutoScroll=true")});
    moveTo({1000, 700});
    const QString id = start(region);
    const std::optional<QJsonObject> started = shown(id);
    ASSERT_TRUE(started);
    EXPECT_TRUE(started->value(QStringLiteral("auto")).toBool());
    // Part way down, the controls show the scroll bar's percentage.
    ASSERT_TRUE(fixture->process().waitForLine([](const QString& line) {
        return line.startsWith(QStringLiteral("scrolled ")) && line.section(u' ', 1).toInt() >= 1500;
    }));
    TestSupport::takeScreenshot(QStringLiteral("scroll-capture-auto-progress"));
    const std::optional<QJsonObject> result = harness->waitFor([&](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("result") &&
               o.value(QStringLiteral("id")).toString() == id;
    });
    ASSERT_TRUE(result);
    expectPicture(*result, pictureRows);
    EXPECT_EQ(pointer(), QPoint(1000, 700));
}

TEST_F(ScrollCaptureScenario, AutoScrollCrossesABlankStretchAndEndsOnlyAtTheEndOfTheScrollBar)
{
    // 900 white rows, taller than the view, two thirds of the way down.
    QPainter(&picture).fillRect(0, 3600, pictureWidth, 900, Qt::white);
    ASSERT_TRUE(picture.save(picturePath));
    openFixture();
    launch({QStringLiteral("--default"), QStringLiteral("scrollCaptureAutoScroll=true")});
    moveTo({1000, 700});
    const QString id = start(region);
    ASSERT_TRUE(shown(id));
    const std::optional<QJsonObject> result = harness->waitForResult(id, autoTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    const QImage got(result->value(QStringLiteral("path")).toString());
    // Everything after the blank is there: the capture went on to the bar's end.
    ASSERT_EQ(got.height(), band + pictureRows + band);
    const QString want = dir.path() + QStringLiteral("/expected.png");
    ASSERT_TRUE(expected(picture, pictureRows).save(want));
    const long differing = differingPixels(result->value(QStringLiteral("path")).toString(), want);
    EXPECT_TRUE(differing == 0 || result->value(QStringLiteral("mayBeMissing")).toBool()) << differing;
}

TEST_F(ScrollCaptureScenario, AForcedPointerMoveComesBackAfterTheEnd)
{
    openFixture();
    launch({QStringLiteral("--default"), QStringLiteral("scrollCaptureAutoScroll=true"), QStringLiteral("--default"),
            QStringLiteral("scrollCaptureForcePointerWarp=true")});
    moveTo({1000, 700});
    const QString id = start(region);
    ASSERT_TRUE(shown(id));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return region.contains(pointer()); }, timeoutMs))
        << "the capture moves the pointer into the area";
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    expectPicture(*result, pictureRows);
    EXPECT_EQ(pointer(), QPoint(1000, 700));
}

TEST_F(ScrollCaptureScenario, TheStoreBuildOffersNoAutomaticScrolling)
{
    openFixture();
    launch({QStringLiteral("--channel"), QStringLiteral("appStore"), QStringLiteral("--default"),
            QStringLiteral("scrollCaptureAutoScroll=true")});
    const QString id = start(region);
    const std::optional<QJsonObject> started = shown(id);
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->value(QStringLiteral("auto")).toBool());
    EXPECT_FALSE(started->value(QStringLiteral("autoAvailable")).toBool());
    std::optional<QRect> controls;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (controls = chromeWindow("scroll capture controls")).has_value(); },
                                       timeoutMs));
    TestSupport::takeScreenshot(QStringLiteral("scroll-capture-store-build"));
    callHarness(QStringLiteral("Cancel"));
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
}

TEST_F(ScrollCaptureScenario, APickedWindowIsReadFromItsOwnPictureWithoutWhatCoversIt)
{
    openFixture();
    launch();
    // The fixture's frame, as the harness lists it.
    const Call list = callHarness(QStringLiteral("Start"), {QStringLiteral("windows"), QStringLiteral("{}")});
    const std::optional<QJsonObject> windows = harness->waitForEvent(QStringLiteral("windows"), startedId(list));
    ASSERT_TRUE(windows);
    std::optional<uint32_t> frame;
    const QString client = QStringLiteral("0x") + QString::number(fixture->window, 16);
    for (const QJsonValue& w : windows->value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("window")).toString() == client)
            frame = w.toObject().value(QStringLiteral("frame")).toString().mid(2).toUInt(nullptr, 16);
    ASSERT_TRUE(frame);
    // Another window over the middle of the region.
    Fixture cover({QStringLiteral("clicks")});
    ASSERT_NE(cover.window, 0u);
    xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(cover.window),
             QString::number(region.x() + 40), QString::number(region.y() + 120)});
    ASSERT_TRUE(waitForStillScreen(dir.path()));

    const QString id = start(region, *frame);
    ASSERT_TRUE(shown(id));
    ASSERT_TRUE(firstFrame(id));
    callHarness(QStringLiteral("Stop"));
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    expectPicture(*result, viewport.height());
}

TEST_F(ScrollCaptureScenario, ARegionDraggedInASessionIsCapturedWithoutTheSessionsOverlay)
{
    openFixture();
    // The region is dragged to the pixel: no snapping onto the fixture's
    // controls a few pixels away.
    launch({QStringLiteral("--default"), QStringLiteral("screenshotElementSnap=false")});
    moveTo({region.x() - 100, region.y()});
    const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("scroll"), QStringLiteral("{}")});
    const QString id = startedId(call);
    ASSERT_TRUE(harness->waitForEvent(QStringLiteral("shown"), id)) << "the session's overlay";
    const QPoint from = region.topLeft();
    const QPoint to = region.bottomRight() + QPoint(1, 1);
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
             QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2),
             QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
             QStringLiteral("1")});
    const std::optional<QJsonObject> started = shown(id);
    ASSERT_TRUE(started);
    ASSERT_TRUE(firstFrame(id));
    moveTo(region.center());
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("5"), QStringLiteral("--delay"),
             QStringLiteral("120"), QStringLiteral("5")});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    expectPicture(*result, viewport.height() + 5 * 60);

    // Copied as well as saved, and the toast says so.
    const std::optional<QJsonObject> copied = harness->waitFor([&](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("result") &&
               o.value(QStringLiteral("id")).toString() == id &&
               o.value(QStringLiteral("result")).toString() == QStringLiteral("clipboard");
    });
    ASSERT_TRUE(copied);
    const QString clip = dir.filePath(QStringLiteral("clip.png"));
    const auto r =
        run(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("xclip -o -selection clipboard -t image/png > '%1'").arg(clip)});
    ASSERT_TRUE(r.finished && r.exitCode == 0);
    EXPECT_EQ(QImage(clip).size(), QImage(result->value(QStringLiteral("path")).toString()).size());
    const std::optional<QJsonObject> toast = harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("toast") &&
               o.value(QStringLiteral("text")).toString() == QStringLiteral("Scrolling capture copied and saved");
    });
    EXPECT_TRUE(toast);
}
