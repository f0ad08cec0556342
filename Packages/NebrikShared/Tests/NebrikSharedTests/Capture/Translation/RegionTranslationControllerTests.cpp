// The card controller offscreen: placement of new cards, transient and kept
// closing, isPresenting, the rule for which clicks close transient cards, the
// theme from the settings, and the text size by pinch and modified wheel.
#include "Capture/Translation/FakeCardServices.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultPanel.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"
#include "NebrikShared/Capture/Translation/RegionTranslationController.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"
#include "Shared/Translation/TranslationLogFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikShared;
using Fake = NebrikShared::Testing::FakeCardServices;
using Controller = NebrikShared::RegionTranslationController;

namespace {

TEST(RegionTranslationControllerClicks, OnlyClicksOnOurPopUpWindowsAreIgnored)
{
    const QRectF card(100, 100, 480, 300), menu(600, 100, 200, 300), sticker(0, 500, 200, 200);
    struct Case {
        const char* name;
        QPointF at;
        QList<Controller::WindowAtClick> windows;
        bool closes;
    };
    const Case cases[] = {
        {"elsewhere", {900, 900}, {{card, true, true}}, true},
        {"on a transient card", {150, 150}, {{card, true, true}}, false},
        {"on a menu", {650, 150}, {{card, true, true}, {menu, true, true}}, false},
        {"on a sticker", {50, 550}, {{card, true, true}, {sticker, true, false}}, true},
        {"on a kept card", {150, 150}, {{card, true, false}}, true},
        {"where a hidden pop-up was", {650, 150}, {{menu, false, true}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Controller::closesTransientCards(c.at, c.windows), c.closes) << c.name;
}

class RegionTranslationControllerTest : public ::testing::Test {
protected:
    TranslationCardServices withPinches(TranslationCardServices services)
    {
        services.pinches = &pinches;
        return services;
    }
    RegionTranslationControllerTest() { LocalizationManager::shared().apply(AppLanguage::en); }
    TranslationLogFixture log;
    Fake fake;
    Platform::FixedScreenList screens{{{"screen", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1.0}}, {10, 10}};
    // The cards' own, so a pinch reaches only this test's cards.
    PinnedStickerMagnifyEventRouter pinches;
    Controller controller{withPinches(fake.services()), screens, Platform::WindowStack::shared()};
    QImage image = QImage(32, 16, QImage::Format_RGB32);
};

TEST_F(RegionTranslationControllerTest, NewRegionCardsReplaceTransientOnesAndKeptOnesStay)
{
    fake.engines = {Fake::engine("apple")};
    EXPECT_FALSE(controller.isPresenting());
    controller.present(image, QRectF(100, 100, 50, 50), {});
    ASSERT_EQ(controller.panels().size(), 1);
    EXPECT_TRUE(controller.isPresenting());
    EXPECT_EQ(fake.recognitions.size(), 1) << "a region card starts at once";
    TranslationResultPanel* first = controller.panels().first();
    EXPECT_EQ(first->frame().topLeft(), QPointF(1440 - 480 - 8, 875 - 180 - 8));

    controller.present(image, QRectF(100, 100, 50, 50), {});
    ASSERT_EQ(controller.panels().size(), 1);
    EXPECT_NE(controller.panels().first(), first);

    controller.panels().first()->model().setKeptOnScreen(true);
    EXPECT_FALSE(controller.isPresenting());
    controller.present(image, QRectF(100, 100, 50, 50), {});
    ASSERT_EQ(controller.panels().size(), 2);
    EXPECT_EQ(controller.panels()[1]->frame().y(), controller.panels()[0]->frame().y() - 26);

    // Outside clicks close the transient card only.
    controller.handleGlobalPress(QPointF(5, 5));
    ASSERT_EQ(controller.panels().size(), 1);
    EXPECT_TRUE(controller.panels().first()->model().state().isKeptOnScreen);
    controller.dismissAll();
    EXPECT_TRUE(controller.panels().isEmpty());
    EXPECT_FALSE(controller.isWatchingClicks());
}

TEST_F(RegionTranslationControllerTest, EveryListenerHearsEachCardShownAndClosedWithWhetherItWasKept)
{
    fake.engines = {Fake::engine("apple")};
    QList<std::pair<QString, bool>> first, second;
    for (QList<std::pair<QString, bool>>* heard : {&first, &second}) {
        QObject::connect(&controller, &RegionTranslationController::cardShown, [heard](TranslationResultPanel* panel) {
            heard->append({panel->objectName(), false});
        });
        QObject::connect(&controller, &RegionTranslationController::cardClosed,
                         [heard](TranslationResultPanel*, bool kept) {
                             heard->append({QStringLiteral("closed"), kept});
                         });
    }
    controller.present(image, QRectF(100, 100, 50, 50), {});
    ASSERT_EQ(first.size(), 1);
    controller.panels().first()->model().setKeptOnScreen(true);
    controller.dismissAll();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.last(), std::make_pair(QStringLiteral("closed"), true));
    EXPECT_EQ(second, first);
}

TEST_F(RegionTranslationControllerTest, APressOnTheCardReadLateDoesNotCloseIt)
{
    fake.engines = {Fake::engine("apple")};
    controller.present(image, QRectF(100, 100, 50, 50), {});
    TranslationResultPanel* card = controller.panels().first();
    // The press reached the card (a drag that then left it) at X time 4242...
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.setTimestamp(4242);
    QApplication::sendEvent(card, &press);
    // ...and the global monitor reads it once the pointer is elsewhere.
    controller.handleGlobalPress(QPointF(-500, -500), 4242);
    EXPECT_EQ(controller.panels().size(), 1);
    controller.handleGlobalPress(QPointF(-500, -500), 4243);
    EXPECT_TRUE(controller.panels().isEmpty());
}

TEST_F(RegionTranslationControllerTest, HistoryCardsNeedHostActionsAndCloseNothing)
{
    fake.engines = {Fake::engine("apple", "On device")};
    const NebrikCore::TranslationLanguagePair pair{QStringLiteral("es"), QStringLiteral("en")};
    EXPECT_FALSE(controller.present("Hola", "Hello", pair, "On device"));
    EXPECT_TRUE(controller.panels().isEmpty());
    controller.hostActions = [] { return std::optional<Controller::Actions>(Controller::Actions{}); };
    controller.present(image, QRectF(100, 100, 50, 50), {});
    EXPECT_TRUE(controller.present("Hola", "Hello", pair, "On device"));
    ASSERT_EQ(controller.panels().size(), 2);
    EXPECT_TRUE(controller.panels()[1]->model().state().isKeptOnScreen);
    EXPECT_EQ(controller.panels()[1]->model().runs().drafts().value("apple"), "Hello");
    // Escape on the transient one closes it alone.
    controller.panels()[0]->model().onDismiss();
    ASSERT_EQ(controller.panels().size(), 1);
    EXPECT_TRUE(controller.isPresenting() == false);
}

TEST_F(RegionTranslationControllerTest, APinchOverTheCardScalesItsTextAndOneElsewhereDoesNot)
{
    fake.engines = {Fake::engine("apple")};
    controller.present(image, QRectF(100, 100, 50, 50), {});
    TranslationResultPanel* card = controller.panels().first();
    ASSERT_TRUE(card->windowHandle());
    const auto pinch = [&](QPointF global, double magnification) {
        QNativeGestureEvent zoom(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, {}, {}, global,
                                 magnification, {});
        QCoreApplication::sendEvent(card->windowHandle(), &zoom);
    };
    const double before = card->model().fontSize();
    pinch(QPointF(card->geometry().bottomRight()) + QPointF(40, 40), 0.5);
    EXPECT_EQ(card->model().fontSize(), before);
    // Over the card (well below its middle, so a mix-up of y up and y down shows).
    pinch(QPointF(card->geometry().center().x(), card->geometry().bottom() - 4), 0.5);
    EXPECT_EQ(card->model().fontSize(), std::round(before * 1.5));
}

TEST_F(RegionTranslationControllerTest, CtrlOrAltWithTheWheelStepsTheTextSize)
{
    fake.engines = {Fake::engine("apple")};
    controller.present(image, QRectF(100, 100, 50, 50), {});
    TranslationResultPanel* card = controller.panels().first();
    QWidget* target = card->view()->sourceEditor()->viewport();
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QPoint pixels, angle;
        double change;
    };
    // Qt turns Alt+wheel into a horizontal turn; a notch is 6 points, one step.
    const Case cases[] = {
        {"ctrl, a notch up", Qt::ControlModifier, {}, {0, 120}, 1},
        {"alt, a notch up read sideways", Qt::AltModifier, {}, {120, 0}, 1},
        {"alt, two notches down", Qt::AltModifier, {}, {-240, 0}, -2},
        {"ctrl, 4 points: less than a step", Qt::ControlModifier, {0, 4}, {0, 0}, 0},
        {"ctrl, 4 more points: a step", Qt::ControlModifier, {0, 4}, {0, 0}, 1},
        {"no modifier scrolls the text", Qt::NoModifier, {}, {0, 120}, 0},
    };
    for (const Case& c : cases) {
        const double before = card->model().fontSize();
        QWheelEvent wheel(QPointF(5, 5), QPointF(card->geometry().topLeft() + QPoint(5, 5)), c.pixels, c.angle,
                          Qt::NoButton, c.modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
        EXPECT_EQ(card->model().fontSize(), before + c.change) << c.name;
    }
}

TEST(RegionTranslationControllerTheme, CardsFollowTheAppearanceAndAccentOfTheSettings)
{
    struct Case {
        AppearanceMode mode;
        bool systemIsDark;
        bool dark;
    };
    for (const Case& c : {Case{AppearanceMode::light, true, false}, Case{AppearanceMode::dark, false, true},
                          Case{AppearanceMode::system, true, true}, Case{AppearanceMode::system, false, false}}) {
        AppSettings settings;
        settings.appearanceMode = c.mode;
        settings.accentColor = AccentColor::amber;
        EXPECT_EQ(Controller::themeFor(settings, c.systemIsDark), (PanelTheme{c.dark, AccentColor::amber}))
            << int(c.mode) << c.systemIsDark;
    }

    LocalizationManager::shared().apply(AppLanguage::en);
    TranslationLogFixture log;
    AppSettings light;
    light.appearanceMode = AppearanceMode::light;
    LiveAppSettings live(light);
    {
        Fake fake;
        fake.engines = {Fake::engine("apple")};
        Platform::FixedScreenList screens{{{"screen", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1.0}}, {10, 10}};
        TranslationCardServices services = fake.services();
        services.settings = &live;
        Controller controller{services, screens, Platform::WindowStack::shared()};
        controller.present(QImage(32, 16, QImage::Format_RGB32), QRectF(100, 100, 50, 50), {});
        TranslationResultView* view = controller.panels().first()->view();
        EXPECT_FALSE(view->theme().isDark);
        AppSettings dark = light;
        dark.appearanceMode = AppearanceMode::dark;
        dark.accentColor = AccentColor::indigo;
        live.update(dark);
        EXPECT_EQ(view->theme(), (PanelTheme{true, AccentColor::indigo})) << "an open card follows a change";
    }
}

// Cards end with their controller, one closed with its deletion still queued
// too: left for later, a card's window would still measure its height against
// screens and services that are gone.
TEST(RegionTranslationControllerLifetime, CardsEndWithTheirController)
{
    LocalizationManager::shared().apply(AppLanguage::en);
    TranslationLogFixture log;
    Fake fake;
    fake.engines = {Fake::engine("apple")};
    auto screens = std::make_unique<Platform::FixedScreenList>(
        QList<Platform::ScreenInfo>{{"screen", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1.0}}, QPointF(10, 10));
    auto controller = std::make_unique<Controller>(fake.services(), *screens, Platform::WindowStack::shared());
    const QImage image(31, 17, QImage::Format_RGB32);
    controller->present(image, QRectF(100, 100, 50, 50), {});
    const QPointer<TranslationResultPanel> closed = controller->panels().first();
    // A new region card closes the transient one; its window goes later.
    controller->present(image, QRectF(100, 100, 50, 50), {});
    const QPointer<TranslationResultPanel> open = controller->panels().first();
    ASSERT_TRUE(closed);
    ASSERT_NE(closed, open);

    controller.reset();
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(open.isNull());
    screens.reset();
    // Nothing they queued runs any more.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace
