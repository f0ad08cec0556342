// The hint panel of a region session as a person sees it on a desktop with two
// monitors and a compositor: the capture harness started over D-Bus, the
// pointer and keys from xdotool, the panel found in ImageMagick's grabs of the
// screen (a dark rounded panel 24 points in from a corner of the monitor that
// has the keyboard) and its captions read back with tesseract.
#include "CaptureHarnessProcess.h"

#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

const QRect leftMonitor(0, 0, 640, 800);
const QRect rightMonitor(640, 0, 640, 800);

enum class Corner { bottomLeft, bottomRight };

double luminance(QRgb c)
{
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// The panel's height at a corner of a monitor, 0 when none is there: the
// column 6 points inside its outer edge, dark from 12 points above its bottom
// (past the rounded corner) up to its top.
int panelHeight(const QImage& screen, const QRect& monitor, Corner corner)
{
    const int x = corner == Corner::bottomLeft ? monitor.left() + 24 + 6 : monitor.right() - 24 - 6;
    const int bottom = monitor.bottom() - 24;
    if (luminance(screen.pixel(x, bottom - 12)) > 35)
        return 0;
    int y = bottom - 12;
    while (y > monitor.top() && luminance(screen.pixel(x, y - 1)) <= 35)
        --y;
    return bottom - y + 1;
}

class HintPanelScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitors.ready);
        harness = std::make_unique<Harness>(home);
        harness->start();
        ASSERT_TRUE(harness->waitForEvent(QStringLiteral("ready"))) << "no ready line";
    }
    QString startShown(const QString& mode)
    {
        // The last session's overlay is off the screen before this one freezes it.
        EXPECT_TRUE(waitForStillScreen(dir.path()));
        const Call call = callHarness(QStringLiteral("Start"), {mode, QStringLiteral("{}")});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        const QString id = startedId(call);
        EXPECT_TRUE(harness->waitForEvent(QStringLiteral("shown"), id)) << mode.toStdString();
        return id;
    }
    void xdotool(const QStringList& args)
    {
        ASSERT_TRUE(CaptureScenario::xdotool(args)) << args.join(u' ').toStdString();
    }
    void moveTo(QPoint p) { xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }
    QImage grab()
    {
        const QString path = grabRoot(dir.path(), QStringLiteral("screen.png"));
        return path.isEmpty() ? QImage() : QImage(path);
    }
    // Grabs the screen until the condition holds on it; the last grab.
    std::optional<QImage> waitForScreen(const std::function<bool(const QImage&)>& condition)
    {
        QImage last;
        const bool met = TestSupport::waitUntil(
            [&] {
                last = grab();
                return !last.isNull() && condition(last);
            },
            timeoutMs);
        return met ? std::optional<QImage>(last) : std::nullopt;
    }
    void cancel(const QString& id)
    {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        const std::optional<QJsonObject> result = harness->waitForEvent(QStringLiteral("result"), id);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    }
    // Tesseract's reading of the panel at the bottom-left of the left monitor,
    // white text turned dark on light and enlarged.
    QString readPanel(const QImage& screen, int height)
    {
        const QString crop = dir.filePath(QStringLiteral("panel.png"));
        screen.copy(QRect(24, 800 - 24 - height, 380, height)).save(crop);
        const QString prepared = dir.filePath(QStringLiteral("panel-ocr.png"));
        TestSupport::run(QStringLiteral("convert"),
                         {crop, QStringLiteral("-colorspace"), QStringLiteral("gray"), QStringLiteral("-negate"),
                          QStringLiteral("-resize"), QStringLiteral("400%"), QStringLiteral("-threshold"),
                          QStringLiteral("50%"), prepared},
                         TestSupport::helperTimeoutMs);
        const TestSupport::ProcessResult r =
            TestSupport::run(QStringLiteral("tesseract"), {prepared, QStringLiteral("-"), QStringLiteral("--psm"),
                                                           QStringLiteral("6")},
                             TestSupport::helperTimeoutMs);
        return QString::fromUtf8(r.out);
    }

    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    std::unique_ptr<Harness> harness;
};

}  // namespace

TEST_F(HintPanelScenario, TheHintFollowsTheSessionOnTheMonitorWithTheKeyboard)
{
    moveTo({300, 400});
    const QString translate = startShown(QStringLiteral("translate"));
    // The idle hint with the mode chips, bottom left of the monitor under the pointer only.
    std::optional<QImage> screen = waitForScreen([](const QImage& s) {
        return panelHeight(s, leftMonitor, Corner::bottomLeft) > 0;
    });
    ASSERT_TRUE(screen) << "no hint panel";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-idle-translate")).isEmpty());
    const int idleHeight = panelHeight(*screen, leftMonitor, Corner::bottomLeft);
    EXPECT_EQ(panelHeight(*screen, rightMonitor, Corner::bottomLeft), 0);
    EXPECT_EQ(panelHeight(*screen, leftMonitor, Corner::bottomRight), 0);
    // Captions in this desktop's key names: "Hold Ctrl", "Esc", "Ctrl+/".
    const QString read = readPanel(*screen, idleHeight);
    EXPECT_TRUE(read.contains(QLatin1String("Hold Ctr"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QLatin1String("Esc"))) << read.toStdString();
    EXPECT_FALSE(read.contains(QChar(u'⌘'))) << read.toStdString();

    // A drag: the dragging hint, shorter (no chips); a drag over the bottom
    // left pushes it to the bottom right.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200"),
             QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    screen = waitForScreen([&](const QImage& s) {
        const int h = panelHeight(s, leftMonitor, Corner::bottomLeft);
        return h > 0 && h < idleHeight - 20;
    });
    ASSERT_TRUE(screen) << "no dragging hint";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-dragging")).isEmpty());
    const int draggingHeight = panelHeight(*screen, leftMonitor, Corner::bottomLeft);
    moveTo({200, 600});
    moveTo({40, 780});
    screen = waitForScreen([&](const QImage& s) {
        return panelHeight(s, leftMonitor, Corner::bottomRight) == draggingHeight &&
               panelHeight(s, leftMonitor, Corner::bottomLeft) == 0;
    });
    ASSERT_TRUE(screen) << "the hint did not leave the selection";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-dragging-moved")).isEmpty());
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const std::optional<QJsonObject> result = harness->waitForEvent(QStringLiteral("result"), translate);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("image"));

    // The next session starts in the first corner again; text capture has the same rows.
    moveTo({300, 400});
    const QString text = startShown(QStringLiteral("text"));
    ASSERT_TRUE(waitForScreen([&](const QImage& s) {
        return panelHeight(s, leftMonitor, Corner::bottomLeft) == idleHeight;
    }));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-idle-text")).isEmpty());
    cancel(text);

    // On the right monitor, only the right monitor hints.
    moveTo({900, 400});
    const QString scroll = startShown(QStringLiteral("scroll"));
    screen = waitForScreen([&](const QImage& s) { return panelHeight(s, rightMonitor, Corner::bottomLeft) > 0; });
    ASSERT_TRUE(screen);
    EXPECT_EQ(panelHeight(*screen, leftMonitor, Corner::bottomLeft), 0);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-idle-scroll")).isEmpty());
    cancel(scroll);
}

TEST_F(HintPanelScenario, CtrlSlashHidesTheHintForTheNextSessionsUntilPressedAgain)
{
    moveTo({300, 400});
    const QString first = startShown(QStringLiteral("translate"));
    ASSERT_TRUE(waitForScreen([](const QImage& s) { return panelHeight(s, leftMonitor, Corner::bottomLeft) > 0; }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+slash")});
    ASSERT_TRUE(waitForScreen([](const QImage& s) { return panelHeight(s, leftMonitor, Corner::bottomLeft) == 0; }))
        << "Ctrl+/ left the hint";
    cancel(first);
    // Stored in the harness's settings file.
    const auto stored = [this] {
        QDirIterator files(home.configHome(), {QStringLiteral("defaults.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QJsonObject object = QJsonDocument::fromJson(TestSupport::readFile(files.next())).object();
            if (object.value(QStringLiteral("screenshot.hintPanelHidden")).toBool())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(TestSupport::waitUntil(stored)) << "not stored";

    // The next session shows none, also while a region is dragged (the
    // overlay redrawn, its hint brought up to date).
    const QString second = startShown(QStringLiteral("translate"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("350"), QStringLiteral("350"),
             QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("420")});
    // The dragged region is cut out of the dimming at full brightness.
    const std::optional<QImage> dragged = waitForScreen([](const QImage& s) {
        return luminance(s.pixel(350, 380)) > luminance(s.pixel(200, 200)) + 20;
    });
    ASSERT_TRUE(dragged);
    EXPECT_EQ(panelHeight(*dragged, leftMonitor, Corner::bottomLeft), 0);
    EXPECT_EQ(panelHeight(grab(), leftMonitor, Corner::bottomLeft), 0);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-switched-off")).isEmpty());

    // Ctrl+/ again brings it back at once, here the dragging hint.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+slash")});
    ASSERT_TRUE(waitForScreen([](const QImage& s) { return panelHeight(s, leftMonitor, Corner::bottomLeft) > 0; }));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(harness->waitForEvent(QStringLiteral("result"), second));
}
