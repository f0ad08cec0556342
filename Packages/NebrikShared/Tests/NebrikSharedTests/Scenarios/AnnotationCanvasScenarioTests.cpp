// The annotation canvas as a person meets it: the test program's window
// (stikto-annotation-canvas) on the test desktop, the pointer and wheel driven
// with xdotool, pictures dragged in from the test's drag source
// (stikto-drag-source), and what the program prints and writes.
#include "Scenarios/WatchedProgram.h"
#include "TestSupport/TestSupport.h"

#include "NebrikAnnotation/AnnotationElement.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

constexpr int kTimeoutMs = 30000;

QString canvasProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikAnnotation/stikto-annotation-canvas");
}

QString dragSourceProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/StiktoApp/stikto-drag-source");
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, 20000);
    ASSERT_TRUE(result.finished && result.exitCode == 0)
        << args.join(' ').toStdString() << ": " << result.err.toStdString();
}

struct Geometry {
    QString id;
    QRect rect;
};

std::optional<Geometry> canvasWindow()
{
    const QString ids =
        QString::fromUtf8(
            run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^stikto-annotation-canvas$"}).out)
            .trimmed();
    if (ids.isEmpty())
        return std::nullopt;
    const QString id = ids.split(u'\n').first();
    const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", id}).out);
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")),
        y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")), w(QStringLiteral("Width:\\s+(\\d+)")),
        h(QStringLiteral("Height:\\s+(\\d+)"));
    return Geometry{id, QRect(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt(),
                              w.match(info).captured(1).toInt(), h.match(info).captured(1).toInt())};
}

QImage screenshot(const QString& name)
{
    const QString path = TestSupport::takeScreenshot(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

QJsonObject rectangle(const QRectF& rect, bool filled)
{
    NebrikAnnotation::AnnotationElement element;
    element.id = QUuid::createUuid();
    element.kind = NebrikAnnotation::AnnotationKindCase::rectangle;
    element.geometry = NebrikAnnotation::Geometry::rect(rect);
    element.style.cornerRadius = 0;
    if (filled)
        element.style.fillColor = NebrikAnnotation::RGBAColor{1, 0, 0, 1};
    return element.toJson();
}

class AnnotationCanvasScenario : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QFile::exists(canvasProgram())) << canvasProgram().toStdString(); }
    void TearDown() override { run(QStringLiteral("xdotool"), {"mouseup", "1"}); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Starts the program on a white image with the elements, and waits for its window.
    std::optional<Geometry> open(QSize size, const QJsonArray& elements, const QStringList& options = {})
    {
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        // A dark mark at the centre, and coloured corners, to see zooming by.
        for (int y = size.height() / 2 - 3; y < size.height() / 2 + 3; ++y)
            for (int x = size.width() / 2 - 3; x < size.width() / 2 + 3; ++x)
                white.setPixel(x, y, qRgb(0, 0, 0));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                white.setPixel(x, y, qRgb(0, 160, 0));
        EXPECT_TRUE(white.save(path(QStringLiteral("base.png"))));
        QFile file(path(QStringLiteral("elements.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(elements).toJson());
        file.close();
        m_canvas.start(canvasProgram(),
                       options + QStringList{"--elements", path(QStringLiteral("elements.json")),
                                             path(QStringLiteral("base.png")), path(QStringLiteral("out.png"))});
        if (!m_canvas.saysLine(QStringLiteral("ready")))
            return std::nullopt;
        std::optional<Geometry> window;
        waitUntil([&] { return (window = canvasWindow()).has_value() && window->rect.width() > 0; }, kTimeoutMs);
        return window;
    }

    void moveTo(const Geometry& window, QPoint local)
    {
        const QPoint at = window.rect.topLeft() + local;
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    }
    bool cursorBecomes(const QString& name) { return m_canvas.saysLine(QStringLiteral("cursor ") + name); }

    QTemporaryDir m_dir;
    WatchedProgram m_canvas{kTimeoutMs};
};

}  // namespace

TEST_F(AnnotationCanvasScenario, WindowHasTheImageSizeAndTheCursorsSayWhatAPressWouldDo)
{
    // The last element starts selected: a rectangle from (60, 50), 120 × 80.
    const auto window = open({300, 200}, QJsonArray{rectangle({60, 50, 120, 80}, false)});
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    EXPECT_EQ(window->rect.size(), QSize(300, 200));
    xdotool({"windowactivate", "--sync", window->id});

    const struct {
        QPoint at;
        const char* cursor;
    } cases[] = {
        {{20, 180}, "arrow"},          // empty canvas, select tool
        {{90, 50}, "openHand"},        // on the rectangle's edge, away from handles
        {{60, 50}, "resize-135"},      // top-left handle
        {{120, 50}, "resize-90"},      // top handle
        {{180, 90}, "resize-0"},       // right handle
        {{49, 39}, "rotation-135"},    // beside the top-left corner, outwards
        {{190, 141}, "rotation-315"},  // beside the bottom-right corner
    };
    for (const auto& c : cases) {
        moveTo(*window, c.at + QPoint(0, 1));
        moveTo(*window, c.at);
        EXPECT_TRUE(cursorBecomes(QString::fromLatin1(c.cursor))) << c.cursor << "\n"
                                                                  << m_canvas.output().toStdString();
        m_canvas.forget();
    }
    // A modifier key changes the cursor without a move: Command (Ctrl) over
    // empty canvas is the marquee; letting go brings the arrow back.
    moveTo(*window, {20, 180});
    ASSERT_TRUE(cursorBecomes(QStringLiteral("arrow")));
    xdotool({"keydown", "ctrl"});
    EXPECT_TRUE(cursorBecomes(QStringLiteral("marquee"))) << m_canvas.output().toStdString();
    m_canvas.forget();
    xdotool({"keyup", "ctrl"});
    EXPECT_TRUE(cursorBecomes(QStringLiteral("arrow"))) << m_canvas.output().toStdString();
}

TEST_F(AnnotationCanvasScenario, TheWheelZoomsAboutTheCentre)
{
    const auto window = open({300, 200}, QJsonArray{});
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    xdotool({"windowactivate", "--sync", window->id});
    moveTo(*window, {250, 150});
    const QImage before = screenshot(QStringLiteral("annotation-canvas-before-zoom"));
    ASSERT_FALSE(before.isNull());
    const QPoint centre = window->rect.center() + QPoint(1, 1);
    const QPoint corner = window->rect.topLeft() + QPoint(19, 19);
    EXPECT_EQ(QColor(before.pixel(centre)).black(), 255);
    EXPECT_EQ(QColor(before.pixel(corner)).green(), 160);
    for (int i = 0; i < 10; ++i)
        xdotool({"click", "4"});
    QImage after;
    ASSERT_TRUE(waitUntil(
        [&] {
            after = screenshot(QStringLiteral("annotation-canvas-zoomed"));
            return !after.isNull() && QColor(after.pixel(corner)).green() != 160;
        },
        kTimeoutMs));
    // The centre stays where it was; the corner moved out of the window.
    EXPECT_EQ(QColor(after.pixel(centre)).black(), 255);
    EXPECT_EQ(QColor(after.pixel(window->rect.topLeft() + QPoint(2, 2))), QColor(Qt::white));
}

TEST_F(AnnotationCanvasScenario, CommandShiftWheelFadesTheElementUnderThePointer)
{
    const auto window = open({300, 200}, QJsonArray{rectangle({60, 50, 120, 80}, true)});
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    xdotool({"windowactivate", "--sync", window->id});
    moveTo(*window, {121, 91});
    moveTo(*window, {120, 90});
    ASSERT_TRUE(cursorBecomes(QStringLiteral("openHand"))) << m_canvas.output().toStdString();
    xdotool({"keydown", "ctrl+shift"});
    xdotool({"click", "5"});
    xdotool({"keyup", "ctrl+shift"});
    // "70%" by the pointer; the picture is taken at once (the readout goes
    // 0.2 s after the last step).
    const QImage shot = screenshot(QStringLiteral("annotation-canvas-opacity-readout"));
    EXPECT_TRUE(m_canvas.saysLine(QStringLiteral("readout 70%"))) << m_canvas.output().toStdString();
    EXPECT_FALSE(shot.isNull());
    xdotool({"key", "Return"});
    ASSERT_TRUE(m_canvas.saysLine(QStringLiteral("saved ") + path(QStringLiteral("out.png"))))
        << m_canvas.output().toStdString();
    const QImage out(path(QStringLiteral("out.png")));
    ASSERT_EQ(out.size(), QSize(300, 200));
    // Red at 0.7 over white: green and blue at 0.3 × 255.
    const QColor fill = out.pixelColor(120, 90);
    EXPECT_EQ(fill.red(), 255);
    EXPECT_NEAR(fill.green(), 77, 4);
    EXPECT_NEAR(fill.blue(), 77, 4);
}

TEST_F(AnnotationCanvasScenario, APictureDraggedInBecomesAnImageWhereItWasDropped)
{
    ASSERT_TRUE(QFile::exists(dragSourceProgram()));
    const auto window = open({400, 300}, QJsonArray{});
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    xdotool({"windowmove", "--sync", window->id, "400", "200"});
    const auto moved = canvasWindow();
    ASSERT_TRUE(moved);

    QImage blue(60, 40, QImage::Format_RGB32);
    blue.fill(QColor(20, 40, 220));
    ASSERT_TRUE(blue.save(path(QStringLiteral("dropped.png"))));

    auto drag = [&](const QStringList& payload, const QString& finish) {
        // Only this drag's positions count: read what the canvas said so far, then forget it.
        m_canvas.says(QString());
        m_canvas.forget();
        WatchedProgram source{kTimeoutMs};
        source.start(dragSourceProgram(), QStringList{"--at", "100,300"} + payload);
        ASSERT_TRUE(source.saysLine(QStringLiteral("ready")));
        xdotool({"mousemove", "170", "345"});
        xdotool({"mousedown", "1"});
        ASSERT_TRUE(source.saysLine(QStringLiteral("dragging")));
        const QPoint target = moved->rect.topLeft() + QPoint(200, 150);
        // The source tells the target a new position only once the last one is
        // answered, so under load the drop can carry the position before the
        // last: that one is a point away from the target too.
        for (const QPoint step : {QPoint(300, 320), target - QPoint(10, 10), target - QPoint(1, 1), target})
            xdotool({"mousemove", QString::number(step.x()), QString::number(step.y())});
        if (finish == QLatin1String("finished copy")) {
            EXPECT_TRUE(source.saysLine(QStringLiteral("action copy"))) << source.output().toStdString();
            EXPECT_TRUE(nudgeUntilDragHeard(m_canvas, target, [&](QPoint step) {
                xdotool({"mousemove", QString::number(step.x()), QString::number(step.y())});
            })) << m_canvas.output().toStdString();
        }
        xdotool({"mouseup", "1"});
        EXPECT_TRUE(source.saysLine(finish)) << source.output().toStdString();
    };
    drag({"--text", "not a picture"}, QStringLiteral("finished ignore"));
    drag({"--file", path(QStringLiteral("dropped.png"))}, QStringLiteral("finished copy"));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("annotation-canvas-dropped")).isEmpty());

    xdotool({"windowactivate", "--sync", moved->id});
    xdotool({"key", "Return"});
    ASSERT_TRUE(m_canvas.saysLine(QStringLiteral("saved ") + path(QStringLiteral("out.png"))))
        << m_canvas.output().toStdString();
    const QImage out(path(QStringLiteral("out.png")));
    // The picture at its own size, centred where it was dropped, (200, 150):
    // the drop's place is the last position the drag reported, within a point
    // or two of the pointer.
    QRect blueArea;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (out.pixelColor(x, y) == QColor(20, 40, 220))
                blueArea |= QRect(x, y, 1, 1);
    EXPECT_EQ(blueArea.size(), QSize(60, 40));
    EXPECT_LE((blueArea.center() - QPoint(200, 150)).manhattanLength(), 4) << blueArea.x() << "," << blueArea.y();
}

// --- Drawing and typing on the canvas --------------------------------------

namespace {

// The pixels of the output that differ from the white input.
QRect changedArea(const QImage& out, const QRect& within)
{
    QRect area;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (out.pixelColor(x, y) != QColor(Qt::white))
                area |= QRect(x, y, 1, 1);
    return area;
}

// Pixel by pixel: colour-space tags of the files do not count.
bool sameImage(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

}  // namespace

class AnnotationCanvasGestureScenario : public AnnotationCanvasScenario {
protected:
    std::optional<Geometry> openPlain(QSize size = {300, 200})
    {
        // A plain white picture: the output is compared with it.
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_TRUE(white.save(path(QStringLiteral("plain.png"))));
        m_canvas.start(canvasProgram(), {path(QStringLiteral("plain.png")), path(QStringLiteral("out.png"))});
        if (!m_canvas.saysLine(QStringLiteral("ready")))
            return std::nullopt;
        std::optional<Geometry> window;
        waitUntil([&] { return (window = canvasWindow()).has_value() && window->rect.width() > 0; }, kTimeoutMs);
        if (window)
            xdotool({"windowactivate", "--sync", window->id});
        return window;
    }
    void key(const QString& keys) { xdotool({"key", "--delay", "30", keys}); }
    void type(const QString& text) { xdotool({"type", "--delay", "40", text}); }
    void dragFrom(const Geometry& window, QPoint from, QPoint to)
    {
        moveTo(window, from);
        xdotool({"mousedown", "1"});
        for (int step = 1; step <= 4; ++step)
            moveTo(window, from + (to - from) * step / 4);
        xdotool({"mouseup", "1"});
    }
    void clickAt(const Geometry& window, QPoint at)
    {
        moveTo(window, at);
        xdotool({"click", "1"});
    }
    QImage save()
    {
        m_canvas.forget();
        key(QStringLiteral("Return"));
        if (!m_canvas.saysLine(QStringLiteral("saved ") + path(QStringLiteral("out.png"))))
            return QImage();
        return QImage(path(QStringLiteral("out.png")));
    }
    QImage input() const { return QImage(path(QStringLiteral("plain.png"))); }
};

TEST_F(AnnotationCanvasGestureScenario, ARectangleDragDrawsAndCtrlZTakesItBack)
{
    auto window = openPlain();
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    key(QStringLiteral("r"));
    dragFrom(*window, {60, 50}, {200, 150});
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("annotation-canvas-rectangle-drawn")).isEmpty());
    QImage out = save();
    ASSERT_FALSE(out.isNull()) << m_canvas.output().toStdString();
    // A red outline round a white inside.
    const QColor edge = out.pixelColor(60, 100);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 80);
    EXPECT_EQ(out.pixelColor(130, 100), QColor(Qt::white));
    const QRect drawn = changedArea(out, out.rect());
    EXPECT_LE(std::abs(drawn.left() - 60), 12);
    EXPECT_LE(std::abs(drawn.right() - 200), 12);

    // The same with Ctrl+Z before Return: the input comes back exactly.
    m_canvas.stop();
    window = openPlain();
    ASSERT_TRUE(window);
    key(QStringLiteral("r"));
    dragFrom(*window, {60, 50}, {200, 150});
    key(QStringLiteral("ctrl+z"));
    out = save();
    ASSERT_FALSE(out.isNull()) << m_canvas.output().toStdString();
    EXPECT_TRUE(sameImage(out, input()));
}

TEST_F(AnnotationCanvasGestureScenario, TextTypedInPlaceIsKeptByReturnAndDroppedByEscape)
{
    auto window = openPlain();
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    key(QStringLiteral("t"));
    clickAt(*window, {40, 100});
    type(QStringLiteral("Hello"));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("annotation-canvas-typing-hello")).isEmpty());
    key(QStringLiteral("Return"));
    QImage out = save();
    ASSERT_FALSE(out.isNull()) << m_canvas.output().toStdString();
    // Red glyphs, their first line centred on the click, to the right of it.
    const QRect glyphs = changedArea(out, out.rect());
    ASSERT_FALSE(glyphs.isEmpty());
    EXPECT_GE(glyphs.left(), 30);
    EXPECT_LE(glyphs.left(), 60);
    EXPECT_GT(glyphs.width(), 60);
    EXPECT_LE(glyphs.top(), 100);
    EXPECT_GE(glyphs.bottom(), 100);
    int red = 0;
    for (int y = glyphs.top(); y <= glyphs.bottom(); ++y)
        for (int x = glyphs.left(); x <= glyphs.right(); ++x) {
            const QColor pixel = out.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
        }
    EXPECT_GT(red, 100);

    // Escape instead of Return: nothing stays.
    m_canvas.stop();
    window = openPlain();
    ASSERT_TRUE(window);
    key(QStringLiteral("t"));
    clickAt(*window, {40, 100});
    type(QStringLiteral("Hello"));
    key(QStringLiteral("Escape"));
    out = save();
    ASSERT_FALSE(out.isNull()) << m_canvas.output().toStdString();
    EXPECT_TRUE(sameImage(out, input()));
}

TEST_F(AnnotationCanvasGestureScenario, AHeldSpaceMovesTheSelectionFromEmptyCanvas)
{
    // A short repeat delay, so that the held key repeats during the drag.
    run(QStringLiteral("xset"), {"r", "on"});
    run(QStringLiteral("xset"), {"r", "rate", "50", "40"});
    auto window = openPlain();
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    key(QStringLiteral("r"));
    dragFrom(*window, {40, 40}, {100, 90});
    m_canvas.forget();
    xdotool({"keydown", "space"});
    EXPECT_TRUE(cursorBecomes(QStringLiteral("openHand"))) << m_canvas.output().toStdString();
    // From empty canvas, far from the rectangle.
    moveTo(*window, {200, 150});
    xdotool({"mousedown", "1"});
    for (int step = 1; step <= 8; ++step)
        moveTo(*window, QPoint(200 + 10 * step, 150 + 5 * step));
    xdotool({"mouseup", "1"});
    xdotool({"keyup", "space"});
    run(QStringLiteral("xset"), {"r", "rate"});
    const QImage out = save();
    ASSERT_FALSE(out.isNull()) << m_canvas.output().toStdString();
    // Moved by (80, 40).
    const QRect drawn = changedArea(out, out.rect());
    EXPECT_LE(std::abs(drawn.left() - 120), 8) << drawn.x() << "," << drawn.y();
    EXPECT_LE(std::abs(drawn.top() - 80), 8) << drawn.x() << "," << drawn.y();
}

TEST_F(AnnotationCanvasGestureScenario, ABadgeLabelAndAWatermarkTypedInPlace)
{
    auto window = openPlain({400, 300});
    ASSERT_TRUE(window) << m_canvas.output().toStdString();
    // A badge, then a click on it opens its label.
    key(QStringLiteral("n"));
    clickAt(*window, {100, 100});
    xdotool({"mousemove", "--window", window->id, "300", "250"});
    clickAt(*window, {100, 100});
    type(QStringLiteral("7"));
    key(QStringLiteral("Return"));
    // The watermark: its tiles follow each keystroke.
    key(QStringLiteral("w"));
    clickAt(*window, {200, 150});
    type(QStringLiteral("DRAFT"));
    QImage typed;
    const QRect corner = QRect(window->rect.topLeft(), QSize(120, 80));
    ASSERT_TRUE(waitUntil(
        [&] {
            typed = screenshot(QStringLiteral("annotation-canvas-watermark-typing"));
            if (typed.isNull())
                return false;
            // A tile away from the one being typed shows the text already.
            for (int y = corner.top(); y < corner.bottom(); ++y)
                for (int x = corner.left(); x < corner.right(); ++x)
                    if (QColor(typed.pixel(x, y)) != QColor(Qt::white) && QColor(typed.pixel(x, y)).red() > 150)
                        return true;
            return false;
        },
        kTimeoutMs));
    key(QStringLiteral("Return"));
    const QImage out = save();
    ASSERT_FALSE(out.isNull()) << m_canvas.output().toStdString();
    EXPECT_FALSE(changedArea(out, QRect(0, 0, 120, 80)).isEmpty()) << "tiles over the whole image";
    // The badge keeps its place under the tiles.
    EXPECT_GT(out.pixelColor(100, 100).red(), 150);
}
