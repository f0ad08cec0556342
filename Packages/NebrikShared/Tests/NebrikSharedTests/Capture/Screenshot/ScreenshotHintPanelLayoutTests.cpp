// The hint panel's geometry from measured sizes: its size, the key column, the
// mode chips with the gap that sets the two leaving modes apart, and where rows
// and key caps go (panel points, y up).
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPanelLayout.h"

#include <gtest/gtest.h>

using namespace NebrikShared::ScreenshotHintPanelLayout;

namespace {

Measured withoutRows()
{
    Measured m;
    m.title = QSizeF(100.4, 13.2);
    m.footer = QSizeF(80, 11.6);
    return m;
}

}  // namespace

TEST(HintPanelLayout, SizeFollowsTheTitleRowsChipsAndFooter)
{
    struct Case {
        std::string name;
        Measured measured;
        QSizeF size;
        double keyColumn;
    };
    Measured rows = withoutRows();
    // Widths: text 150 + 8 + key column (40 + 10) = 208 beats the title.
    rows.keys = {QSizeF(40, 12), QSizeF(0, 12)};
    rows.texts = {QSizeF(150, 14), QSizeF(60, 14)};
    Measured chips = rows;
    chips.chipWidths = {100, 40, 40, 40, 40, 40, 40};
    chips.immediateGroupStart = 5;
    Measured wideChips = withoutRows();
    wideChips.chipWidths = {300, 40};
    const QList<Case> cases{
        // Title + 20, footer + 7; no key column without rows.
        {"nothing but a title", withoutRows(), QSizeF(std::ceil(100.4 + 24), std::ceil(13.2 + 20 + 11.6 + 7)), 0},
        // Rows: + 7, each row max(key + 4, text), a gap of 5 between them. The
        // empty key still takes its zero width + 10 in the column.
        {"rows", rows, QSizeF(232, std::ceil(13.2 + 20 + 7 + 16 + 16 + 5 + 11.6 + 7)), 50},
        // Chips: + 31, rows then start 17 lower instead of 7; the chip row is
        // 340 + 6 gaps of 3 + 9 = 367 wide.
        {"chips and rows", chips, QSizeF(367 + 24, std::ceil(13.2 + 20 + 31 + 17 + 37 + 11.6 + 7)), 50},
        {"chips without a group", wideChips, QSizeF(343 + 24, std::ceil(13.2 + 20 + 31 + 11.6 + 7)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<bool> empty;
        for (qsizetype i = 0; i < c.measured.keys.size(); ++i)
            empty << (c.measured.keys[i].width() == 0);
        const Layout l = layout(c.measured, empty);
        EXPECT_EQ(l.size, c.size);
        EXPECT_DOUBLE_EQ(l.keyColumn, c.keyColumn);
        EXPECT_EQ(l.chipRects.size(), c.measured.chipWidths.size());
    }
}

TEST(HintPanelLayout, TheLeavingModesStandApartBehindASeparatorInTheMiddleOfTheGap)
{
    Measured m = withoutRows();
    m.chipWidths = {100, 40, 40, 40, 40, 40, 40};
    m.immediateGroupStart = 5;
    const Layout l = layout(m, {});
    ASSERT_EQ(l.chipRects.size(), 7);
    const double y = l.size.height() - 10 - 13.2 - 7 - 24;
    const QList<double> xs{12, 115, 158, 201, 244, 296, 339};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(l.chipRects[i], QRectF(xs[i], y, m.chipWidths[i], 24)) << i;
    }
    // 3 + 9 points between the fifth and sixth chips, the 1-point line centred in them.
    EXPECT_DOUBLE_EQ(l.chipRects[5].left() - l.chipRects[4].right(), 12);
    ASSERT_EQ(l.separators.size(), 1);
    EXPECT_DOUBLE_EQ(l.separators[0].center().x(), l.chipRects[5].left() - 6);
    EXPECT_EQ(l.separators[0], QRectF(296 - 6.5, y + 5, 1, 14));
    ASSERT_TRUE(l.divider);
    EXPECT_EQ(*l.divider, QRectF(12, y - 9, l.size.width() - 24, 1));

    // A table that leaves at once from its first row starts 9 further in, without a separator.
    m.immediateGroupStart = 0;
    const Layout first = layout(m, {});
    EXPECT_DOUBLE_EQ(first.chipRects[0].left(), 21);
    EXPECT_DOUBLE_EQ(first.chipRects[1].left(), 21 + 100 + 3);
    EXPECT_TRUE(first.separators.isEmpty());
}

TEST(HintPanelLayout, RowsStackDownwardsWithKeyCapsAtTheRight)
{
    Measured m = withoutRows();
    m.keys = {QSizeF(30, 12), QSizeF(0, 12), QSizeF(50, 20)};
    m.texts = {QSizeF(120, 14), QSizeF(90, 14), QSizeF(100, 14)};
    const Layout l = layout(m, {false, true, false});
    const double W = l.size.width();
    ASSERT_EQ(l.rows.size(), 3);
    // Rows start 7 below the title's baseline corner; each row is max(key + 4, text) high.
    const double top0 = l.titleOrigin.y() - 7;
    EXPECT_EQ(l.rows[0].textOrigin, QPointF(12, top0 - 16 + 1));
    EXPECT_EQ(l.rows[0].keyCap, QRectF(W - 12 - 40, top0 - 16, 40, 16));
    EXPECT_EQ(l.rows[0].keyOrigin, QPointF(W - 12 - 40 + 5, top0 - 16 + 2));
    // The empty key draws no cap but its row keeps its height.
    EXPECT_FALSE(l.rows[1].keyCap);
    EXPECT_DOUBLE_EQ(l.rows[1].textOrigin.y(), top0 - 16 - 5 - 16 + 1);
    // A tall key makes the row 24 high, the text centred in it.
    const double top2 = top0 - 16 - 5 - 16 - 5;
    EXPECT_EQ(l.rows[2].keyCap, QRectF(W - 12 - 60, top2 - 24, 60, 24));
    EXPECT_DOUBLE_EQ(l.rows[2].textOrigin.y(), top2 - 24 + 5);
    EXPECT_EQ(l.footerOrigin, QPointF(12, 8));
    // The title sits 10 below the top.
    EXPECT_DOUBLE_EQ(l.titleOrigin.y(), l.size.height() - 10 - 13.2);
}

TEST(HintPanelLayout, AChipIsItsKeyLetterAndPaddingAndTheLitOneAddsItsTitle)
{
    EXPECT_DOUBLE_EQ(chipWidth(7.2, std::nullopt), 38);
    EXPECT_DOUBLE_EQ(chipWidth(7.2, 60.1), 38 + 61 + 4);
}
