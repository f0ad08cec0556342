// Region sessions as a person meets them on a desktop with two monitors and a
// compositor: the capture harness started over D-Bus with gdbus, the frozen
// and dimmed screen checked with ImageMagick's grabs, regions dragged and
// windows clicked with xdotool, the clipboard read with xclip.
#include "RegionSessionScenario.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

TEST_F(RegionSessionScenario, ADraggedRegionIsReadAsTextAndCopied)
{
    const std::optional<QRect> body = showWords(QStringLiteral("HELLO 42"));
    ASSERT_FALSE(body->isEmpty());
    // Fresh settings would also read Chinese, three times slower.
    launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]")});
    moveTo(body->center());

    const QString id = startShown(QStringLiteral("text"));
    drag(body->topLeft() + QPoint(6, 6), body->bottomRight() - QPoint(6, 6));
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("text"));
    EXPECT_EQ(result->value(QStringLiteral("text")).toString(), QStringLiteral("HELLO 42"));
    const auto clip =
        run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    EXPECT_EQ(QString::fromUtf8(clip.out).trimmed(), QStringLiteral("HELLO 42"));
}

TEST_F(RegionSessionScenario, BothMonitorsOpenFrozenAndADragOnTheSecondGivesItsCrop)
{
    Fixture fixture({QStringLiteral("--geometry"), QStringLiteral("400x300+760+120"), QStringLiteral("clicks")});
    ASSERT_NE(fixture.window, 0u);
    launch();
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QString before = root("before.png");
    moveTo({300, 400});

    const QString id = startShown(QStringLiteral("translate"));
    // Frozen and dimmed on both monitors: every pixel darker than before, by the same share.
    const QImage shown(root("during.png"));
    const QImage original(before);
    for (const QPoint p : {QPoint(100, 100), QPoint(900, 200), QPoint(1200, 700)}) {
        const QColor was = original.pixelColor(p), now = shown.pixelColor(p);
        EXPECT_NEAR(now.red(), was.red() * 0.55, 3) << p.x();
        EXPECT_NEAR(now.green(), was.green() * 0.55, 3) << p.x();
    }
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-frozen")).isEmpty());

    const QRect dragged(700, 100, 300, 250);
    drag(dragged.topLeft(), dragged.topLeft() + QPoint(dragged.width(), dragged.height()));
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("image"));
    EXPECT_EQ(rectOf(result->value(QStringLiteral("rect"))), dragged);
    EXPECT_EQ(differingPixels(result->value(QStringLiteral("path")).toString(), crop(before, dragged)), 0);
}

TEST_F(RegionSessionScenario, ScrollCapturesADragAWindowOrTheWholeMonitor)
{
    Fixture clicks({QStringLiteral("--geometry"), QStringLiteral("300x200+100+150"), QStringLiteral("clicks")});
    ASSERT_NE(clicks.window, 0u);
    launch();
    // Where the window manager framed the fixture, as the harness lists it.
    const QString list = start(QStringLiteral("windows"));
    const std::optional<QJsonObject> windows = harness->waitForEvent(QStringLiteral("windows"), list);
    ASSERT_TRUE(windows);
    QJsonObject entry;
    for (const QJsonValue& w : windows->value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("window")).toString() == hex(clicks.window))
            entry = w.toObject();
    ASSERT_FALSE(entry.isEmpty());

    moveTo({500, 600});
    const QString dragId = startShown(QStringLiteral("scroll"));
    drag({450, 500}, {600, 700});
    std::optional<QJsonObject> result = capturing(dragId);
    ASSERT_TRUE(result);
    EXPECT_EQ(rectOf(result->value(QStringLiteral("rect"))), QRect(450, 500, 150, 200));
    EXPECT_TRUE(result->value(QStringLiteral("window")).isNull());
    EXPECT_EQ(stillMapped(), "");

    const QRect frame = rectOf(entry.value(QStringLiteral("rect")));
    moveTo(frame.center());
    const QString windowId = startShown(QStringLiteral("scroll"));
    click(frame.center());
    result = capturing(windowId);
    ASSERT_TRUE(result);
    EXPECT_EQ(rectOf(result->value(QStringLiteral("rect"))), frame);
    EXPECT_EQ(result->value(QStringLiteral("window")).toString(), entry.value(QStringLiteral("frame")).toString());
    EXPECT_EQ(stillMapped(), "");

    moveTo({1000, 600});
    const QString bare = startShown(QStringLiteral("scroll"));
    click({1000, 600});
    result = capturing(bare);
    ASSERT_TRUE(result);
    EXPECT_EQ(rectOf(result->value(QStringLiteral("rect"))), QRect(640, 0, 640, 800));
    EXPECT_TRUE(result->value(QStringLiteral("window")).isNull());
    EXPECT_EQ(stillMapped(), "");
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-scroll-ended")).isEmpty());

    // Qt closes every window as the program quits: an overlay still shown
    // would keep it from ending.
    EXPECT_TRUE(callHarness(QStringLiteral("Quit")).ok);
    ASSERT_TRUE(harness->process().waitForExit());
    EXPECT_EQ(harness->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(harness->process().exitCode(), 0);
}

TEST_F(RegionSessionScenario, HoverLightsTheFrontWindowAndAClickDeliversItsOwnBody)
{
    Fixture back({QStringLiteral("--geometry"), QStringLiteral("360x260+80+120"), QStringLiteral("clicks")});
    ASSERT_NE(back.window, 0u);
    Fixture front({QStringLiteral("--geometry"), QStringLiteral("300x220+260+260"), QStringLiteral("argb")});
    ASSERT_NE(front.window, 0u);
    const std::optional<QRect> argb = windowGeometry({QStringLiteral("-id"), hex(front.window)});
    ASSERT_TRUE(argb);
    launch();
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QString before = root("before.png");
    // In both windows: the front one lights up.
    const QPoint overlap(argb->x() + 40, argb->y() + 40);
    moveTo(overlap);
    const QString id = startShown(QStringLiteral("translate"));
    // The highlight follows the body once the window's picture is trimmed:
    // the body lightly tinted, its transparent margin dimmed like the rest.
    const QRect body = argb->adjusted(20, 20, -20, -20);
    const QImage original(before);
    const auto shaded = [](QColor now, QColor was, double share) {
        return std::abs(now.red() - was.red() * share) <= 3 && std::abs(now.green() - was.green() * share) <= 3 &&
               std::abs(now.blue() - was.blue() * share) <= 3;
    };
    const QPoint inMargin(body.left() - 8, body.center().y());
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const QImage screen(root("hover.png"));
            return shaded(screen.pixelColor(body.center()), original.pixelColor(body.center()), 0.82) &&
                   shaded(screen.pixelColor(inMargin), original.pixelColor(inMargin), 0.55);
        },
        timeoutMs));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-hover")).isEmpty());

    click(body.center());
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("image"));
    EXPECT_EQ(rectOf(result->value(QStringLiteral("rect"))), body);
    const QImage delivered(result->value(QStringLiteral("path")).toString());
    EXPECT_EQ(delivered.size(), body.size());
    EXPECT_EQ(delivered.pixelColor(5, 5), QColor(30, 140, 90));
    EXPECT_EQ(delivered.pixelColor(body.width() - 5, body.height() - 5), QColor(30, 140, 90));
}

TEST_F(RegionSessionScenario, ARightClickCancelsAndLeavesNothingMapped)
{
    launch();
    moveTo({300, 300});
    const QString first = startShown(QStringLiteral("text"));
    EXPECT_FALSE(visibleHarnessWindows().isEmpty());
    click({300, 300}, 3);
    const std::optional<QJsonObject> cancelled = resultOf(first);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return visibleHarnessWindows().isEmpty(); }, timeoutMs));

    // A second session works.
    const QString second = startPicking();
    click({300, 300});
    const std::optional<QJsonObject> region = resultOf(second);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->value(QStringLiteral("result")).toString(), QStringLiteral("region"));
    EXPECT_EQ(rectOf(region->value(QStringLiteral("rect"))), QRect(0, 0, 640, 800));
}

TEST_F(RegionSessionScenario, AnOpenMenuIsFrozenAndItsClosingFreesTheGrab)
{
    launch();
    Fixture menu({QStringLiteral("--geometry"), QStringLiteral("300x200+700+100"), QStringLiteral("menu"),
                  QStringLiteral("--after"), QStringLiteral("0"), QStringLiteral("--for"), QStringLiteral("1.5")});
    ASSERT_NE(menu.window, 0u);
    const std::optional<QString> open = menu.process().waitForPrefix(QStringLiteral("menu open 0x"));
    ASSERT_TRUE(open);
    const std::optional<QRect> menuRect = windowGeometry({QStringLiteral("-id"), open->section(u' ', 2)});
    ASSERT_TRUE(menuRect);
    moveTo({300, 300});

    const QString id = startPicking();
    ASSERT_TRUE(menu.process().waitForPrefix(QStringLiteral("menu closed")));
    EXPECT_TRUE(log().contains(QStringLiteral("menu open → synchronous freeze path")));
    // The menu is gone from the desktop but not from the frozen screen: its
    // items still show, dimmed.
    const QImage frozen(root("frozen.png"));
    QSet<QRgb> colours;
    for (int y = menuRect->top(); y <= menuRect->bottom(); y += 2)
        for (int x = menuRect->left(); x <= menuRect->right(); x += 2)
            colours.insert(frozen.pixel(x, y));
    EXPECT_GT(colours.size(), 4);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-menu")).isEmpty());

    drag({100, 100}, {260, 220});
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("region"));
    EXPECT_EQ(rectOf(result->value(QStringLiteral("rect"))), QRect(100, 100, 160, 120));
}

TEST_F(RegionSessionScenario, AKeyboardHeldElsewhereCancelsAfterTwoSecondsWithAToast)
{
    launch();
    Fixture holder({QStringLiteral("--geometry"), QStringLiteral("200x150+900+500"), QStringLiteral("grab"),
                    QStringLiteral("--for"), QStringLiteral("30")});
    ASSERT_NE(holder.window, 0u);
    ASSERT_TRUE(holder.process().waitForPrefix(QStringLiteral("grab taken")));
    moveTo({300, 300});
    // The two seconds run from the session's start, which a loaded machine may
    // show late: they are measured from the call that starts it.
    QElapsedTimer sinceStart;
    sinceStart.start();
    const QString id = startShown(QStringLiteral("text"));
    const std::optional<QJsonObject> shown = harness->waitForEvent(QStringLiteral("shown"), id);
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result && shown);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    EXPECT_GE(sinceStart.elapsed(), 1900);
    const QList<QJsonObject> toasts = harness->events(QStringLiteral("toast"));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_FALSE(toasts[0].value(QStringLiteral("text")).toString().isEmpty());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return visibleHarnessWindows().size() <= 1; }, timeoutMs));  // the toast
}

TEST_F(RegionSessionScenario, FullScreenCopiesThePointersMonitorWithoutDimmingEvenDuringASession)
{
    Fixture fixture({QStringLiteral("--geometry"), QStringLiteral("400x300+760+120"), QStringLiteral("clicks")});
    ASSERT_NE(fixture.window, 0u);
    // The first copy's capture card would stand in the second one's picture.
    launch({QStringLiteral("--default"), QStringLiteral("captureCardEnabled=false")});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QString before = root("before.png");
    const QRect second(640, 0, 640, 800);
    const auto copied = [&](const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        const auto r =
            run(QStringLiteral("bash"),
                {QStringLiteral("-c"), QStringLiteral("xclip -o -selection clipboard -t image/png > '%1'").arg(path)});
        EXPECT_TRUE(r.finished && r.exitCode == 0);
        return path;
    };
    moveTo({900, 500});
    const QString plain = start(QStringLiteral("fullscreen"));
    std::optional<QJsonObject> result = resultOf(plain);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("clipboard"));
    EXPECT_EQ(result->value(QStringLiteral("width")).toInt(), 640);
    EXPECT_EQ(result->value(QStringLiteral("height")).toInt(), 800);
    EXPECT_EQ(differingPixels(copied("plain.png"), crop(before, second)), 0);

    // During a session: the session's frozen picture, not its dimmed overlay.
    const QString session = startShown(QStringLiteral("text"));
    const QString during = start(QStringLiteral("fullscreen"));
    result = resultOf(during);
    ASSERT_TRUE(result);
    EXPECT_EQ(differingPixels(copied("during.png"), crop(before, second)), 0);
    click({900, 500}, 3);
    ASSERT_TRUE(resultOf(session));
}

TEST_F(RegionSessionScenario, WithoutScreenAccessTheAlertShowsAndEscapeCancels)
{
    launch({}, {QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("WAYLAND_DISPLAY=wayland-0")});
    const QString id = start(QStringLiteral("text"));
    QStringList alert;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            alert = visibleHarnessWindows();
            return !alert.isEmpty();
        },
        timeoutMs));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-permission-alert")).isEmpty());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), alert.first()});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    EXPECT_TRUE(harness->events(QStringLiteral("shown"), id).isEmpty());
}
