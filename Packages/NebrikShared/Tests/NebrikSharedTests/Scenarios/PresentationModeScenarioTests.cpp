// Presentation mode as the presenter sees it, on two monitors with picom: an
// overlay over the pointer's monitor that draws, lets clicks through after
// Escape while keeping the ink, answers its keys and the held or tapped draw
// key (Super),
// saves snapshots, adds the second monitor from its menu, and leaves nothing
// behind when it stops.
#include "PresentationScenario.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace PresentationScenario;

namespace {

const QString surfaceName = QStringLiteral("presentation surface");

}  // namespace

TEST(PresentationModeScenario, ItDrawsOverThePointersMonitorAndLetsClicksThroughAfterEscape)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    // The clicks fixture alone on the desktop: the pattern would lie over it.
    desktop.pattern.reset();
    Fixture clicks{{QStringLiteral("--geometry"), QStringLiteral("400x300+100+200"), QStringLiteral("clicks")}};
    ASSERT_TRUE(clicks.window);
    ASSERT_TRUE(moveTo({300, 100}));
    // What the harness shows of its own before presenting.
    const qint64 harness = desktop.harness.process().pid();
    const QList<quint32> ownBefore = mappedTopLevelsOf(harness);
    Presenting presenting(desktop);
    ASSERT_TRUE(presenting.shown);
    EXPECT_EQ(presenting.shown->value(QStringLiteral("rect")).toArray(), QJsonArray({0, 0, 640, 800}));
    const std::optional<QJsonObject> line =
        presentationLine(desktop.harness, [](const QJsonObject& o) { return modeIs(o, "annotate"); });
    ASSERT_TRUE(line);
    EXPECT_EQ(line->value(QStringLiteral("overlayWindows")).toArray().size(), 1);
    EXPECT_EQ(windowGeometry({QStringLiteral("-name"), surfaceName}), QRect(0, 0, 640, 800));
    // The toolbar and the frame show with it.
    EXPECT_TRUE(TestSupport::waitUntil([] { return isMapped(QStringLiteral("presentation toolbar")); }, timeoutMs));
    EXPECT_TRUE(TestSupport::waitUntil([] { return isMapped(QStringLiteral("presentation frame")); }, timeoutMs));
    // On top as the server stacks windows: above the fixture, with nothing
    // over it but the harness's own chrome.
    const quint32 surface = windowNamed(surfaceName);
    ASSERT_NE(surface, 0u);
    const QList<TopLevel> stack = rootChildren();
    const int surfaceAt = stackingIndex(stack, surface);
    ASSERT_GE(surfaceAt, 0);
    EXPECT_GT(surfaceAt, stackingIndex(stack, clicks.window));
    // The harness's windows are seen, so what is left after the stop is too.
    EXPECT_TRUE(mappedTopLevelsOf(harness).contains(stack[surfaceAt].id));
    const QSet<quint32> harnessWindows = windowsOf(harness);
    for (int i = surfaceAt + 1; i < stack.size(); ++i)
        if (isViewable(stack[i].id)) {
            EXPECT_TRUE(stack[i].holdsAnyOf(harnessWindows)) << "a window of another program above the surface";
        }

    // A drag draws red ink over the fixture: the surface lies above it.
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const QImage before(grabRoot(desktop.dir.path(), QStringLiteral("before.png")));
    ASSERT_TRUE(drag({150, 400}, {450, 420}));
    const QPoint onInk(300, 410);
    const QImage drawn = waitForScreen(desktop.dir.path(),
                                       [&](const QImage& s) { return near(s.pixel(onInk), QColor(255, 59, 48), 60); });
    drawn.save(desktop.dir.path() + QStringLiteral("/drawn.png"));
    EXPECT_TRUE(near(drawn.pixel(onInk), QColor(255, 59, 48), 60)) << describe(drawn.pixel(onInk));
    EXPECT_TRUE(near(drawn.pixel(600, 700), QColor(before.pixel(600, 700)), 10));

    // Escape: clicks pass, the frame goes, the ink stays.
    const int from = desktop.harness.lineCount();
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "passthrough"); }, from));
    EXPECT_TRUE(TestSupport::waitUntil([] { return !isMapped(QStringLiteral("presentation frame")); }, timeoutMs));
    const QPoint through(250, 300);
    ASSERT_TRUE(moveTo(through));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(clicks.process().waitForLine(
        [&](const QString& text) { return text == QStringLiteral("click %1 %2").arg(through.x()).arg(through.y()); }));
    const QImage after = waitForScreen(desktop.dir.path(),
                                       [&](const QImage& s) { return near(s.pixel(onInk), QColor(255, 59, 48), 60); });
    after.save(desktop.dir.path() + QStringLiteral("/passthrough.png"));
    EXPECT_TRUE(near(after.pixel(onInk), QColor(255, 59, 48), 60));

    // Stopped: no window of the harness stays mapped but what it showed before.
    ASSERT_TRUE(callHarness(QStringLiteral("Stop")).ok);
    ASSERT_TRUE(desktop.harness.waitForResult(presenting.id, timeoutMs));
    QList<quint32> ownAfter;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            ownAfter = mappedTopLevelsOf(harness);
            return ownAfter == ownBefore;
        },
        timeoutMs))
        << ownAfter.size() << " mapped against " << ownBefore.size() << " before presenting";
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}

TEST(PresentationModeScenario, KeysSwitchTheBoardUndoAndSaveSnapshots)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    ASSERT_TRUE(moveTo({300, 100}));
    // The desktop before anything of the presentation shows.
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const QImage before(grabRoot(desktop.dir.path(), QStringLiteral("before.png")));
    Presenting presenting(desktop);
    ASSERT_TRUE(presenting.shown);
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    ASSERT_TRUE(drag({150, 400}, {450, 420}));
    ASSERT_TRUE(drag({150, 600}, {450, 620}));
    const QPoint first(300, 410), second(300, 610), empty(500, 700);
    const QColor red(255, 59, 48);
    ASSERT_TRUE(near(waitForScreen(desktop.dir.path(), [&](const QImage& s) { return near(s.pixel(second), red, 60); })
                         .pixel(second),
                     red, 60));

    // Ctrl+Z takes the last stroke away.
    ASSERT_TRUE(moveTo({300, 300}));
    ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
    const QImage undone = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return near(s.pixel(second), QColor(before.pixel(second)), 10);
    });
    EXPECT_TRUE(near(undone.pixel(first), red, 60));
    EXPECT_TRUE(near(undone.pixel(second), QColor(before.pixel(second)), 10)) << describe(undone.pixel(second));

    // Ctrl+S: the monitor with the desktop and the ink, without the toolbar.
    const int from = desktop.harness.lineCount();
    ASSERT_TRUE(key(QStringLiteral("ctrl+s")));
    const std::optional<QJsonObject> file =
        desktop.harness.waitFor([](const QJsonObject& o) { return o.value(QStringLiteral("snapshot")).toBool(); },
                                from);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    const QImage withBackground(file->value(QStringLiteral("path")).toString());
    ASSERT_EQ(withBackground.size(), QSize(640, 800));
    EXPECT_TRUE(near(withBackground.pixel(first), red, 60)) << describe(withBackground.pixel(first));
    EXPECT_TRUE(near(withBackground.pixel(empty), QColor(before.pixel(empty)), 10));
    // Where the toolbar lies on screen, the snapshot shows the desktop.
    EXPECT_TRUE(near(withBackground.pixel(300, 34), QColor(before.pixel(300, 34)), 10))
        << describe(withBackground.pixel(300, 34));
    // The capture coordinator delivers it too, copied, and the mode goes on.
    const std::optional<QJsonObject> delivered =
        desktop.harness.waitForEvent(QStringLiteral("delivered"), presenting.id, from);
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(delivered->value(QStringLiteral("copied")).toBool());
    QImage copied;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const auto r = TestSupport::run(QStringLiteral("xclip"),
                                            {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                             QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")});
            return copied.loadFromData(r.out, "PNG");
        },
        timeoutMs));
    EXPECT_EQ(copied.size(), QSize(640, 800));
    EXPECT_TRUE(near(copied.pixel(first), red, 60)) << describe(copied.pixel(first));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("presentation-snapshot-delivered")).isEmpty());

    // Ctrl+Shift+S: transparent but for the stroke.
    const int next = desktop.harness.lineCount();
    ASSERT_TRUE(key(QStringLiteral("ctrl+shift+s")));
    const std::optional<QJsonObject> ink =
        desktop.harness.waitFor([](const QJsonObject& o) { return o.value(QStringLiteral("snapshot")).toBool(); },
                                next);
    ASSERT_TRUE(ink);
    const QImage inkOnly(ink->value(QStringLiteral("path")).toString());
    ASSERT_EQ(inkOnly.size(), QSize(640, 800));
    EXPECT_GT(qAlpha(inkOnly.pixel(first)), 200);
    EXPECT_EQ(qAlpha(inkOnly.pixel(empty)), 0);
    EXPECT_EQ(qAlpha(inkOnly.pixel(second)), 0);

    // "b": the whiteboard hides the desktop; "z": the lens comes.
    ASSERT_TRUE(key(QStringLiteral("b")));
    const QImage board = waitForScreen(desktop.dir.path(),
                                       [&](const QImage& s) { return near(s.pixel(empty), QColor(247, 247, 247), 6); });
    board.save(desktop.dir.path() + QStringLiteral("/whiteboard.png"));
    EXPECT_TRUE(near(board.pixel(empty), QColor(247, 247, 247), 6)) << describe(board.pixel(empty));
    EXPECT_TRUE(near(board.pixel(first), red, 60));
    ASSERT_TRUE(key(QStringLiteral("z")));
    EXPECT_TRUE(TestSupport::waitUntil([] { return isMapped(QStringLiteral("magnifier")); }, timeoutMs));
    ASSERT_TRUE(key(QStringLiteral("z")));
    EXPECT_TRUE(TestSupport::waitUntil([] { return !isMapped(QStringLiteral("magnifier")); }, timeoutMs));
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}

TEST(PresentationModeScenario, HeldSuperDrawsUntilItsReleaseAndATapSwitchesDrawingOn)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    ASSERT_TRUE(moveTo({300, 100}));
    Presenting presenting(desktop, QStringLiteral("{'annotating': <false>}"));
    ASSERT_TRUE(presenting.shown);
    ASSERT_TRUE(presentationLine(desktop.harness, [](const QJsonObject& o) { return modeIs(o, "passthrough"); }));

    int from = desktop.harness.lineCount();
    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("super")}));
    ASSERT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "transient"); }, from));
    ASSERT_TRUE(drag({150, 400}, {450, 420}));
    from = desktop.harness.lineCount();
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("super")}));
    // Held for longer than a tap: the release ends drawing, the stroke stays.
    ASSERT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "passthrough"); }, from));
    const QImage drawn = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return near(s.pixel(300, 410), QColor(255, 59, 48), 60);
    });
    EXPECT_TRUE(near(drawn.pixel(300, 410), QColor(255, 59, 48), 60));

    // A quick tap turns drawing on.
    from = desktop.harness.lineCount();
    ASSERT_TRUE(key(QStringLiteral("super")));
    EXPECT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "annotate"); }, from));
}

TEST(PresentationModeScenario, AllScreensFromTheRightClickMenuAddsTheSecondMonitor)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    ASSERT_TRUE(moveTo({300, 400}));
    Presenting presenting(desktop);
    ASSERT_TRUE(presenting.shown);
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const QImage before(grabRoot(desktop.dir.path(), QStringLiteral("before-menu.png")));
    const int from = desktop.harness.lineCount();
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
    // The menu opens beside the pointer.
    const QPoint inMenu(360, 430);
    const QImage menu = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return s.pixel(inMenu) != before.pixel(inMenu) &&
               s.pixel(inMenu + QPoint(0, 40)) != before.pixel(inMenu + QPoint(0, 40));
    });
    menu.save(desktop.dir.path() + QStringLiteral("/menu.png"));
    // Ten tools, the size, the backdrop, the effects, the lens, then the scope.
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    for (int i = 0; i < 15; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    ASSERT_TRUE(xdotool(keys));
    const std::optional<QJsonObject> both = presentationLine(
        desktop.harness,
        [](const QJsonObject& o) { return o.value(QStringLiteral("overlayWindows")).toArray().size() == 2; }, from);
    ASSERT_TRUE(both);
    const QString second = both->value(QStringLiteral("overlayWindows")).toArray().at(1).toString();
    std::optional<QRect> rect;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            rect = windowGeometry({QStringLiteral("-id"), second});
            return rect && isMapped(surfaceName);
        },
        timeoutMs));
    const QRect first = windowGeometry({QStringLiteral("-id"),
                                        both->value(QStringLiteral("overlayWindows")).toArray().at(0).toString()})
                            .value_or(QRect());
    EXPECT_EQ(QSet<QRect>({first, rect.value_or(QRect())}),
              QSet<QRect>({QRect(0, 0, 640, 800), QRect(640, 0, 640, 800)}));

    // The menu's last row, Exit, ends presenting and the mode with it.
    ASSERT_TRUE(moveTo({300, 400}));
    const QImage again(grabRoot(desktop.dir.path(), QStringLiteral("before-exit.png")));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
    waitForScreen(desktop.dir.path(), [&](const QImage& s) { return s.pixel(inMenu) != again.pixel(inMenu); });
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Up"),
                         QStringLiteral("Return")}));
    const std::optional<QJsonObject> ended = desktop.harness.waitForResult(presenting.id, timeoutMs);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->value(QStringLiteral("result")).toString(), QStringLiteral("stopped"));
    EXPECT_TRUE(TestSupport::waitUntil([] { return !isMapped(surfaceName); }, timeoutMs));
    EXPECT_FALSE(isMapped(QStringLiteral("presentation toolbar")));
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}

namespace {

// Opens the settings window on the presentation page; its pickers' rectangles.
std::optional<QJsonObject> openSettings(Desktop& desktop, const QString& anchor = {})
{
    const QString options = anchor.isEmpty()
                                ? QStringLiteral("{'section': <'presentation'>}")
                                : QStringLiteral("{'section': <'presentation'>, 'anchor': <'%1'>}").arg(anchor);
    const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("settings"), options});
    if (!call.ok)
        return std::nullopt;
    const std::optional<QJsonObject> result = desktop.harness.waitForResult(startedId(call), timeoutMs);
    if (!result || result->value(QStringLiteral("result")).toString() != QStringLiteral("settings"))
        return std::nullopt;
    return result->value(QStringLiteral("controls")).toObject();
}

QPoint centreOf(const QJsonValue& rect)
{
    const QJsonArray r = rect.toArray();
    return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt()).center();
}

// Opens a pop-up picker and picks the item `steps` below the current one.
bool pickBelow(const QPoint& picker, int steps)
{
    if (!moveTo(picker) || !xdotool({QStringLiteral("click"), QStringLiteral("1")}))
        return false;
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")};
    for (int i = 0; i < steps; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Return");
    return xdotool(keys);
}

}  // namespace

TEST(PresentationModeScenario, TheSettingsPageFadesInkAndAddsScreensWhilePresenting)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    // The settings window on the plain desktop: the pattern would lie over it.
    desktop.pattern.reset();
    ASSERT_TRUE(moveTo({300, 400}));
    // Letting clicks through, so that they reach the settings window below.
    Presenting presenting(desktop, QStringLiteral("{'annotating': <false>}"));
    ASSERT_TRUE(presenting.shown);
    const std::optional<QJsonObject> controls = openSettings(desktop);
    ASSERT_TRUE(controls);
    ASSERT_TRUE(controls->contains(QStringLiteral("lifetime")));
    const QImage page = waitForScreen(desktop.dir.path(), [](const QImage&) { return true; });
    page.save(desktop.dir.path() + QStringLiteral("/settings.png"));

    // Ink lifetime 5 s (never, then 5): a stroke drawn now is gone within 5.5 s.
    ASSERT_TRUE(pickBelow(centreOf(controls->value(QStringLiteral("lifetime"))), 1));
    const int drawing = desktop.harness.lineCount();
    ASSERT_TRUE(
        callHarness(QStringLiteral("Start"), {QStringLiteral("presentationAnnotate"), QStringLiteral("{}")}).ok);
    ASSERT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "annotate"); }, drawing));
    ASSERT_TRUE(drag({40, 760}, {300, 770}));
    const QPoint onInk(170, 765);
    QElapsedTimer since;
    since.start();
    const QImage drawn = waitForScreen(desktop.dir.path(),
                                       [&](const QImage& s) { return near(s.pixel(onInk), QColor(255, 59, 48), 60); });
    ASSERT_TRUE(near(drawn.pixel(onInk), QColor(255, 59, 48), 60)) << describe(drawn.pixel(onInk));
    // Timed to the start of the look that first saw it gone: a loaded
    // machine's grab can take seconds, and that is not the ink's lifetime.
    qint64 lookStarted = since.elapsed(), goneBy = -1;
    const QImage faded = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        if (near(s.pixel(onInk), QColor(255, 59, 48), 90)) {
            lookStarted = since.elapsed();
            return false;
        }
        goneBy = lookStarted;
        return true;
    });
    EXPECT_FALSE(near(faded.pixel(onInk), QColor(255, 59, 48), 90));
    ASSERT_GE(goneBy, 0);
    EXPECT_LT(goneBy, 5500 + 2000);  // the fade's own 0.6 s and the grab that saw the ink

    // All screens: a surface on the second monitor too.
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(TestSupport::waitUntil([] { return !isMapped(QStringLiteral("presentation frame")); }, timeoutMs));
    const int from = desktop.harness.lineCount();
    ASSERT_TRUE(pickBelow(centreOf(controls->value(QStringLiteral("scope"))), 1));
    EXPECT_TRUE(presentationLine(
        desktop.harness,
        [](const QJsonObject& o) { return o.value(QStringLiteral("overlayWindows")).toArray().size() == 2; }, from));
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}

TEST(PresentationModeScenario, TheSettingsPagesSwatchColoursTheCursorHighlight)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    desktop.pattern.reset();
    ASSERT_TRUE(moveTo({300, 700}));
    Presenting presenting(desktop, QStringLiteral("{'annotating': <false>}"));
    ASSERT_TRUE(presenting.shown);
    // Opened at the effects, then asked again once the page has scrolled there.
    ASSERT_TRUE(openSettings(desktop, QStringLiteral("presentationEffects")));
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const std::optional<QJsonObject> controls = openSettings(desktop, QStringLiteral("presentationEffects"));
    ASSERT_TRUE(controls && controls->contains(QStringLiteral("color.blue")));
    const QPoint blue = centreOf(controls->value(QStringLiteral("color.blue")));
    ASSERT_TRUE(moveTo(blue) && xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    const QImage page = waitForScreen(desktop.dir.path(), [](const QImage&) { return true; });
    page.save(desktop.dir.path() + QStringLiteral("/swatches.png"));

    // Drawing, the pointer beside the page, "1": the disc comes in blue.
    const QPoint pointer(560, 760), nearPointer(575, 760);
    ASSERT_TRUE(moveTo(pointer));
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const QImage before(grabRoot(desktop.dir.path(), QStringLiteral("before.png")));
    const int drawing = desktop.harness.lineCount();
    ASSERT_TRUE(
        callHarness(QStringLiteral("Start"), {QStringLiteral("presentationAnnotate"), QStringLiteral("{}")}).ok);
    ASSERT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "annotate"); }, drawing));
    ASSERT_TRUE(key(QStringLiteral("1")));
    const QImage disc = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return s.pixel(nearPointer) != before.pixel(nearPointer);
    });
    disc.save(desktop.dir.path() + QStringLiteral("/blue-disc.png"));
    const QRgb tinted = disc.pixel(nearPointer);
    EXPECT_GT(qBlue(tinted), qRed(tinted) + 40) << "blue, not yellow: " << describe(tinted);
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}

TEST(PresentationModeScenario, DigitsSwitchTheCursorHighlightAndTheSpotlight)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    const QPoint pointer(300, 400), nearPointer(330, 400), far(560, 700);
    ASSERT_TRUE(moveTo(pointer));
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const QImage before(grabRoot(desktop.dir.path(), QStringLiteral("before.png")));
    Presenting presenting(desktop);
    ASSERT_TRUE(presenting.shown);

    // "1": a disc of the effect colour around the pointer, nothing far from it.
    ASSERT_TRUE(key(QStringLiteral("1")));
    const QImage disc = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return s.pixel(nearPointer) != before.pixel(nearPointer);
    });
    disc.save(desktop.dir.path() + QStringLiteral("/cursor.png"));
    EXPECT_NE(disc.pixel(nearPointer), before.pixel(nearPointer));
    EXPECT_GT(qRed(disc.pixel(nearPointer)) + qGreen(disc.pixel(nearPointer)),
              qRed(before.pixel(nearPointer)) + qGreen(before.pixel(nearPointer)) - 60)
        << "yellowish, not dark: " << describe(disc.pixel(nearPointer));
    EXPECT_EQ(disc.pixel(far), before.pixel(far));

    // "2": the rest of the screen darkens, the circle around the pointer does not.
    ASSERT_TRUE(key(QStringLiteral("2")));
    const QImage washed = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return qGray(s.pixel(far)) + 40 < qGray(before.pixel(far));
    });
    washed.save(desktop.dir.path() + QStringLiteral("/spotlight.png"));
    EXPECT_LT(qGray(washed.pixel(far)) + 40, qGray(before.pixel(far))) << describe(washed.pixel(far));
    const QPoint lit(pointer.x() + 100, pointer.y());
    EXPECT_GT(qGray(washed.pixel(lit)) + 20, qGray(before.pixel(lit))) << describe(washed.pixel(lit));

    // Both off again: the screen as it was there.
    ASSERT_TRUE(key(QStringLiteral("1")));
    ASSERT_TRUE(key(QStringLiteral("2")));
    const QImage plain = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return s.pixel(far) == before.pixel(far) && s.pixel(nearPointer) == before.pixel(nearPointer);
    });
    EXPECT_EQ(plain.pixel(far), before.pixel(far));
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}
