// The Live Text widgets headless: finding the overlay in a widget tree, reading
// its selection, and a drag with the pointer over an image drawn with margins.
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayLookup.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextSelectionCopy.h"
#include "Shared/TextRecognition/LiveTextFixtures.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

TEST(LiveTextOverlayLookup, FindsTheFirstOverlayDepthFirstInChildOrder)
{
    EXPECT_EQ(LiveTextOverlayLookup::first(nullptr), nullptr);
    QWidget window;
    auto* toolbar = new QWidget(&window);
    auto* content = new QWidget(&window);
    auto* image = new QWidget(content);
    EXPECT_EQ(LiveTextOverlayLookup::first(&window), nullptr);

    // Two levels down, after a sibling subtree that holds none.
    auto* deep = new LiveTextOverlayView(image, nullptr);
    EXPECT_EQ(LiveTextOverlayLookup::first(&window), deep);
    // An overlay in an earlier child's subtree comes first.
    auto* earlier = new LiveTextOverlayView(new QWidget(toolbar), nullptr);
    EXPECT_EQ(LiveTextOverlayLookup::first(&window), earlier);
    EXPECT_EQ(LiveTextOverlayLookup::first(content), deep);
    EXPECT_EQ(LiveTextOverlayLookup::first(deep), deep);
}

TEST(LiveTextSelectionCopy, GivesTheSelectedTextOnlyWhenThereIsOne)
{
    EXPECT_EQ(LiveTextSelectionCopy::copySelection(nullptr), std::nullopt);
    QWidget window;
    auto* image = new QWidget(&window);
    EXPECT_EQ(LiveTextSelectionCopy::copySelection(&window), std::nullopt);
    auto* view = new LiveTextOverlayView(image, nullptr);
    view->overlay()->setAnalysis(LiveTextFixtures::twoLinesAndACode());
    EXPECT_EQ(LiveTextSelectionCopy::copySelection(&window), std::nullopt);
    view->overlay()->select(1, 3);
    EXPECT_EQ(LiveTextSelectionCopy::copySelection(&window), QStringLiteral("beta gamma\ndelta"));
    // A word the engine read as nothing selects no text.
    ImageAnalysis blank;
    blank.lines.append(
        {QString(), LiveTextFixtures::box(0, 0, 10, 10), {{QString(), LiveTextFixtures::box(0, 0, 10, 10)}}});
    view->overlay()->setAnalysis(blank);
    view->overlay()->select(0, 0);
    EXPECT_EQ(LiveTextSelectionCopy::copySelection(&window), std::nullopt);
}

TEST(LiveTextOverlayView, FollowsItsImageViewAndMapsThePointerIntoTheImageArea)
{
    QWidget image;
    image.resize(1100, 600);
    auto* view = new LiveTextOverlayView(&image, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1100, 600));
    image.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
    image.resize(1200, 700);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 1200, 700));

    // The 1000 × 500 image is drawn with a margin of 100 at the left and top.
    view->setImageArea(QRectF(100, 100, 1000, 500));
    view->overlay()->setAnalysis(LiveTextFixtures::twoLinesAndACode());
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100 + 150, 100 + 120));
    QMouseEvent move(QEvent::MouseMove, QPointF(100 + 330, 100 + 220), view->mapToGlobal(QPointF(430, 320)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100 + 330, 100 + 220));
    EXPECT_EQ(view->overlay()->selectedText(), QStringLiteral("alpha beta gamma\ndelta epsilon"));
    EXPECT_TRUE(view->hasFocus());

    // A press off the text clears the selection and is left to the view below.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(view->overlay()->hasSelection());
}

}  // namespace
