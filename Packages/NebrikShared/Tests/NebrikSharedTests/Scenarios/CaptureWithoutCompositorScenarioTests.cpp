// Without a compositor windows have no pictures of their own: the window
// capture gives none and says why in the diagnostics log. Run on a desktop
// without one (STIKTO_TEST_COMPOSITOR=none).
#include "CaptureHarnessProcess.h"

#include <gtest/gtest.h>

using namespace CaptureScenario;

TEST(CaptureWithoutCompositor, AWindowGivesNoPictureAndTheLogSaysWhy)
{
    TestSupport::ScopedHome home;
    Harness harness(home);
    harness.start();
    ASSERT_TRUE(harness.waitForEvent(QStringLiteral("ready")));
    Fixture target({QStringLiteral("--geometry"), QStringLiteral("200x150+40+60"), QStringLiteral("clicks")});
    ASSERT_NE(target.window, 0u);

    const Call call =
        callHarness(QStringLiteral("Start"),
                    {QStringLiteral("window"), QStringLiteral("{'window': <uint32 %1>}").arg(target.window)});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const std::optional<QJsonObject> result = harness.waitForEvent(QStringLiteral("result"), startedId(call));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("error"));
    EXPECT_TRUE(result->value(QStringLiteral("message")).toString().contains(QStringLiteral("no picture")));
    const QString log = QString::fromUtf8(
        TestSupport::readFile(home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/screenshot-diagnostics.log")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("windowGrab id=%1 no compositor → frozen-crop fallback").arg(target.window)))
        << log.toStdString();
}
