// A region session driven from the keyboard on a desktop with two monitors and
// a compositor: the harness's sessions started over D-Bus, keys and the
// pointer from xdotool, the clipboard read with xclip and the screen with
// ImageMagick's grabs. Arrow nudges, mode letters, remembered regions, the
// loupe's colour copies and zoom, and element picking in a program started
// with accessibility on.
#include "CaptureHarnessProcess.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

class SessionKeysScenario : public ::testing::Test {
protected:
    void launch(const QStringList& arguments = {})
    {
        ASSERT_TRUE(monitors.ready);
        harness = std::make_unique<Harness>(home);
        harness->start(arguments);
        ASSERT_TRUE(harness->waitForEvent(QStringLiteral("ready"))) << "no ready line";
    }
    QString startShown(const QString& mode, const QString& options = QStringLiteral("{}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        const QString id = startedId(call);
        EXPECT_TRUE(harness->waitForEvent(QStringLiteral("shown"), id)) << mode.toStdString();
        return id;
    }
    // A scroll session that gives only what it picked, as a `region` result.
    QString startPicking() { return startShown(QStringLiteral("scroll"), QStringLiteral("{'pickOnly': <true>}")); }
    std::optional<QJsonObject> resultOf(const QString& id)
    {
        return harness->waitForEvent(QStringLiteral("result"), id);
    }
    QString kindOf(const QString& id)
    {
        const std::optional<QJsonObject> r = resultOf(id);
        return r ? r->value(QStringLiteral("result")).toString() : QStringLiteral("(none)");
    }
    void xdotool(const QStringList& args)
    {
        ASSERT_TRUE(CaptureScenario::xdotool(args)) << args.join(u' ').toStdString();
    }
    void moveTo(QPoint p) { xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }
    void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }
    QPoint pointer()
    {
        const auto r = run(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")});
        static const QRegularExpression form(QStringLiteral("x:(\\d+) y:(\\d+)"));
        const QRegularExpressionMatch m = form.match(QString::fromUtf8(r.out));
        return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
    }
    QString clipboard()
    {
        return QString::fromUtf8(run(QStringLiteral("xclip"),
                                     {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
                                     .out);
    }
    void setClipboard(const QString& text)
    {
        run(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("printf %s '%1' | xclip -selection clipboard -loops 0 &").arg(text)});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return clipboard() == text; }, 10000));
    }
    QImage screen(const char* name)
    {
        return QImage(grabRoot(dir.path(), QString::fromLatin1(name) + QStringLiteral(".png")));
    }
    // Waits until the screen shows what the predicate wants.
    bool waitForScreen(const std::function<bool(const QImage&)>& accept)
    {
        return TestSupport::waitUntil([&] { return accept(screen("probe")); }, 20000);
    }
    QString picture(const QString& name, const std::function<void(QPainter&)>& paint, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paint(painter);
        painter.end();
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    std::unique_ptr<Harness> harness;
};

QRect rectOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

QString hex(uint32_t window)
{
    return QStringLiteral("0x") + QString::number(window, 16);
}

// Lit regions show 0.82 of what was there, the rest of a session's screen 0.55.
enum class Shade { lit, dimmed, other };
Shade shade(const QImage& shot, const QImage& before, QPoint p)
{
    const double now = shot.pixelColor(p).green(), was = before.pixelColor(p).green();
    if (std::abs(now - was * 0.82) < 6)
        return Shade::lit;
    return std::abs(now - was * 0.55) < 6 ? Shade::dimmed : Shade::other;
}

bool isRed(const QColor& c)
{
    return c.red() > 230 && c.green() < 30 && c.blue() < 30;
}

}  // namespace

TEST_F(SessionKeysScenario, RightAndShiftRightNudgeADragByOneAndTenPixels)
{
    launch();
    moveTo({100, 100});
    const QString id = startPicking();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200"),
             QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("250")});
    key(QStringLiteral("Right"));
    // The pointer follows the keyboard.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pointer() == QPoint(301, 250); }, 10000)) << pointer().x();
    key(QStringLiteral("shift+Right"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pointer() == QPoint(311, 250); }, 10000)) << pointer().x();
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("region"));
    EXPECT_EQ(rectOf(result->value(QStringLiteral("rect"))), QRect(100, 100, 211, 150));
}

TEST_F(SessionKeysScenario, ModeLettersSwitchTheSessionOrLeaveIt)
{
    const QString hello = picture(
        QStringLiteral("hello.png"),
        [](QPainter& painter) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(64);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, 0, 520, 160), Qt::AlignCenter, QStringLiteral("HELLO 42"));
        },
        QSize(520, 160));
    Fixture fixture({QStringLiteral("--geometry"), QStringLiteral("520x160+60+200"), QStringLiteral("image"), hello});
    ASSERT_NE(fixture.window, 0u);
    const std::optional<QRect> body = windowGeometry({QStringLiteral("-id"), hex(fixture.window)});
    ASSERT_TRUE(body);
    launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]")});
    moveTo({300, 600});

    // e: the scroll session reads text instead.
    const QString text = startPicking();
    key(QStringLiteral("e"));
    const QPoint from = body->topLeft() + QPoint(6, 6), to = body->bottomRight() - QPoint(6, 6);
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
             QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
             QString::number(to.x() - 50), QString::number(to.y() - 20), QStringLiteral("mousemove"),
             QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
    const std::optional<QJsonObject> read = resultOf(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(QStringLiteral("result")).toString(), QStringLiteral("text"));
    EXPECT_EQ(read->value(QStringLiteral("text")).toString(), QStringLiteral("HELLO 42"));

    // Shift+E is no mode letter: the session stays a scroll session.
    moveTo({300, 600});
    const QString shifted = startPicking();
    key(QStringLiteral("shift+e"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("450"), QStringLiteral("550"),
             QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("600"), QStringLiteral("mouseup"),
             QStringLiteral("1")});
    const std::optional<QJsonObject> region = resultOf(shifted);
    ASSERT_TRUE(region);
    EXPECT_EQ(region->value(QStringLiteral("result")).toString(), QStringLiteral("region"));
    EXPECT_EQ(rectOf(region->value(QStringLiteral("rect"))), QRect(400, 500, 100, 100));

    // a and p leave the session for audio recording and presentation.
    for (const char* letter : {"a", "p"}) {
        const QString id = startPicking();
        key(QString::fromLatin1(letter));
        const std::optional<QJsonObject> r = resultOf(id);
        ASSERT_TRUE(r) << letter;
        EXPECT_EQ(r->value(QStringLiteral("result")).toString(), QStringLiteral("switch"));
        EXPECT_EQ(r->value(QStringLiteral("to")).toString(), QLatin1String(*letter == 'a' ? "audio" : "presentation"));
    }
}

TEST_F(SessionKeysScenario, TabDAndFRecallTheRememberedRegionAndTheDisplay)
{
    // Remembered in global points, y up: root pixels (100, 450, 300, 150) on an 800-high screen.
    launch({QStringLiteral("--default"), QStringLiteral("screenshot.lastRegionGlobal=\"{{100, 200}, {300, 150}}\"")});
    const QRect remembered(100, 450, 300, 150);
    moveTo({500, 300});
    const QString tab = startPicking();
    key(QStringLiteral("Tab"));
    std::optional<QJsonObject> r = resultOf(tab);
    ASSERT_TRUE(r);
    EXPECT_EQ(rectOf(r->value(QStringLiteral("rect"))), remembered);

    // D offers it: lit until Return takes it.
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage before(grabRoot(dir.path(), QStringLiteral("before.png")));
    const QString offered = startPicking();
    key(QStringLiteral("d"));
    const QPoint inside = remembered.center(), outside = remembered.topLeft() - QPoint(20, 20);
    ASSERT_TRUE(waitForScreen([&](const QImage& shot) {
        return shade(shot, before, inside) == Shade::lit && shade(shot, before, outside) == Shade::dimmed;
    }));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-d-offers-the-last-region")).isEmpty());
    key(QStringLiteral("Return"));
    r = resultOf(offered);
    ASSERT_TRUE(r);
    EXPECT_EQ(rectOf(r->value(QStringLiteral("rect"))), remembered);

    // F offers the display under the pointer; on the other monitor there is no remembered region.
    moveTo({900, 300});
    const QString display = startPicking();
    key(QStringLiteral("Tab"));
    key(QStringLiteral("f"));
    key(QStringLiteral("Return"));
    r = resultOf(display);
    ASSERT_TRUE(r);
    EXPECT_EQ(rectOf(r->value(QStringLiteral("rect"))), QRect(640, 0, 640, 800));
}

TEST_F(SessionKeysScenario, CopiesTheColourUnderTheLoupeAndKeepsItsZoom)
{
    const QString red = picture(
        QStringLiteral("red.png"), [](QPainter& painter) { painter.fillRect(100, 40, 200, 320, Qt::red); },
        QSize(400, 400));
    Fixture fixture({QStringLiteral("--geometry"), QStringLiteral("400x400+40+300"), QStringLiteral("image"), red});
    ASSERT_NE(fixture.window, 0u);
    const std::optional<QRect> body = windowGeometry({QStringLiteral("-id"), hex(fixture.window)});
    ASSERT_TRUE(body);
    launch();
    const QPoint onRed = body->topLeft() + QPoint(200, 200);
    const struct {
        const char* key;
        const char* text;
    } cases[] = {{"c", "#FF0000"}, {"shift+c", "rgb(255, 0, 0)"}, {"alt+c", "hsl(0, 100%, 50%)"}};
    for (const auto& c : cases) {
        setClipboard(QStringLiteral("before"));
        moveTo(onRed);
        const QString id = startPicking();
        key(QStringLiteral("s"));  // a screenshot session shows and copies colours
        moveTo(onRed + QPoint(1, 0));
        if (*c.key == 'c') {
            // The loupe is up, undimmed red at its centre, with the colour's tag.
            ASSERT_TRUE(
                waitForScreen([&](const QImage& shot) { return isRed(shot.pixelColor(onRed + QPoint(78, -77))); }));
            EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-colour-tag")).isEmpty());
        }
        key(QString::fromLatin1(c.key));
        EXPECT_EQ(kindOf(id), QStringLiteral("cancelled")) << c.key;
        EXPECT_TRUE(TestSupport::waitUntil([&] { return clipboard() == QLatin1String(c.text); }, 10000))
            << c.key << ": " << clipboard().toStdString();
    }

    // The pointer one pixel left of the red square's edge: red begins half a
    // magnified pixel right of the loupe's centre, 4 pixels at zoom 8, 8 at 16.
    // The loupe sits above right of the pointer: its centre 77 pixels right and up.
    const QPoint edge = body->topLeft() + QPoint(99, 200);
    const QPoint probe = edge + QPoint(77 + 6, -77 - 20);
    const auto zoomEight = [&](const QImage& shot) { return isRed(shot.pixelColor(probe)); };
    moveTo(edge);
    QString id = startPicking();
    moveTo(edge + QPoint(0, 1));
    moveTo(edge);
    ASSERT_TRUE(waitForScreen(zoomEight)) << "no loupe at zoom 8";
    key(QStringLiteral("equal"));
    ASSERT_TRUE(waitForScreen([&](const QImage& shot) { return !zoomEight(shot); })) << "the zoom did not change";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-loupe-zoom-16")).isEmpty());
    key(QStringLiteral("Escape"));
    EXPECT_EQ(kindOf(id), QStringLiteral("cancelled"));

    // The next session starts at the zoom the last one left.
    id = startPicking();
    moveTo(edge + QPoint(0, 1));
    moveTo(edge);
    ASSERT_TRUE(waitForScreen([&](const QImage& shot) {
        const QColor c = shot.pixelColor(probe);
        // The loupe is there (its centre column is crossed by the accent), and not at zoom 8.
        return !isRed(c) && shot.pixelColor(edge + QPoint(77 + 12, -77 - 20)).red() > 230 && !zoomEight(shot);
    }));
    key(QStringLiteral("Escape"));
    EXPECT_EQ(kindOf(id), QStringLiteral("cancelled"));
}

namespace {

// The fixture's elements by name, in root pixels.
QHash<QString, QRect> widgets(Fixture& fixture)
{
    QHash<QString, QRect> out;
    fixture.process().waitForPrefix(QStringLiteral("widget password"));
    for (const QString& line : fixture.process().lines()) {
        const QStringList f = line.split(u' ');
        if (f.size() == 6 && f[0] == QLatin1String("widget"))
            out.insert(f[1], QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()));
    }
    return out;
}

}  // namespace

TEST_F(SessionKeysScenario, HoldingCtrlPicksElementsOfAProgramStartedWithAccessibility)
{
    // The accessibility bus is up before the program starts, as on a desktop that runs it.
    run(QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.a11y.Bus"),
         QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
         QStringLiteral("org.a11y.Bus.GetAddress")});
    Fixture fixture({QStringLiteral("--geometry"), QStringLiteral("360x420+100+100"), QStringLiteral("a11y")});
    ASSERT_NE(fixture.window, 0u);
    const QHash<QString, QRect> w = widgets(fixture);
    ASSERT_EQ(w.size(), 6);
    launch();
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage before(grabRoot(dir.path(), QStringLiteral("before.png")));
    const QRect alpha = w[QStringLiteral("alpha")], inner = w[QStringLiteral("inner")];
    const auto lit = [&](const QImage& shot, QPoint p) { return shade(shot, before, p) == Shade::lit; };
    const QPoint onAlpha = alpha.topLeft() + QPoint(8, 5);
    const QPoint inInnerBox = inner.bottomLeft() + QPoint(8, -8);

    moveTo(onAlpha);
    QString id = startPicking();
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    // Moves of 6 pixels ask again; the program may register with the bus late.
    int jiggle = 0;
    const auto lightButton = [&] {
        return TestSupport::waitUntil(
            [&] {
                moveTo(onAlpha + QPoint((++jiggle % 2) * 6, 0));
                const QImage shot = screen("element");
                return lit(shot, onAlpha + QPoint(20, 4)) && !lit(shot, inInnerBox);
            },
            30000);
    };
    ASSERT_TRUE(lightButton()) << "the button was not lit";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-element-button")).isEmpty());
    // A busy program's answer may stop short of the box (a look-up has about
    // 100 ms): then Up has nowhere to go, and the pointer moved asks again.
    bool boxLit = false;
    for (int tries = 0; !boxLit && tries < 4; ++tries) {
        ASSERT_TRUE(tries == 0 || lightButton()) << "the button was not lit";
        key(QStringLiteral("Up"));
        boxLit = TestSupport::waitUntil([&] { return lit(screen("probe"), inInnerBox); }, 8000);
    }
    ASSERT_TRUE(boxLit) << "Up lit no box";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-session-element-box")).isEmpty());
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    std::optional<QJsonObject> r = resultOf(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(rectOf(r->value(QStringLiteral("rect"))), inner);

    // C on the button copies its text and ends the session.
    setClipboard(QStringLiteral("before"));
    id = startPicking();
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            moveTo(onAlpha + QPoint((++jiggle % 2) * 6, 0));
            const QImage shot = screen("element");
            return lit(shot, onAlpha + QPoint(20, 4)) && !lit(shot, inInnerBox);
        },
        30000))
        << "the button was not lit";
    // Each question to the program waits a quarter of a second at most; one
    // that a busy program answers later gets a beep and the session stays, and
    // the person presses again.
    for (int press = 0; press < 3; ++press) {
        key(QStringLiteral("c"));
        if (harness->waitForResult(id, 10000))
            break;
    }
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    EXPECT_EQ(kindOf(id), QStringLiteral("cancelled"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return clipboard() == QLatin1String("Alpha"); }, 10000))
        << clipboard().toStdString();

    // On the password field nothing is copied and the session stays: a click then takes the field.
    setClipboard(QStringLiteral("before"));
    const QRect password = w[QStringLiteral("password")];
    const QPoint onPassword = password.topLeft() + QPoint(30, 8);
    id = startPicking();
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            moveTo(onPassword + QPoint((++jiggle % 2) * 6, 0));
            // The field, not the whole window a slow answer leaves lit.
            const QImage shot = screen("element");
            return lit(shot, password.topRight() + QPoint(-10, 11)) && !lit(shot, inInnerBox);
        },
        30000))
        << "the password field was not lit";
    key(QStringLiteral("c"));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    r = resultOf(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value(QStringLiteral("result")).toString(), QStringLiteral("region"));
    EXPECT_EQ(rectOf(r->value(QStringLiteral("rect"))), password);
    EXPECT_EQ(clipboard(), QStringLiteral("before"));
}

TEST_F(SessionKeysScenario, TheWheelScalesAnAnnotatedRegionAndACopiedRegionIsRememberedForTab)
{
    launch();
    moveTo({100, 100});
    const QString id = startShown(QStringLiteral("region"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300"),
             QStringLiteral("mousemove"), QStringLiteral("450"), QStringLiteral("400"), QStringLiteral("mouseup"),
             QStringLiteral("1")});
    // One wheel notch away from the region and its toolbar: 2 % larger about the centre.
    moveTo({560, 80});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    xdotool({QStringLiteral("click"), QStringLiteral("4")});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    key(QStringLiteral("Return"));
    const std::optional<QJsonObject> copied = resultOf(id);
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->value(QStringLiteral("result")).toString(), QStringLiteral("clipboard"));
    EXPECT_EQ(copied->value(QStringLiteral("width")).toInt(), 306);
    EXPECT_EQ(copied->value(QStringLiteral("height")).toInt(), 204);

    // Tab in the next session takes that region again.
    const QString tab = startPicking();
    key(QStringLiteral("Tab"));
    const std::optional<QJsonObject> again = resultOf(tab);
    ASSERT_TRUE(again);
    EXPECT_EQ(rectOf(again->value(QStringLiteral("rect"))), QRect(147, 198, 306, 204));

    // Ctrl+L hands an annotated region to scroll capture.
    moveTo({100, 100});
    const QString scroll = startShown(QStringLiteral("region"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300"),
             QStringLiteral("mousemove"), QStringLiteral("450"), QStringLiteral("400"), QStringLiteral("mouseup"),
             QStringLiteral("1")});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    key(QStringLiteral("ctrl+l"));
    const std::optional<QJsonObject> handed = resultOf(scroll);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->value(QStringLiteral("result")).toString(), QStringLiteral("region"));
    EXPECT_EQ(rectOf(handed->value(QStringLiteral("rect"))), QRect(150, 200, 300, 200));
}
