// The frame that marks a screen while drawing is on: a monitor-sized window
// whose 16 px band glows while the desktop shows inside it, gone 0.15 s after
// it is hidden, and still there when hidden and shown again at once.
#include "PresentationScenario.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace PresentationScenario;

namespace {

std::optional<QJsonObject> setFrame(Desktop& desktop, const QString& options)
{
    const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("presentationFrame"), options});
    if (!call.ok)
        return std::nullopt;
    return desktop.harness.waitForResult(startedId(call), timeoutMs);
}

// xprop's answer; full opacity is the property's absence.
QString opacity()
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("xprop"),
                         {QStringLiteral("-name"), QStringLiteral("presentation frame"),
                          QStringLiteral("_NET_WM_WINDOW_OPACITY")},
                         20000);
    return QString::fromUtf8(r.out).trimmed();
}

}  // namespace

TEST(PresentationFrameScenario, ItGlowsAlongTheMonitorsEdgesAndFades)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const QImage before(grabRoot(desktop.dir.path(), QStringLiteral("before.png")));
    const std::optional<QJsonObject> shown = setFrame(desktop, QStringLiteral("{'screen': <1>}"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->value(QStringLiteral("rect")).toArray(), QJsonArray({640, 0, 640, 800}));
    ASSERT_TRUE(TestSupport::waitUntil([] { return isMapped(QStringLiteral("presentation frame")); }, timeoutMs));
    EXPECT_EQ(windowGeometry({QStringLiteral("-name"), QStringLiteral("presentation frame")}), QRect(640, 0, 640, 800));

    // The band is drawn on each edge; 16 px in, the desktop shows as before.
    const QList<QPoint> band{{641, 400}, {1278, 400}, {960, 1}, {960, 798}, {650, 300}};
    const QImage lit = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return std::all_of(band.begin(), band.end(), [&](QPoint p) { return s.pixel(p) != before.pixel(p); });
    });
    for (const QPoint p : band)
        EXPECT_NE(lit.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
    for (const QPoint p :
         {QPoint(640 + 17, 400), QPoint(960, 17), QPoint(1280 - 17, 783), QPoint(960, 400), QPoint(300, 400)})
        EXPECT_EQ(lit.pixel(p), before.pixel(p)) << p.x() << "," << p.y();

    // Hidden: unmapped once the 0.15 s fade is over.
    QElapsedTimer fade;
    fade.start();
    ASSERT_TRUE(setFrame(desktop, QStringLiteral("{'screen': <1>, 'visible': <false>}")));
    ASSERT_TRUE(TestSupport::waitUntil([] { return !isMapped(QStringLiteral("presentation frame")); }, timeoutMs));
    EXPECT_GE(fade.elapsed(), 150);

    // Hidden and shown again at once: it fades back in and stays.
    const std::optional<QJsonObject> again =
        setFrame(desktop, QStringLiteral("{'screen': <1>, 'visible': <[true, false, true]>}"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->value(QStringLiteral("visible")).toBool());
    ASSERT_TRUE(TestSupport::waitUntil([] { return opacity().endsWith(QStringLiteral("not found.")); }, timeoutMs))
        << opacity().toStdString();
    EXPECT_TRUE(isMapped(QStringLiteral("presentation frame")));
}
