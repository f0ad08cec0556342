// The card window's size rules on a fake window and a fixed screen list, y up:
// first size and the stored-size mend, placement with its growth limit, fitting
// a stacked card (tolerance, no shrinking while busy, the limit), the grip's
// resize with the stacked cap, the stored size and the slide back after a move.
#include "NebrikShared/Capture/Translation/TranslationCardSizing.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikCore::TranslationCardLayout;

namespace {

class FakeCardFrame final : public TranslationCardFrame {
public:
    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF& frame, bool animated) override
    {
        m_frame = frame;
        sets.append({frame, animated});
    }
    const QWindow* window() const override { return nullptr; }

    QRectF m_frame;
    QList<std::pair<QRectF, bool>> sets;
};

class TranslationCardSizingTest : public ::testing::Test {
protected:
    TranslationCardSizingTest() { Platform::UserDefaults::setStandardForTesting(&defaults); }
    ~TranslationCardSizingTest() override { Platform::UserDefaults::setStandardForTesting(nullptr); }

    Platform::UserDefaults defaults;
    Platform::FixedScreenList screens{{{"screen", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1.0}}, {10, 10}};
    FakeCardFrame window;
    TranslationCardSizing sizing{window, screens};
    const TranslationCardSizing::CardState stacked{TranslationCardLayout::vertical, false};
    const TranslationCardSizing::CardState busy{TranslationCardLayout::vertical, true};
    const TranslationCardSizing::CardState sideBySide{TranslationCardLayout::horizontal, false};
};

TEST_F(TranslationCardSizingTest, FirstSizeFollowsTheStoredSizeWithinTheScreen)
{
    const QRectF visible(0, 0, 1440, 875);
    EXPECT_EQ(TranslationCardSizing::initialSize(std::nullopt, TranslationCardLayout::horizontal, visible),
              QSizeF(480, 280));
    EXPECT_EQ(TranslationCardSizing::initialSize(std::nullopt, TranslationCardLayout::vertical, visible),
              QSizeF(480, 180));
    EXPECT_EQ(TranslationCardSizing::initialSize(QSizeF(600, 400), TranslationCardLayout::horizontal, visible),
              QSizeF(600, 400));
    // A size stored on a larger screen opens at most as large as this one.
    EXPECT_EQ(TranslationCardSizing::initialSize(QSizeF(5000, 3000), TranslationCardLayout::horizontal, visible),
              QSizeF(1440, 875));
    EXPECT_EQ(TranslationCardSizing::initialSize(QSizeF(250, 130), TranslationCardLayout::horizontal, visible),
              QSizeF(320, 180));

    // The stored size itself never exceeds what X can make.
    defaults.set(QStringLiteral("translation.card.width"), 1e9);
    defaults.set(QStringLiteral("translation.card.height"), 500.0);
    EXPECT_EQ(TranslationPreferences::cardSize(), QSizeF(32767, 500));
}

TEST_F(TranslationCardSizingTest, PlacementSetsTheGrowthLimit)
{
    window.m_frame = QRectF(0, 0, 420, 300);
    sizing.place(QRectF(200, 200, 100, 50), {});
    EXPECT_EQ(window.frame(), QRectF(1012, 567, 420, 300));
    EXPECT_EQ(sizing.growthLimit(), 859);

    FakeCardFrame second;
    second.m_frame = QRectF(0, 0, 420, 300);
    TranslationCardSizing secondSizing(second, screens);
    secondSizing.place(QRectF(200, 200, 100, 50), {window.frame()});
    EXPECT_EQ(second.frame(), QRectF(1012, 541, 420, 300));

    // A selection on no screen falls back to the main screen's visible frame.
    sizing.place(QRectF(5000, 5000, 10, 10), {});
    EXPECT_EQ(window.frame().topLeft(), QPointF(1012, 567));
    // Without any screen the selection itself bounds the card.
    screens.setScreens({});
    sizing.place(QRectF(0, 0, 1000, 1000), {});
    EXPECT_EQ(window.frame().topLeft(), QPointF(572, 692));
}

TEST_F(TranslationCardSizingTest, StackedCardFitsItsContent)
{
    window.m_frame = QRectF(1012, 687, 480, 180);
    sizing.place(QRectF(10, 10, 5, 5), {});
    const QRectF top = window.frame();
    ASSERT_EQ(top, QRectF(952, 687, 480, 180));

    EXPECT_EQ(sizing.fit(400, stacked), false);
    EXPECT_EQ(window.frame(), QRectF(952, 431, 480, 436)) << "grows downwards, top edge kept";
    // Within a point nothing changes; 1.5 points do.
    window.sets.clear();
    sizing.fit(401, stacked);
    EXPECT_TRUE(window.sets.isEmpty());
    sizing.fit(401.5, stacked);
    EXPECT_EQ(window.frame().height(), 437.5);
    // No shrinking while text is recognised or translated; growing is fine.
    sizing.fit(100, busy);
    EXPECT_EQ(window.frame().height(), 437.5);
    sizing.fit(500, busy);
    EXPECT_EQ(window.frame().height(), 536);
    sizing.fit(100, stacked);
    EXPECT_EQ(window.frame(), QRectF(952, 687, 480, 180));
    // Down to the bottom of the visible frame less the inset at most; then it scrolls.
    EXPECT_EQ(sizing.fit(2000, stacked), true);
    EXPECT_EQ(window.frame(), QRectF(952, 8, 480, 859));
    // The side-by-side layout ignores content heights.
    EXPECT_EQ(sizing.fit(100, sideBySide), std::nullopt);
    EXPECT_EQ(window.frame().height(), 859);
}

TEST_F(TranslationCardSizingTest, GripResizeCapsAStackedCardAtItsContent)
{
    window.m_frame = QRectF(952, 687, 480, 180);
    sizing.place(QRectF(10, 10, 5, 5), {});
    sizing.fit(300, stacked);
    const QRectF start = window.frame();
    ASSERT_EQ(start.height(), 336);

    // Pulled far down: no taller than content + 36.
    EXPECT_EQ(sizing.resize(QSizeF(40, -400), start, TranslationCardLayout::vertical), false);
    EXPECT_EQ(window.frame(), QRectF(952, 531, 520, 336));
    EXPECT_EQ(sizing.userHeight(), 336);
    // Pushed up: shorter, the content scrolls, and later fits keep the user's height.
    EXPECT_EQ(sizing.resize(QSizeF(0, 100), start, TranslationCardLayout::vertical), true);
    EXPECT_EQ(window.frame(), QRectF(952, 631, 480, 236));
    EXPECT_EQ(sizing.fit(600, stacked), true);
    EXPECT_EQ(window.frame().height(), 236);
    // Left and up beyond the minimum: 320 × 180, top-left unmoved.
    sizing.resize(QSizeF(-1000, 1000), start, TranslationCardLayout::vertical);
    EXPECT_EQ(window.frame(), QRectF(952, 687, 320, 180));

    // Side by side the grip sets both sides freely.
    window.m_frame = QRectF(100, 100, 480, 280);
    EXPECT_EQ(sizing.resize(QSizeF(20, -40), window.frame(), TranslationCardLayout::horizontal), std::nullopt);
    EXPECT_EQ(window.frame(), QRectF(100, 60, 500, 320));
}

TEST_F(TranslationCardSizingTest, StoredSizeKeepsTheStackedHeightAndLayoutChangeUsesIt)
{
    window.m_frame = QRectF(100, 100, 520, 400);
    sizing.persistUserSize(TranslationCardLayout::vertical);
    EXPECT_EQ(TranslationPreferences::cardSize(), QSizeF(520, 280));
    sizing.persistUserSize(TranslationCardLayout::horizontal);
    EXPECT_EQ(TranslationPreferences::cardSize(), QSizeF(520, 400));
    sizing.persistUserSize(TranslationCardLayout::vertical);
    EXPECT_EQ(TranslationPreferences::cardSize(), QSizeF(520, 400));

    window.m_frame = QRectF(100, 300, 520, 180);
    sizing.applyLayoutChange(stacked);
    EXPECT_EQ(window.frame().height(), 180);
    sizing.applyLayoutChange(sideBySide);
    EXPECT_EQ(window.frame(), QRectF(100, 80, 520, 400));
}

TEST_F(TranslationCardSizingTest, MovedOffTheScreenSlidesBackWithAnimation)
{
    window.m_frame = QRectF(1300, -100, 480, 280);
    sizing.finishMove();
    ASSERT_FALSE(window.sets.isEmpty());
    EXPECT_EQ(window.sets.last(), std::make_pair(QRectF(960, 0, 480, 280), true));
    EXPECT_EQ(sizing.growthLimit(), 272);

    window.sets.clear();
    window.m_frame = QRectF(100, 400, 480, 280);
    sizing.finishMove();
    EXPECT_TRUE(window.sets.isEmpty()) << "a card inside stays put";
    EXPECT_EQ(sizing.growthLimit(), 672);
}

}  // namespace
