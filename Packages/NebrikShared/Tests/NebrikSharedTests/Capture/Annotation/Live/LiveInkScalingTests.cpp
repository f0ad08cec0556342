// How ink follows a live canvas that changes size.
#include "NebrikShared/Capture/Annotation/Live/LiveInkScaling.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(LiveInkScaling, RescaledInk)
{
    NebrikAnnotation::AnnotationElement element;
    element.geometry = NebrikAnnotation::Geometry::segment(QPointF(10, 20), QPointF(30, 40));
    element.style.lineWidth = 3;
    element.style.fontSize = 18;
    element.style.leaderTip = QPointF(5, 5);
    const auto out = LiveInkScaling::rescaled(element, QSizeF(1000, 500), QSizeF(2000, 1500));
    EXPECT_EQ(out.geometry, NebrikAnnotation::Geometry::segment(QPointF(20, 60), QPointF(60, 120)));
    EXPECT_EQ(out.style.lineWidth, 6);
    EXPECT_EQ(out.style.fontSize, 36);
    EXPECT_EQ(out.style.leaderTip, QPointF(10, 15));
    EXPECT_EQ(out.id, element.id);
    EXPECT_EQ(LiveInkScaling::rescaled(element, QSizeF(0, 500), QSizeF(2000, 1500)), element);
    EXPECT_EQ(LiveInkScaling::scaled(NebrikAnnotation::Geometry::rect(QRectF(1, 2, 3, 4)), 2, 3),
              NebrikAnnotation::Geometry::rect(QRectF(2, 6, 6, 12)));
}
