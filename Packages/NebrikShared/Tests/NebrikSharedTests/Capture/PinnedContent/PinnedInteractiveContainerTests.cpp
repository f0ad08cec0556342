// The browse-mode state machine of stickers with live content, on the offscreen
// platform: entering and leaving, the overlay, the hint after a single click,
// edges that resize in both states, the wheel reaching the content, and the
// session's browsing flag kept in step.
#include "FakeStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Document/UI/PinnedBrowseStickerView.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedBrowseHintCapsule.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedInteractiveContainerView.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedStickerStateOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class BrowseContainerTest : public ::testing::Test {
protected:
    BrowseContainerTest()
    {
        // Edge resizes go to the sticker's window through the session.
        session.place().setWindow(&window);
        // A tall page in a scroll area, as the PDF view is.
        auto* area = new QScrollArea;
        auto* page = new QWidget;
        page->setMinimumSize(200, 2000);
        area->setWidget(page);
        scroll = area;
        container = std::make_unique<PinnedInteractiveContainerView>(area, &session, clock);
        container->onBrowsingChanged = [this](bool browsing) { changes.append(browsing); };
        container->resize(300, 200);
        container->show();
    }
    ~BrowseContainerTest() override { container.reset(); }

    Platform::ManualScheduler clock;
    FakeStickerWindow window;
    PinnedImageSessionController session{QSizeF(300, 200), 1, clock};
    QScrollArea* scroll = nullptr;
    std::unique_ptr<PinnedInteractiveContainerView> container;
    QList<bool> changes;
};

}  // namespace

// A stand-in card replaced by the live content once its module has loaded:
// the content takes the card's place and size under the overlay, keeps the
// hidden state, takes the focus while browsing, and the card goes.
TEST_F(BrowseContainerTest, ContentThatArrivesLaterTakesTheCardsPlaceUnderTheOverlay)
{
    QPointer<QWidget> card = container->content();
    auto* page = new QWidget;
    page->setFocusPolicy(Qt::StrongFocus);
    container->setContent(page);
    EXPECT_EQ(container->content(), page);
    EXPECT_EQ(page->parentWidget(), container.get());
    EXPECT_EQ(page->geometry(), container->rect());
    EXPECT_TRUE(page->isVisible());
    const QList<QObject*> children = container->children();
    EXPECT_LT(children.indexOf(page), children.indexOf(container->findChild<PinnedStickerStateOverlay*>()))
        << "the overlay stays above the content";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull());

    container->setContentHidden(true);
    auto* hiddenPage = new QWidget;
    container->setContent(hiddenPage);
    EXPECT_TRUE(hiddenPage->isHidden());
    container->setContentHidden(false);
    EXPECT_FALSE(hiddenPage->isHidden());
}

TEST(BrowseContainerEdges, PointsNearTheBorderNameTheirEdgeOrCorner)
{
    using Edge = PinnedImageResizeEdge;
    const QSizeF size(300, 200);
    const struct {
        QPointF point;
        std::optional<Edge> edge;
    } cases[] = {
        {{10, 10}, Edge::topLeft},       {{290, 10}, Edge::topRight}, {{10, 190}, Edge::bottomLeft},
        {{290, 190}, Edge::bottomRight}, {{3, 100}, Edge::left},      {{297, 100}, Edge::right},
        {{150, 3}, Edge::top},           {{150, 197}, Edge::bottom},  {{20, 20}, std::nullopt},
        {{150, 100}, std::nullopt},      {{150, 8}, Edge::top},       {{150, 8.5}, std::nullopt},
        {{-1, 100}, std::nullopt},       {{13.9, 100}, std::nullopt}, {{13.9, 13.9}, Edge::topLeft},
        {{300, 100}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinnedInteractiveContainerView::edge(size, c.point), c.edge) << c.point.x() << "," << c.point.y();
}

TEST_F(BrowseContainerTest, EnteringTwiceReportsOnceAndHidesTheOverlayUntilLeft)
{
    container->setBrowsing(true);
    container->setBrowsing(true);
    EXPECT_EQ(changes, QList<bool>{true});
    EXPECT_TRUE(container->overlay()->isHidden());

    container->setBrowsing(false);
    container->setBrowsing(false);
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_FALSE(container->overlay()->isHidden());
}

TEST_F(BrowseContainerTest, EscapeLeavesBrowseModeAndIsNotDeliveredOnlyWhileBrowsing)
{
    // In the sticker state Escape passes on untouched.
    QTest::keyClick(scroll->viewport(), Qt::Key_Escape);
    EXPECT_TRUE(changes.isEmpty());

    container->setBrowsing(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The program-wide filter takes it before the content sees it.
    EXPECT_TRUE(QApplication::sendEvent(scroll->viewport(), &escape) && escape.isAccepted());
    EXPECT_FALSE(container->isBrowsing());
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

TEST_F(BrowseContainerTest, ADoubleClickEntersWithoutAHintAndASingleClickShowsItForAWhile)
{
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    QWidget* overlay = container->overlay();
    const QPoint middle(150, 100);

    QTest::mouseClick(overlay, Qt::LeftButton, {}, middle);
    EXPECT_EQ(container->overlay()->hintView(), nullptr);
    clock.advance(interval);
    // It fades in over 0.15 s, stays until 1.6 s after it came, then fades out
    // over 0.3 s and is gone.
    const QPointer<PinnedBrowseHintCapsule> hint = container->overlay()->hintView();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->alpha(), 0.0);
    clock.advance(0.075);
    EXPECT_NEAR(hint->alpha(), 0.5, 0.12);
    clock.advance(0.1);
    EXPECT_EQ(hint->alpha(), 1.0);
    clock.advance(1.6 - 0.175 + 0.15);
    EXPECT_NEAR(hint->alpha(), 0.5, 0.1);
    EXPECT_EQ(container->overlay()->hintView(), hint);
    clock.advance(0.2);
    EXPECT_EQ(container->overlay()->hintView(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hint.isNull());

    // A press while the hint shows keeps it there: the press cancels the
    // pending fade-out, not the fade-in.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, middle);
    clock.advance(interval + 0.05);
    ASSERT_NE(container->overlay()->hintView(), nullptr);
    QTest::mousePress(overlay, Qt::LeftButton, {}, middle);
    clock.advance(3);
    ASSERT_NE(container->overlay()->hintView(), nullptr);
    EXPECT_EQ(container->overlay()->hintView()->alpha(), 1.0);
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, middle);
    clock.advance(interval + 2);

    QTest::mouseClick(overlay, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(overlay, Qt::LeftButton, {}, middle);
    clock.advance(interval + 2);
    EXPECT_EQ(container->overlay()->hintView(), nullptr);
    EXPECT_TRUE(container->isBrowsing());
}

TEST_F(BrowseContainerTest, ADragMovesTheStickerAndEdgesResizeItInBothStatesNeverBelowTheMinimum)
{
    session.setFrame(QRectF(100, 100, 300, 200));
    session.sizing().minimumResizeSize = QSizeF(160, 90);
    QWidget* overlay = container->overlay();
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(150, 100));
    QTest::mouseMove(overlay, QPoint(170, 90));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(170, 90));
    // Qt's y grows downwards, the session's upwards.
    EXPECT_EQ(session.frame(), QRectF(120, 110, 300, 200));

    container->setBrowsing(true);
    // The ring above everything: the right edge, dragged far inwards.
    QWidget* edges = container->childAt(QPoint(297, 100));
    ASSERT_NE(edges, nullptr);
    ASSERT_NE(edges, scroll->viewport());
    QTest::mousePress(edges, Qt::LeftButton, {}, QPoint(297, 100));
    QTest::mouseMove(edges, QPoint(50, 100));
    QTest::mouseRelease(edges, Qt::LeftButton, {}, QPoint(50, 100));
    EXPECT_EQ(session.frame(), QRectF(120, 110, 160, 200));
    // Away from the edges the content takes the press in browse mode.
    EXPECT_TRUE(scroll->isAncestorOf(container->childAt(QPoint(150, 100))));
}

TEST_F(BrowseContainerTest, ThePlainWheelOverTheStickerStateScrollsTheContentAndAltWheelZooms)
{
    QList<double> zooms;
    container->onZoomScroll = [&](double delta, bool, QPointF) { zooms.append(delta); };
    QWidget* overlay = container->overlay();
    const QPoint middle(150, 100);
    QWheelEvent down(middle, overlay->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(overlay, &down);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(zooms.isEmpty());

    const int scrolled = scroll->verticalScrollBar()->value();
    QWheelEvent zoom(middle, overlay->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::AltModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(overlay, &zoom);
    EXPECT_EQ(zooms, QList<double>{1.0});
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
}

TEST(BrowseStickerView, FollowsTheSessionFlagAndWritesBackOnlyRealChanges)
{
    PinnedImageSessionController session(QSizeF(300, 200), 1, Platform::Scheduler::shared());
    int published = 0;
    QObject::connect(&session, &PinnedImageSessionController::changed, [&] { ++published; });
    PinnedBrowseStickerView view(new QWidget, QStringLiteral("tip"), session, Platform::Scheduler::shared(), {});

    session.setBrowsingContent(true);
    EXPECT_TRUE(view.container().isBrowsing());
    EXPECT_EQ(published, 1);
    view.container().setBrowsing(false);
    EXPECT_FALSE(session.isBrowsingContent());
    EXPECT_EQ(published, 2);

    // A fully transparent sticker revealed with Command hides its content.
    session.setOpacity(0.00005);
    session.setCommandRevealingTransparentSticker(true);
    EXPECT_TRUE(view.content()->isHidden());
    session.setCommandRevealingTransparentSticker(false);
    EXPECT_FALSE(view.content()->isHidden());
}

TEST(StickerLog, WritesOnlyWhenTheVariableIsSetEvenEmpty)
{
    int built = 0;
    const auto message = [&] {
        ++built;
        return QStringLiteral("x");
    };
    {
        TestSupport::ScopedEnvironment environment;
        environment.set("NEBRIK_STICKER_DEBUG", std::nullopt);
        stickerLog(message);
        EXPECT_EQ(built, 0);
        environment.set("NEBRIK_STICKER_DEBUG", QByteArray());
        stickerLog(message);
        EXPECT_EQ(built, 1);
    }
}

TEST(BrowseStickerView, AltWheelZoomsTheStickerInTheStickerStateAndReachesTheContentInBrowseMode)
{
    PinnedImageSessionController session(QSizeF(300, 200), 1, Platform::Scheduler::shared());
    PinnedBrowseStickerView view(new QWidget, QStringLiteral("tip"), session, Platform::Scheduler::shared(), {});
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint middle(150, 100);
    const auto altWheel = [&](QPoint angle, QPoint pixels = {}) {
        QWidget* target = view.container().childAt(middle);
        ASSERT_NE(target, nullptr);
        QWheelEvent event(target->mapFrom(&view, middle), view.mapToGlobal(middle), pixels, angle, Qt::NoButton,
                          Qt::AltModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // One notch up: × e^0.1; Qt's horizontal form of Alt+wheel counts the same;
    // a precise step of 10 pixels down: × e^-0.1.
    altWheel(QPoint(0, 120));
    EXPECT_NEAR(session.scale(), std::exp(0.1), 1e-9);
    altWheel(QPoint(120, 0));
    EXPECT_NEAR(session.scale(), std::exp(0.2), 1e-9);
    altWheel(QPoint(0, -120), QPoint(0, -10));
    EXPECT_NEAR(session.scale(), std::exp(0.1), 1e-9);

    // In browse mode the wheel is the content's.
    session.setBrowsingContent(true);
    const double scale = session.scale();
    EXPECT_FALSE(view.container().overlay()->isVisible());
    altWheel(QPoint(0, 120));
    EXPECT_EQ(session.scale(), scale);
}
