// Presentation snapshots leave our own windows out, as recordings do: both the
// one with the screen behind the ink (Ctrl+S) and the ink alone (Ctrl+Shift+S)
// are taken while the toolbar and the frame are on the screen, over a window
// of another program and the bare desktop, and neither file holds a pixel of
// the toolbar's or the frame's colours.
#include "PresentationScenario.h"
#include "WatchedProgram.h"

#include <gtest/gtest.h>

using namespace PresentationScenario;

namespace {

// The toolbar's dark body (its swatches and glyphs lie on it).
bool isToolbarDark(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 70;
}

// The frame's accent blue (the toolbar's blue swatch too).
bool isFrameBlue(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 40 && qBlue(pixel) > qGreen(pixel) + 20;
}

int count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test)
{
    int found = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += test(image.pixel(x, y)) ? 1 : 0;
    return found;
}

// Pixels of `image` in `area` more than `tolerance` away from `before`.
int changed(const QImage& image, const QImage& before, const QRect& area, int tolerance = 12)
{
    int found = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += near(image.pixel(x, y), QColor(before.pixel(x, y)), tolerance) ? 0 : 1;
    return found;
}

}  // namespace

TEST(PresentationSnapshotScenario, BothKindsLeaveTheToolbarAndTheFrameOut)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    desktop.pattern.reset();
    // Another program's window under the toolbar's place, the bare (grey)
    // desktop beside it; no window manager's frame, whose title bar is blue.
    QTemporaryDir scripts;
    const QString script = scripts.filePath(QStringLiteral("tan.tcl"));
    ASSERT_TRUE(TestSupport::writeFile(script, "wm overrideredirect . 1\n"
                                               "wm geometry . 300x140+150+0\n"
                                               ". configure -background #d8b070\n"
                                               "update\n"
                                               "puts \"window [winfo id .]\"\n"
                                               "flush stdout\n"));
    WatchedProgram tan(timeoutMs);
    tan.start(QStringLiteral("wish"), {script});
    ASSERT_TRUE(tan.says(QStringLiteral("window ")));
    const QColor tanColour(0xd8, 0xb0, 0x70);
    ASSERT_TRUE(moveTo({300, 500}));
    const QImage before = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return near(s.pixel(300, 70), tanColour, 4) && near(s.pixel(550, 30), QColor(128, 128, 128), 4);
    });
    ASSERT_TRUE(near(before.pixel(300, 70), tanColour, 4)) << describe(before.pixel(300, 70));
    before.save(desktop.dir.path() + QStringLiteral("/before.png"));

    Presenting presenting(desktop);
    ASSERT_TRUE(presenting.shown);
    ASSERT_TRUE(drag({150, 400}, {450, 420}));
    const QPoint onInk(300, 410);
    std::optional<QRect> toolbar;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            toolbar = windowGeometry({QStringLiteral("-name"), QStringLiteral("presentation toolbar")});
            return toolbar && isMapped(QStringLiteral("presentation toolbar"));
        },
        timeoutMs));
    const QRect monitor(0, 0, 640, 800);
    const QRegion band = QRegion(monitor) - QRegion(monitor.adjusted(16, 16, -16, -16));
    const auto bandCount = [&](const QImage& image, const std::function<bool(QRgb)>& test) {
        int found = 0;
        for (const QRect& part : band)
            found += count(image, part, test);
        return found;
    };
    // On the screen: the ink, the dark toolbar over the window and the desktop, the blue frame.
    const QImage screen = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return near(s.pixel(onInk), QColor(255, 59, 48), 60) && count(s, *toolbar, isToolbarDark) > 500 &&
               bandCount(s, isFrameBlue) > 1000;
    });
    screen.save(desktop.dir.path() + QStringLiteral("/screen.png"));
    ASSERT_GT(count(screen, *toolbar, isToolbarDark), 500) << "no toolbar on the screen";
    ASSERT_GT(bandCount(screen, isFrameBlue), 1000) << "no frame on the screen";
    ASSERT_TRUE(toolbar->intersects(QRect(150, 0, 300, 140)) && !QRect(150, 0, 300, 140).contains(*toolbar))
        << "the toolbar lies over the window and the desktop";

    // Ctrl+S, then Ctrl+Shift+S once the first is written (each is delivered
    // when it is done, the ink alone sooner).
    QStringList paths;
    for (const QString& keys : {QStringLiteral("ctrl+s"), QStringLiteral("ctrl+shift+s")}) {
        ASSERT_TRUE(key(keys));
        const qsizetype wanted = paths.size() + 1;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                paths.clear();
                for (const QJsonObject& o : desktop.harness.events(QStringLiteral("result"), presenting.id))
                    if (o.value(QStringLiteral("snapshot")).toBool() &&
                        o.value(QStringLiteral("result")).toString() == QLatin1String("file"))
                        paths << o.value(QStringLiteral("path")).toString();
                return paths.size() == wanted;
            },
            timeoutMs))
            << keys.toStdString();
    }
    const QImage withScreen = QImage(paths[0]).convertToFormat(QImage::Format_ARGB32);
    const QImage inkOnly = QImage(paths[1]).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(withScreen.size(), QSize(640, 800));
    ASSERT_EQ(inkOnly.size(), QSize(640, 800));
    withScreen.save(desktop.dir.path() + QStringLiteral("/snapshot-with-screen.png"));
    inkOnly.save(desktop.dir.path() + QStringLiteral("/snapshot-ink.png"));

    // With the screen: the ink and what lies behind our windows, nothing of them.
    EXPECT_TRUE(near(withScreen.pixel(onInk), QColor(255, 59, 48), 60)) << describe(withScreen.pixel(onInk));
    EXPECT_EQ(count(withScreen, withScreen.rect(), isToolbarDark), 0) << "the toolbar's body";
    EXPECT_EQ(count(withScreen, withScreen.rect(), isFrameBlue), 0) << "the frame, or the toolbar's blue";
    EXPECT_EQ(changed(withScreen, before, *toolbar), 0) << "where the toolbar lies: not the window and the desktop";
    int bandChanged = 0;
    for (const QRect& part : band)
        bandChanged += changed(withScreen, before, part);
    EXPECT_EQ(bandChanged, 0) << "where the frame lies: not the desktop";

    // The ink alone: transparent but for the stroke.
    EXPECT_GT(qAlpha(inkOnly.pixel(onInk)), 200);
    const auto opaque = [](const std::function<bool(QRgb)>& test) {
        return [test](QRgb p) { return qAlpha(p) > 0 && test(p); };
    };
    EXPECT_EQ(count(inkOnly, inkOnly.rect(), opaque(isToolbarDark)), 0);
    EXPECT_EQ(count(inkOnly, inkOnly.rect(), opaque(isFrameBlue)), 0);
    EXPECT_EQ(count(inkOnly, *toolbar, [](QRgb p) { return qAlpha(p) > 0; }), 0);
    int bandInk = 0;
    for (const QRect& part : band)
        bandInk += count(inkOnly, part, [](QRgb p) { return qAlpha(p) > 0; });
    EXPECT_EQ(bandInk, 0);
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}
