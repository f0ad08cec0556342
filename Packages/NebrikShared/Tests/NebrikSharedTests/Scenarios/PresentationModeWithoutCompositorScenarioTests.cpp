// Without a compositor presentation mode cannot show the screen through its
// overlays: it presents nothing, says why in a toast, and its line says it is
// not active. Run on a desktop without one (STIKTO_TEST_COMPOSITOR=none).
#include "PresentationScenario.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace PresentationScenario;

TEST(PresentationModeWithoutCompositor, NothingIsPresentedAndAToastSaysWhy)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    const Call call = callHarness(QStringLiteral("Start"),
                                  {QStringLiteral("presentation"), QStringLiteral("{'annotating': <true>}")});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    const std::optional<QJsonObject> line = desktop.harness.waitForEvent(QStringLiteral("presentation"), id);
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->value(QStringLiteral("isActive")).toBool());
    EXPECT_TRUE(line->value(QStringLiteral("overlayWindows")).toArray().isEmpty());
    const std::optional<QJsonObject> result = desktop.harness.waitForResult(id, timeoutMs);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("inactive"));
    EXPECT_TRUE(
        TestSupport::waitUntil([] { return isMapped(QStringLiteral("Presenting needs a compositing window manager")); },
                               timeoutMs));
    EXPECT_FALSE(isMapped(QStringLiteral("presentation surface")));
    EXPECT_FALSE(isMapped(QStringLiteral("presentation toolbar")));
}
