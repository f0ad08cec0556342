// The capture card on a desktop without a compositor: cut to its rounded
// shape, drawn opaque, and its fades jump.
#include "CaptureCardScenario.h"

using namespace CaptureScenario;

namespace {

class CaptureCardWithoutCompositor : public CardScenarioBase {};

TEST_F(CaptureCardWithoutCompositor, TheCardIsCutToItsShapeAndStillOffersItsButtons)
{
    startHarness();
    start("deliver", "{'path': <'" + png + "'>, 'save': <true>}");
    const auto shown = cardShown(1);
    ASSERT_TRUE(shown);
    const QString window = shown->value("window").toString();
    const QRect place = cardPlace(workArea());
    ASSERT_TRUE(restsAt(window, place));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QString plain = grabRoot(dir.path(), "plain.png");
    TestSupport::takeScreenshot("capture-card-without-compositor");
    // The corner outside the rounded shape shows the desktop, not black.
    const QImage screen(plain);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen.pixelColor(place.topLeft()), screen.pixelColor(place.topLeft() - QPoint(4, 4)));
    xdotool({"mousemove", QString::number(place.center().x()), QString::number(place.center().y())});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-card-hovered-without-compositor");
    xdotool({"mousemove", "10", "10"});
}

}  // namespace
