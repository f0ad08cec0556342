// The typing field as the live canvas sees it: its frame, and what it tells
// its owner as it opens and closes.
#include "NebrikShared/Capture/Annotation/Live/LiveTextField.h"

#include <gtest/gtest.h>

using NebrikShared::LiveTextField;

TEST(LiveTextField, FieldsAreWideEnoughToTypeOn)
{
    LiveTextField::Editing text{std::nullopt, {100, 100}, std::nullopt, QString(), 20, {}};
    EXPECT_EQ(LiveTextField::frame(text, 10, 1, 20, 24), QRectF(100, 94, 200, 34));
    EXPECT_EQ(LiveTextField::frame(text, 300, 2, 20, 24).width(), 420);  // W + 6 P
    EXPECT_EQ(LiveTextField::frame(text, 300, 2, 20, 24).height(), 64);  // 1.25 h per line + 4
    LiveTextField::Editing badge = text;
    badge.badgeRadius = 20;
    EXPECT_EQ(LiveTextField::frame(badge, 10, 1, 20, 24), QRectF(72, 83, 56, 34));  // 2 r + 16
    EXPECT_EQ(LiveTextField::frame(badge, 60, 1, 20, 24).width(), 84);              // W + 24
}

// The owner hears of every open and close, and the ink is redrawn with the
// element the field covers hidden only while it is open.
TEST(LiveTextField, TellsItsOwnerOfEveryOpenAndClose)
{
    QStringList heard;
    LiveTextField field([&] { heard << QStringLiteral("changed"); }, [&] { heard << QStringLiteral("redraw"); });
    const QUuid badge = QUuid::createUuid();
    field.open({std::nullopt, {10, 10}, std::nullopt, QString(), 18, {}});
    EXPECT_FALSE(field.hiddenElement());  // a new text hides nothing
    field.open({badge, {50, 50}, 20, QStringLiteral("1"), 18, {}});
    EXPECT_EQ(field.hiddenElement(), badge);
    field.close();
    EXPECT_FALSE(field.isOpen());
    EXPECT_FALSE(field.hiddenElement());
    EXPECT_EQ(heard.count(QStringLiteral("changed")), 3);
    EXPECT_EQ(heard.last(), QStringLiteral("changed"));  // after the frame without the field's element hidden
}

TEST(LiveTextField, OpensOverATextInItsOwnStyleAndOverABadgeInWhite)
{
    using namespace NebrikAnnotation;
    AnnotationStyle style = AnnotationStyle::defaults();
    style.fontSize = 30;
    style.strokeColor = RGBAColor::blueColor();
    const AnnotationElement text{QUuid::createUuid(), AnnotationKind::text(QStringLiteral("Hello")),
                                 Geometry::point({40, 60}), style};
    const std::optional<LiveTextField::Editing> overText = LiveTextField::editingOf(text);
    ASSERT_TRUE(overText);
    EXPECT_EQ(overText->elementID, text.id);
    EXPECT_EQ(overText->anchor, QPointF(40, 60));
    EXPECT_FALSE(overText->badgeRadius);
    EXPECT_EQ(overText->text, QStringLiteral("Hello"));
    EXPECT_EQ(overText->fontSize, 30);
    EXPECT_EQ(overText->color, RGBAColor::blueColor());

    const AnnotationElement badge{QUuid::createUuid(), AnnotationKind::stepBadge(QStringLiteral("7")),
                                  Geometry::point({100, 100}), style};
    const std::optional<LiveTextField::Editing> overBadge = LiveTextField::editingOf(badge);
    ASSERT_TRUE(overBadge);
    EXPECT_EQ(overBadge->anchor, QPointF(100, 100));
    ASSERT_TRUE(overBadge->badgeRadius);
    EXPECT_GT(*overBadge->badgeRadius, 0);
    EXPECT_EQ(overBadge->text, QStringLiteral("7"));
    EXPECT_EQ(overBadge->color, RGBAColor::whiteColor());

    EXPECT_FALSE(LiveTextField::editingOf(
        {QUuid::createUuid(), AnnotationKindCase::rectangle, Geometry::rect({0, 0, 10, 10}), style}));
}
