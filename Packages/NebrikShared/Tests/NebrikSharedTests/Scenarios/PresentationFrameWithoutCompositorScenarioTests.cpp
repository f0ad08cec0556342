// Without a compositor nothing is translucent: the frame's window is cut to
// its 16 px band, so inside it the desktop shows. Run on a desktop without one
// (STIKTO_TEST_COMPOSITOR=none).
#include "PresentationScenario.h"

#include <gtest/gtest.h>

using namespace PresentationScenario;

TEST(PresentationFrameWithoutCompositor, OnlyTheBandCoversTheScreen)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    ASSERT_TRUE(waitForStillScreen(desktop.dir.path()));
    const QImage before(grabRoot(desktop.dir.path(), QStringLiteral("before.png")));
    const Call call =
        callHarness(QStringLiteral("Start"), {QStringLiteral("presentationFrame"), QStringLiteral("{'screen': <0>}")});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    ASSERT_TRUE(desktop.harness.waitForResult(startedId(call), timeoutMs));
    ASSERT_TRUE(TestSupport::waitUntil([] { return isMapped(QStringLiteral("presentation frame")); }, timeoutMs));
    const QList<QPoint> band{{1, 400}, {638, 400}, {320, 1}, {320, 798}, {8, 300}, {14, 500}};
    const QImage lit = waitForScreen(desktop.dir.path(), [&](const QImage& s) {
        return std::all_of(band.begin(), band.end(), [&](QPoint p) { return s.pixel(p) != before.pixel(p); });
    });
    for (const QPoint p : band)
        EXPECT_NE(lit.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
    // Nothing black or blank inside the band: the pattern as it was.
    for (const QPoint p : {QPoint(17, 400), QPoint(320, 17), QPoint(622, 783), QPoint(320, 400), QPoint(900, 400)})
        EXPECT_EQ(lit.pixel(p), before.pixel(p)) << p.x() << "," << p.y();
}
