#pragma once
// The harness's live mode as the scenarios drive it: start it with options,
// draw with xdotool, grab the screen until it shows what is waited for, and
// read the ink it writes at Stop.
#include "CaptureHarnessProcess.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace LiveScenario {

using namespace CaptureScenario;

class LiveCanvasScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitors.ready);
        harness.start();
        ASSERT_TRUE(harness.waitForEvent(QStringLiteral("ready"))) << "no ready line";
    }

    // Starts live mode (gdbus's a{sv} text) and waits until its panels are drawn.
    void startLive(const QString& options = QStringLiteral("{}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("live"), options});
        ASSERT_TRUE(call.ok) << call.err.toStdString();
        id = startedId(call);
        ASSERT_TRUE(harness.waitForEvent(QStringLiteral("shown"), id)) << "live mode never drawn";
    }
    void xdotool(const QStringList& args)
    {
        const auto r = TestSupport::run(QStringLiteral("xdotool"), args, 20000);
        ASSERT_TRUE(r.finished && r.exitCode == 0) << args.join(u' ').toStdString();
    }
    // A press at the first point, moves through the others, a release. The
    // moves come at a hand's pace: Qt merges motion it has not yet handled.
    void drag(const QList<QPoint>& points, const QStringList& held = {})
    {
        QStringList args;
        for (const QString& key : held)
            args << QStringLiteral("keydown") << key;
        args << QStringLiteral("mousemove") << QString::number(points.first().x())
             << QString::number(points.first().y()) << QStringLiteral("mousedown") << QStringLiteral("1");
        for (qsizetype i = 1; i < points.size(); ++i)
            args << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                 << QString::number(points[i].x()) << QString::number(points[i].y());
        args << QStringLiteral("mouseup") << QStringLiteral("1");
        for (const QString& key : held)
            args << QStringLiteral("keyup") << key;
        xdotool(args);
    }
    void click(QPoint at, const QStringList& held = {}) { drag({at}, held); }
    // Notches of the wheel at a point: button 4 turns it up, 5 down.
    void wheel(QPoint at, int notches, int button = 4)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QString::number(notches), QStringLiteral("--delay"), QStringLiteral("20"),
                 QString::number(button)});
    }
    // Starts with the rectangle tool, draws (100, 100)–(200, 200) and
    // Ctrl-clicks its left edge to select it.
    void startWithASelectedRectangle()
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
        startLive(QStringLiteral("{'tool': <'rectangle'>}"));
        const int mark = lineMark();
        drag({{100, 100}, {150, 150}, {200, 200}});
        ASSERT_TRUE(waitForElements(1, mark));
        click({100, 150}, {QStringLiteral("ctrl")});
    }
    void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

    // The next document line from `from` on, and the count of elements it tells.
    int lineMark() { return harness.lineCount(); }
    std::optional<int> documentElements(int from)
    {
        const std::optional<QJsonObject> line = harness.waitForEvent(QStringLiteral("document"), id, from);
        if (!line)
            return std::nullopt;
        screenDrawnOn = line->value(QStringLiteral("screen")).toString();
        return line->value(QStringLiteral("elements")).toInt();
    }
    // Waits for a document line that tells `count` elements.
    bool waitForElements(int count, int from)
    {
        const std::optional<QJsonObject> line = harness.waitFor(
            [&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == QLatin1String("document") &&
                       o.value(QStringLiteral("elements")).toInt() == count;
            },
            from);
        if (line)
            screenDrawnOn = line->value(QStringLiteral("screen")).toString();
        return line.has_value();
    }

    // Grabs the screen until the picture passes `accept`; the last grab either way.
    QImage grabUntil(const char* name, const std::function<bool(const QImage&)>& accept)
    {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        QImage image;
        TestSupport::waitUntil(
            [&] {
                const auto r = TestSupport::run(QStringLiteral("import"),
                                                {QStringLiteral("-window"), QStringLiteral("root"), path},
                                                TestSupport::helperTimeoutMs);
                image = QImage(path).convertToFormat(QImage::Format_RGB32);
                return r.finished && r.exitCode == 0 && !image.isNull() && accept(image);
            },
            timeoutMs);
        return image;
    }

    // Stop: the ink of each screen by name.
    QHash<QString, QImage> stopAndReadInk()
    {
        const int from = lineMark();
        QHash<QString, QImage> inks;
        EXPECT_TRUE(callHarness(QStringLiteral("Stop")).ok);
        for (int i = 0; i < 2; ++i) {
            const std::optional<QJsonObject> file = harness.waitFor(
                [&](const QJsonObject& o) {
                    return o.value(QStringLiteral("event")).toString() == QLatin1String("result") &&
                           o.value(QStringLiteral("result")).toString() == QLatin1String("file") &&
                           !inks.contains(o.value(QStringLiteral("screen")).toString());
                },
                from);
            if (!file)
                break;
            inks.insert(file->value(QStringLiteral("screen")).toString(),
                        QImage(file->value(QStringLiteral("path")).toString()).convertToFormat(QImage::Format_ARGB32));
        }
        return inks;
    }

    // The centre of the open menu's yellow swatch (the scenarios draw no
    // yellow ink); nothing while no menu shows. The swatches are 24 apart.
    static std::optional<QPoint> yellowSwatch(const QImage& image)
    {
        QRect area;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 245 && std::abs(qGreen(p) - 204) <= 8 && qBlue(p) < 20)
                    area |= QRect(x, y, 1, 1);
            }
        if (area.width() < 8 || area.height() < 8)
            return std::nullopt;
        return area.center();
    }
    static bool menuShown(const QImage& image) { return yellowSwatch(image).has_value(); }
    static bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120; }
    // Red ink anywhere within `radius` of the point.
    static bool redNear(const QImage& image, QPoint at, int radius = 3)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (image.rect().contains(at + QPoint(dx, dy)) && isRed(image.pixel(at + QPoint(dx, dy))))
                    return true;
        return false;
    }
    static bool inkNear(const QImage& ink, QPoint at, int radius = 3)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (ink.rect().contains(at + QPoint(dx, dy)) && qAlpha(ink.pixel(at + QPoint(dx, dy))) > 128)
                    return true;
        return false;
    }

    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    Harness harness{home};
    QString id;
    // The screen of the last document line.
    QString screenDrawnOn;
};

}  // namespace LiveScenario
