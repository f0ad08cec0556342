// Typing, editing keys, the wheel and the right-click menu on the live screen,
// driven through the capture harness's live mode with xdotool, seen in grabs of
// the screen and in the ink written at Stop.
#include "LiveCanvasProcess.h"
#include "TestSupport/ScenarioDesktop.h"

using namespace LiveScenario;

namespace {

// Dark glyph pixels (the default ink is red; these use black) within a box.
QList<QPoint> darkPixels(const QImage& image, const QRect& box)
{
    QList<QPoint> found;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60)
                found << QPoint(x, y);
        }
    return found;
}

QRect boundsOf(const QList<QPoint>& points)
{
    QRect bounds;
    for (QPoint p : points)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

}  // namespace

TEST_F(LiveCanvasScenario, TypedTextStaysWhereItWasTypedAndTheFocusGoesBackWhenDrawingEnds)
{
    Fixture beneath({QStringLiteral("--geometry"), QStringLiteral("200x150+420+620"), QStringLiteral("clicks")});
    ASSERT_NE(beneath.window, 0u);
    const QString window = QString::number(beneath.window);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return StickerScenarios::focusedWindow() == beneath.window; }, timeoutMs));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    startLive(QStringLiteral("{'color': <'black'>, 'backdrop': <'whiteboard'>, 'fontSize': <30.0>}"));

    int mark = lineMark();
    key(QStringLiteral("t"));
    click({100, 200});
    xdotool({QStringLiteral("type"), QStringLiteral("Hello")});
    const QRect area(90, 180, 200, 60);
    const QImage typed =
        grabUntil("text-typed", [&](const QImage& image) { return boundsOf(darkPixels(image, area)).width() > 60; });
    const QRect before = boundsOf(darkPixels(typed, area));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForElements(1, mark));
    // The committed glyphs lie where the typed ones did. The field's dashed
    // frame is not dark; its caret is, after the last letter and a little
    // taller, so the typed box may reach further right and down.
    const QImage committed = grabUntil("text-committed", [&](const QImage& image) {
        const QRect after = boundsOf(darkPixels(image, area));
        return !after.isEmpty() && after.right() < before.right();
    });
    const QRect after = boundsOf(darkPixels(committed, area));
    EXPECT_NEAR(after.left(), before.left(), 1);
    EXPECT_NEAR(after.top(), before.top(), 1);
    EXPECT_GE(after.right(), before.right() - 5);
    EXPECT_LE(after.bottom(), before.bottom());
    EXPECT_GE(after.bottom(), before.top() + 15);
    // Every committed glyph pixel was a typed one, give or take a pixel.
    const QList<QPoint> typedGlyphs = darkPixels(typed, area);
    int strayed = 0;
    for (const QPoint p : darkPixels(committed, area))
        strayed += std::none_of(typedGlyphs.cbegin(), typedGlyphs.cend(),
                                [p](QPoint q) { return std::abs(p.x() - q.x()) <= 1 && std::abs(p.y() - q.y()) <= 1; })
                       ? 1
                       : 0;
    EXPECT_EQ(strayed, 0);
    EXPECT_EQ(harness.events(QStringLiteral("document"), id).last().value(QStringLiteral("elements")).toInt(), 1);
    // The drawing keeps the keyboard after the text; the window that had it
    // gets it back when the mode ends.
    EXPECT_NE(StickerScenarios::focusedWindow(), beneath.window) << "the keyboard left the drawing after the text";
    key(QStringLiteral("Escape"));
    const std::optional<QJsonObject> ended = harness.waitForResult(id, timeoutMs);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return StickerScenarios::focusedWindow() == beneath.window; }, timeoutMs))
        << "focus stayed";
}

TEST_F(LiveCanvasScenario, ShiftReturnKeepsASecondLineAndEscapeDiscards)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    startLive(QStringLiteral("{'tool': <'text'>, 'color': <'black'>, 'backdrop': <'whiteboard'>}"));
    int mark = lineMark();
    click({100, 100});
    xdotool({QStringLiteral("type"), QStringLiteral("One")});
    key(QStringLiteral("shift+Return"));
    xdotool({QStringLiteral("type"), QStringLiteral("Two")});
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForElements(1, mark));
    const QImage two = grabUntil("two-lines", [](const QImage& image) {
        return !darkPixels(image, QRect(95, 95, 80, 25)).isEmpty() &&
               !darkPixels(image, QRect(95, 125, 80, 25)).isEmpty();
    });
    EXPECT_FALSE(darkPixels(two, QRect(95, 125, 80, 25)).isEmpty()) << "no second line";

    // In an open field Escape drops what was typed (and leaves the mode running).
    mark = lineMark();
    click({100, 400});
    xdotool({QStringLiteral("type"), QStringLiteral("Gone")});
    grabUntil("gone-typed", [](const QImage& image) { return !darkPixels(image, QRect(95, 395, 80, 30)).isEmpty(); });
    key(QStringLiteral("Escape"));
    const QImage gone =
        grabUntil("gone", [](const QImage& image) { return darkPixels(image, QRect(95, 395, 80, 30)).isEmpty(); });
    EXPECT_TRUE(darkPixels(gone, QRect(95, 395, 80, 30)).isEmpty());
    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    EXPECT_TRUE(inkNear(ink, {110, 110}, 8));
    EXPECT_FALSE(inkNear(ink, {110, 410}, 10));
}

TEST_F(LiveCanvasScenario, ABadgeIsRelabelledByADoubleClickAndTheNextOneFollows)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    startLive(QStringLiteral("{'tool': <'step'>}"));
    int mark = lineMark();
    click({150, 150});
    ASSERT_TRUE(waitForElements(1, mark));
    key(QStringLiteral("r"));
    // A click elsewhere (the rectangle tool draws nothing for it) keeps the
    // badge's click from counting as the first of the double click.
    click({400, 500});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("150"), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
             QStringLiteral("1")});
    mark = lineMark();
    key(QStringLiteral("BackSpace"));
    xdotool({QStringLiteral("type"), QStringLiteral("A")});
    key(QStringLiteral("Return"));
    ASSERT_TRUE(harness.waitForEvent(QStringLiteral("document"), id, mark));
    grabUntil("badge-a", [](const QImage& image) { return redNear(image, {150, 150 - 14}); });
    // The panel keeps the keyboard after the label: the next letter is the drawing's.
    key(QStringLiteral("n"));
    mark = lineMark();
    click({300, 400});
    ASSERT_TRUE(waitForElements(2, mark));
    const QImage shot = grabUntil("badge-b", [](const QImage& image) { return redNear(image, {300, 400 - 14}); });
    // Both badges are drawn; the letters are compared by eye in the grab.
    EXPECT_TRUE(redNear(shot, {150, 150 - 14}));
    EXPECT_TRUE(redNear(shot, {300, 400 - 14}));
}

TEST_F(LiveCanvasScenario, EditKeysWheelAndClipboardShowInTheInk)
{
    ASSERT_NO_FATAL_FAILURE(startWithASelectedRectangle());
    // Five notches up thicken it (4 → 9).
    wheel({400, 500}, 5);
    int mark = lineMark();
    key(QStringLiteral("ctrl+d"));
    key(QStringLiteral("shift+Right"));
    key(QStringLiteral("Down"));
    key(QStringLiteral("ctrl+c"));
    for (int i = 0; i < 3; ++i)
        key(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(waitForElements(5, mark));
    // Delete the last paste, then undo and redo it.
    key(QStringLiteral("Delete"));
    ASSERT_TRUE(waitForElements(4, mark));
    mark = lineMark();
    key(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(waitForElements(5, mark));
    mark = lineMark();
    key(QStringLiteral("ctrl+shift+z"));
    ASSERT_TRUE(waitForElements(4, mark));

    const QImage ink = stopAndReadInk().value(screenDrawnOn);
    ASSERT_FALSE(ink.isNull());
    // The wheel: the original's left edge is about 9 wide.
    EXPECT_GT(qAlpha(ink.pixel(97, 150)), 200);
    EXPECT_GT(qAlpha(ink.pixel(103, 150)), 200);
    // The copy at (100 + 16 + 10, 100 + 16 + 1), the pastes 16, 32 further.
    for (const int left : {126, 142, 158})
        EXPECT_TRUE(inkNear(ink, {left, 170}, 2)) << left;
    EXPECT_FALSE(inkNear(ink, {174, 190}, 2));  // the deleted third paste stays gone
}

TEST_F(LiveCanvasScenario, TheRightClickMenuOffersTheHostsRowsAndClosesWithEscape)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    startLive();
    int mark = lineMark();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("click"),
             QStringLiteral("3")});
    // The menu is a window of its own next to the pointer.
    const QImage menu = grabUntil("menu", menuShown);
    ASSERT_TRUE(menuShown(menu)) << "no menu";
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(harness.waitForEvent(QStringLiteral("menuClosed"), id, mark));
    EXPECT_TRUE(harness.events(QStringLiteral("hostAction"), id).isEmpty());

    // The backdrop submenu's whiteboard: pen … eraser, size, then the backdrop.
    mark = lineMark();
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    grabUntil("menu-again", menuShown);
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    for (int i = 0; i < 12; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Right") << QStringLiteral("Down") << QStringLiteral("Down") << QStringLiteral("Return");
    xdotool(keys);
    const std::optional<QJsonObject> action = harness.waitForEvent(QStringLiteral("hostAction"), id, mark);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->value(QStringLiteral("action")).toString(), QStringLiteral("backdrop"));
    EXPECT_EQ(action->value(QStringLiteral("value")).toString(), QStringLiteral("whiteboard"));
    ASSERT_TRUE(harness.waitForEvent(QStringLiteral("menuClosed"), id, mark));
    const QImage board =
        grabUntil("whiteboard-menu", [](const QImage& image) { return qGray(image.pixel(600, 700)) > 240; });
    EXPECT_GT(qGray(board.pixel(600, 700)), 240);

    // The snapshot submenu's ink-only row writes the ink as a PNG.
    const auto open = [&](const char* name) {
        xdotool({QStringLiteral("click"), QStringLiteral("3")});
        ASSERT_TRUE(menuShown(grabUntil(name, menuShown)));
    };
    mark = lineMark();
    open("menu-snapshot");
    QStringList toSnapshot{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    for (int i = 0; i < 16; ++i)  // ten tools, size, backdrop, effects, magnifier, scope, snapshot
        toSnapshot << QStringLiteral("Down");
    toSnapshot << QStringLiteral("Right") << QStringLiteral("Down") << QStringLiteral("Return");
    xdotool(toSnapshot);
    const std::optional<QJsonObject> snapshot = harness.waitForEvent(QStringLiteral("hostAction"), id, mark);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->value(QStringLiteral("action")).toString(), QStringLiteral("snapshot"));
    EXPECT_FALSE(snapshot->value(QStringLiteral("value")).toBool());
    EXPECT_EQ(QImage(snapshot->value(QStringLiteral("file")).toString()).size(), QSize(640, 800));

    // The last row, exit, stops the mode as Stop does.
    mark = lineMark();
    open("menu-exit");
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Up"),
             QStringLiteral("Return")});
    const std::optional<QJsonObject> exit = harness.waitForEvent(QStringLiteral("hostAction"), id, mark);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->value(QStringLiteral("action")).toString(), QStringLiteral("exitPresentation"));
    const std::optional<QJsonObject> file = harness.waitForEvent(QStringLiteral("result"), id, mark);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
}
