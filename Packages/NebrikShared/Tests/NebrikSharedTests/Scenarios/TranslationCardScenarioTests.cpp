// Region translation cards as a person meets them: a picture of two Spanish
// sentences shown by the capture fixture, a region dragged over it in the
// harness's translate mode with xdotool, the card read back with xwininfo and
// ImageMagick's grabs, and its copies read with xclip. A region pinned from
// the editor translates on `t` the same way.
#include "TestSupport/ScreenText.h"
#include "TranslationCardScenario.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

TEST_F(TranslationCardScenario, ARegionOpensACardTopRightThatTranslatesIt)
{
    const QRect body = showSpanish();
    ASSERT_FALSE(body.isEmpty());
    launchEnglish();
    QString id;
    const std::optional<QJsonObject> shown = translateRegion(body.adjusted(4, 4, -4, -4), &id);
    ASSERT_TRUE(shown);
    const QString window = shown->value(QStringLiteral("window")).toString();
    const std::optional<QRect> card = windowGeometry({QStringLiteral("-id"), window});
    ASSERT_TRUE(card);
    // The region lies on the first monitor (0..640): the card 8 px inside its top-right corner.
    EXPECT_EQ(card->width(), 480);
    EXPECT_EQ(card->right() + 1, 640 - 8);
    EXPECT_GE(card->top(), 8);
    EXPECT_LE(card->top(), 40);
    const auto name = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_NAME")});
    EXPECT_TRUE(QString::fromUtf8(name.out).contains(QStringLiteral("\"translation card\"")));

    const std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(translated);
    EXPECT_TRUE(translated->value(QStringLiteral("ok")).toBool())
        << translated->value("message").toString().toStdString();
    const QString english = translated->value(QStringLiteral("text")).toString();
    EXPECT_TRUE(english.contains(QStringLiteral("dog"), Qt::CaseInsensitive)) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("house"), Qt::CaseInsensitive)) << english.toStdString();
    // The run ends just after the card shows its result: its last line may come a moment later.
    const QString logPath = home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/translation.log");
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return QString::fromUtf8(TestSupport::readFile(logPath)).contains(QStringLiteral("TOTAL      ok via "));
        },
        timeoutMs))
        << TestSupport::readFile(logPath).toStdString();
    // The translation is kept in the history of the data folder the harness holds.
    const QString history = home.dataHome() + QStringLiteral("/app.nebrik.zelvar/translation-history.jsonl");
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const QString lines = QString::fromUtf8(TestSupport::readFile(history));
            return lines.contains(QStringLiteral("\"translation\"")) &&
                   lines.contains(QStringLiteral("dog"), Qt::CaseInsensitive) &&
                   lines.contains(QStringLiteral("perro"), Qt::CaseInsensitive);
        },
        timeoutMs))
        << TestSupport::readFile(history).toStdString();

    // What a person reads on the card: tesseract finds the English on its grab.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const QString grab = grabRoot(dir.path(), QStringLiteral("card.png"));
            const QString cropped = dir.filePath(QStringLiteral("card-crop.png"));
            run(QStringLiteral("convert"), {crop(grab, *windowGeometry({QStringLiteral("-id"), window})), cropped});
            const auto ocr = TestSupport::readPicture(cropped);
            return QString::fromUtf8(ocr.out).contains(QStringLiteral("dog"), Qt::CaseInsensitive);
        },
        timeoutMs));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-vertical-light")).isEmpty());
}

TEST_F(TranslationCardScenario, ARegionPinnedFromTheEditorTranslatesOnT)
{
    const QRect body = showSpanish();
    ASSERT_FALSE(body.isEmpty());
    launchEnglish();
    const QRect region = body.adjusted(4, 4, -4, -4);
    moveTo(region.center());
    const QString id = startShown(QStringLiteral("region"));
    drag(region.topLeft(), region.bottomRight());
    const std::optional<QJsonObject> editor = harness->waitFor([&](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
               o.value(QStringLiteral("id")).toString() == id &&
               o.value(QStringLiteral("what")).toString() == QStringLiteral("editor");
    });
    ASSERT_TRUE(editor);
    click(rectOf(editor->value(QStringLiteral("buttons")).toObject().value(QStringLiteral("pin"))).center());
    const std::optional<QJsonObject> pinned = resultOf(id);
    ASSERT_TRUE(pinned);
    ASSERT_EQ(pinned->value(QStringLiteral("result")).toString(), QStringLiteral("pinned"));
    const QString window = pinned->value(QStringLiteral("window")).toString();
    std::optional<QRect> sticker;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            sticker = windowGeometry({QStringLiteral("-id"), window});
            return sticker && isMapped(window);
        },
        timeoutMs));
    // What a person reads on the sticker, through tesseract, where the sticker
    // is now (a busy machine may still be settling it when it first maps).
    QString read;
    const auto reads = [&](const char* word) {
        if (const std::optional<QRect> now = windowGeometry({QStringLiteral("-id"), window}))
            sticker = now;
        const QString grab = grabRoot(dir.path(), QStringLiteral("sticker.png"));
        const QString cropped = dir.filePath(QStringLiteral("sticker-crop.png"));
        run(QStringLiteral("convert"), {crop(grab, *sticker), cropped});
        read = QString::fromUtf8(TestSupport::readPicture(cropped).out);
        return read.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reads("perro"); }, timeoutMs)) << read.toStdString();
    click(sticker->center());
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return reads("dog"); }, timeoutMs)) << read.toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("coordinator-pinned-region-translated")).isEmpty());
}

TEST_F(TranslationCardScenario, TransientCardsCloseAtAClickEscapeOrANewCardAndKeptOnesStay)
{
    const QRect body = showSpanish();
    ASSERT_FALSE(body.isEmpty());
    launchEnglish();
    QString first;
    const std::optional<QJsonObject> one = translateRegion(body.adjusted(4, 4, -4, -80), &first);
    ASSERT_TRUE(one);
    const QString firstWindow = one->value(QStringLiteral("window")).toString();

    // A second region card closes the transient first one.
    QString second;
    const std::optional<QJsonObject> two = translateRegion(body.adjusted(4, 70, -4, -4), &second);
    ASSERT_TRUE(two);
    const std::optional<QJsonObject> closed = cardEvent(QStringLiteral("closed"), first);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->value(QStringLiteral("kept")).toBool());
    EXPECT_TRUE(waitUnmapped(firstWindow));

    // Kept: the next card opens 26 px below it, and a click on the desktop closes only the new one.
    const QString secondWindow = two->value(QStringLiteral("window")).toString();
    const std::optional<QRect> kept = windowGeometry({QStringLiteral("-id"), secondWindow});
    ASSERT_TRUE(kept);
    // The card may close (and its window go) before xdotool is done with it,
    // which then reports an error: the card's closing is what counts.
    CaptureScenario::xdotool(
        {QStringLiteral("key"), QStringLiteral("--window"), secondWindow, QStringLiteral("Escape")});
    // Escape closed it: open another and keep that one.
    ASSERT_TRUE(cardEvent(QStringLiteral("closed"), second));
    QString third;
    const std::optional<QJsonObject> three = translateRegion(body.adjusted(4, 4, -4, -4), &third);
    ASSERT_TRUE(three);
    const QString thirdWindow = three->value(QStringLiteral("window")).toString();
    // Clicked where it stays: a busy machine may still be placing the card
    // when it first maps, and a click beside its button keeps nothing.
    std::optional<QRect> thirdRect;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const std::optional<QRect> now = windowGeometry({QStringLiteral("-id"), thirdWindow});
            const bool settled = now && thirdRect && *now == *thirdRect && isMapped(thirdWindow);
            thirdRect = now;
            return settled;
        },
        timeoutMs));
    // The keep button: the header's last button, 4 px in from the right edge.
    click(QPoint(thirdRect->right() - 4 - 12, thirdRect->top() + 4 + 11));
    QString fourth;
    const std::optional<QJsonObject> four = translateRegion(body.adjusted(4, 4, -4, -4), &fourth);
    ASSERT_TRUE(four);
    const QString fourthWindow = four->value(QStringLiteral("window")).toString();
    const std::optional<QRect> fourthRect = windowGeometry({QStringLiteral("-id"), fourthWindow});
    ASSERT_TRUE(fourthRect);
    EXPECT_EQ(fourthRect->top(), thirdRect->top() + 26);
    EXPECT_TRUE(isMapped(thirdWindow));

    click(QPoint(1000, 700));
    const std::optional<QJsonObject> rootClosed = cardEvent(QStringLiteral("closed"), fourth);
    ASSERT_TRUE(rootClosed);
    EXPECT_FALSE(rootClosed->value(QStringLiteral("kept")).toBool());
    EXPECT_TRUE(waitUnmapped(fourthWindow));
    EXPECT_TRUE(isMapped(thirdWindow)) << "a kept card survives a click elsewhere";
}

TEST_F(TranslationCardScenario, CopyPinAndAltPinGoToTheClipboardAndStickers)
{
    launchEnglish();
    const QString english = QStringLiteral("The dog eats bread.\nThe house is big.");
    QString id = openPicture();
    std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(translated);
    ASSERT_EQ(translated->value(QStringLiteral("text")).toString(), english);

    // Hover the engine's section, then copy.
    QJsonObject at = controls();
    moveTo(centerOf(at, "engineText"));
    click(centerOf(at, "engineCopy"));
    ASSERT_TRUE(cardEvent(QStringLiteral("copy"), id));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return clipboard().trimmed() == english; }, timeoutMs))
        << clipboard().toStdString();

    // Pin: a text sticker, and the transient card closes.
    moveTo(centerOf(at, "engineText"));
    click(centerOf(at, "enginePin"));
    std::optional<QJsonObject> pinned = cardEvent(QStringLiteral("pin"), id);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->value(QStringLiteral("text")).toString(), english);
    const QString sticker = pinned->value(QStringLiteral("window")).toString();
    ASSERT_FALSE(sticker.isEmpty());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return isMapped(sticker); }, timeoutMs));
    ASSERT_TRUE(cardEvent(QStringLiteral("closed"), id));

    // Alt+pin: the source, a blank line, the translation.
    id = openPicture();
    translated = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(translated);
    at = controls();
    moveTo(centerOf(at, "engineText"));
    const QPoint pin = centerOf(at, "enginePin");
    xdotool({QStringLiteral("mousemove"), QString::number(pin.x()), QString::number(pin.y()), QStringLiteral("keydown"),
             QStringLiteral("alt"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("keyup"),
             QStringLiteral("alt")});
    pinned = cardEvent(QStringLiteral("pin"), id);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->value(QStringLiteral("text")).toString(),
              QStringLiteral("El perro come pan.\nLa casa es grande.\n\n") + english);
}

TEST_F(TranslationCardScenario, AnEditedSourceTranslatesOnReturnAndCtrlEqualsStoresTheTextSize)
{
    launchEnglish({QStringLiteral("appearanceMode=\"dark\"")});
    const QString id = openPicture();
    const std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(translated);
    const QJsonObject at = controls();
    const int from = harness->lineCount();
    click(centerOf(at, "source"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("El gato come pan y la casa es grande.")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const std::optional<QJsonObject> again = harness->waitFor(
        [&](const QJsonObject& o) {
            return o.value(QStringLiteral("what")).toString() == QLatin1String("translated") &&
                   o.value(QStringLiteral("source")).toString() ==
                       QLatin1String("El gato come pan y la casa es grande.");
        },
        from);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->value(QStringLiteral("text")).toString().contains(QStringLiteral("cat"), Qt::CaseInsensitive))
        << QJsonDocument(*again).toJson().toStdString();
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-vertical-dark")).isEmpty());

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+equal")});
    const QString defaults = home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json");
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return QString::fromUtf8(TestSupport::readFile(defaults))
                .contains(QRegularExpression(QStringLiteral("\"translation.card.fontSize\"\\s*:\\s*14")));
        },
        timeoutMs))
        << TestSupport::readFile(defaults).toStdString();

    // Alt with a notch of the wheel over the card: one more point.
    const QPoint over = centerOf(at, "source");
    xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()),
             QStringLiteral("keydown"), QStringLiteral("alt"), QStringLiteral("click"), QStringLiteral("4"),
             QStringLiteral("keyup"), QStringLiteral("alt")});
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return QString::fromUtf8(TestSupport::readFile(defaults))
                .contains(QRegularExpression(QStringLiteral("\"translation.card.fontSize\"\\s*:\\s*15")));
        },
        timeoutMs))
        << TestSupport::readFile(defaults).toStdString();
}

TEST_F(TranslationCardScenario, ALongStackedSourceScrollsInItsEditorAndTheShortenedCardScrolls)
{
    launchEnglish({QStringLiteral("appearanceMode=\"dark\"")});
    const QString id = openPicture();
    ASSERT_TRUE(cardEvent(QStringLiteral("translated"), id));
    QJsonObject at = controls();
    const QString window = at.value(QStringLiteral("window")).toString();
    const int shortEditor = rectOf(at.value(QStringLiteral("source"))).height();
    EXPECT_GE(shortEditor, 54);
    EXPECT_LT(shortEditor, 150) << "two lines fit below the cap";

    // Fourteen lines pasted from the clipboard, then Return.
    QStringList lines;
    for (int i = 0; i < 7; ++i)
        lines << QStringLiteral("El perro come pan.") << QStringLiteral("La casa es grande.");
    const QString longSource = lines.join(u'\n');
    const QString clip = dir.filePath(QStringLiteral("long.txt"));
    ASSERT_TRUE(TestSupport::writeFile(clip, longSource.toUtf8()));
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), clip});
    ASSERT_TRUE(xclip.waitForFinished(20000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return clipboard() == longSource; }, timeoutMs));
    const int from = harness->lineCount();
    click(centerOf(at, "source"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v"), QStringLiteral("Return")});
    const std::optional<QJsonObject> again = harness->waitFor(
        [&](const QJsonObject& o) {
            return o.value(QStringLiteral("what")).toString() == QLatin1String("translated") &&
                   o.value(QStringLiteral("source")).toString() == longSource;
        },
        from);
    ASSERT_TRUE(again);

    // The editor stops at its cap; the card grew to hold the rest.
    at = controls();
    EXPECT_EQ(rectOf(at.value(QStringLiteral("source"))).height(), 150);
    const QRect tall = rectOf(at.value(QStringLiteral("card")));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-vertical-dark-long")).isEmpty());

    // Shortened with the grip, the card scrolls its content under a scroll bar.
    const QPoint grip = centerOf(at, "grip");
    drag(grip, grip - QPoint(0, tall.height() / 2));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const std::optional<QRect> now = windowGeometry({QStringLiteral("-id"), window});
            return now && now->height() < tall.height() - tall.height() / 4;
        },
        timeoutMs));
    at = controls();
    EXPECT_TRUE(at.value(QStringLiteral("scrolls")).toBool()) << QJsonDocument(at).toJson().toStdString();
    const QRect engineBefore = rectOf(at.value(QStringLiteral("engine")));
    const QRect card = rectOf(at.value(QStringLiteral("card")));
    // The bar floats over the room the sections keep on their trailing edge,
    // and fades out soon after a scroll unless the pointer is on it. The wheel
    // turns there (over the card's lower part, below the source editor), and
    // the pointer moves a pixel after it: the bar that came up under the
    // pointer then has it, and stays while it is read.
    const QPoint wheelAt(engineBefore.right() + 6, card.bottom() - 40);
    xdotool({QStringLiteral("mousemove"), QString::number(wheelAt.x()), QString::number(wheelAt.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("5"), QStringLiteral("5"),
             QStringLiteral("mousemove_relative"), QStringLiteral("0"), QStringLiteral("1")});
    QJsonObject scrolled;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            scrolled = controls();
            return rectOf(scrolled.value(QStringLiteral("engine"))).top() < engineBefore.top() - 40;
        },
        timeoutMs))
        << QJsonDocument(scrolled).toJson().toStdString();
    ASSERT_TRUE(scrolled.contains(QStringLiteral("scrollBar"))) << QJsonDocument(scrolled).toJson().toStdString();
    const QRect bar = rectOf(scrolled.value(QStringLiteral("scrollBar")));
    EXPECT_TRUE(bar.contains(wheelAt)) << QJsonDocument(scrolled).toJson().toStdString();
    EXPECT_LE(rectOf(scrolled.value(QStringLiteral("engine"))).right(), bar.left())
        << "the sections end where the bar begins";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-vertical-dark-scrolling")).isEmpty());

    // The pointer gone from it, the bar fades out; the card stays scrolled.
    moveTo(card.center() - QPoint(40, 0));
    QJsonObject later;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            later = controls();
            return !later.contains(QStringLiteral("scrollBar"));
        },
        timeoutMs))
        << QJsonDocument(later).toJson().toStdString();
    EXPECT_EQ(rectOf(later.value(QStringLiteral("engine"))).top(),
              rectOf(scrolled.value(QStringLiteral("engine"))).top());
}

TEST_F(TranslationCardScenario, CtrlDragMovesTheCardBackOnScreenAndTheGripSetsTheNextWidth)
{
    launchEnglish();
    const QString id = openPicture();
    ASSERT_TRUE(cardEvent(QStringLiteral("translated"), id));
    QJsonObject at = controls();
    const QString window = at.value(QStringLiteral("window")).toString();
    const QRect card = rectOf(at.value(QStringLiteral("card")));
    const auto dragWith = [&](const QStringList& keys, QPoint from, QPoint to) {
        QStringList args;
        for (const QString& key : keys)
            args << QStringLiteral("keydown") << key;
        args << QStringLiteral("mousemove") << QString::number(from.x()) << QString::number(from.y())
             << QStringLiteral("mousedown") << QStringLiteral("1");
        for (int step = 1; step <= 4; ++step) {
            const QPoint p = from + (to - from) * step / 4;
            args << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
        }
        args << QStringLiteral("mouseup") << QStringLiteral("1");
        for (const QString& key : keys)
            args << QStringLiteral("keyup") << key;
        xdotool(args);
    };
    // Ctrl+drag from the middle of the source text moves the card.
    const QPoint grab = centerOf(at, "source");
    dragWith({QStringLiteral("ctrl")}, grab, grab + QPoint(-200, 150));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const std::optional<QRect> now = windowGeometry({QStringLiteral("-id"), window});
            // Moved with the pointer (a last motion may still be on its way).
            return now && now->left() <= card.left() - 150 && now->top() >= card.top() + 100;
        },
        timeoutMs));
    // Dragged half off the right edge, it slides back inside the monitor.
    at = controls();
    dragWith({QStringLiteral("ctrl")}, centerOf(at, "source"), centerOf(at, "source") + QPoint(400, 0));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const std::optional<QRect> now = windowGeometry({QStringLiteral("-id"), window});
            return now && now->right() < 640 && now->right() >= 600;
        },
        timeoutMs));

    // The grip: 60 px wider, stored, and the next card opens at that width.
    at = controls();
    const QPoint grip = centerOf(at, "grip");
    dragWith({}, grip, grip + QPoint(-300, 0));
    dragWith({}, centerOf(controls(), "grip"), centerOf(controls(), "grip") + QPoint(60, 0));
    const int width = rectOf(controls().value(QStringLiteral("card"))).width();
    const QString defaults = home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json");
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return QString::fromUtf8(TestSupport::readFile(defaults))
                .contains(QStringLiteral("\"translation.card.width\": %1").arg(width));
        },
        timeoutMs))
        << width;
    const QString next = openPicture();
    const std::optional<QJsonObject> shown = cardEvent(QStringLiteral("shown"), next);
    ASSERT_TRUE(shown);
    EXPECT_EQ(rectOf(shown->value(QStringLiteral("frame"))).width(), width);
}

TEST_F(TranslationCardScenario, SideBySideShowsTheEnginesTabsAndAWordsDictionaryEntry)
{
    for (const char* appearance : {"light", "dark"}) {
        SCOPED_TRACE(appearance);
        launchEnglish({QStringLiteral("translation.card.layout=\"horizontal\""),
                       QStringLiteral("appearanceMode=\"%1\"").arg(QLatin1String(appearance))});
        const QString id = openPicture();
        const std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id);
        ASSERT_TRUE(translated);
        const QJsonObject at = controls();
        // A fixed height, the translation column beside the source, a tab per engine.
        EXPECT_EQ(rectOf(at.value(QStringLiteral("card"))).height(), 280);
        EXPECT_GT(rectOf(at.value(QStringLiteral("engineText"))).left(),
                  rectOf(at.value(QStringLiteral("source"))).right());
        const QJsonObject tabs = at.value(QStringLiteral("tabs")).toObject();
        ASSERT_FALSE(tabs.isEmpty());
        EXPECT_TRUE(tabs.contains(translated->value(QStringLiteral("engine")).toString()));
        EXPECT_TRUE(waitForStillScreen(dir.path()));
        EXPECT_FALSE(
            TestSupport::takeScreenshot(QStringLiteral("translation-card-horizontal-%1").arg(QLatin1String(appearance)))
                .isEmpty());
        if (QLatin1String(appearance) == QLatin1String("dark")) {
            // One English word: its entry from the dictionary shows under it.
            click(centerOf(at, "source"));
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
            xdotool({QStringLiteral("type"), QStringLiteral("house")});
            EXPECT_TRUE(TestSupport::waitUntil(
                [&] {
                    return controls().value(QStringLiteral("sourceDictionary")).toString() == QLatin1String("house");
                },
                timeoutMs));
            EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-dictionary")).isEmpty());
        }
        harness.reset();
    }
}

}  // namespace
