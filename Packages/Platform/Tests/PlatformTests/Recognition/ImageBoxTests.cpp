// Boxes between the engines' top-left pixels and the results' normalised,
// bottom-left convention.
#include "Platform/Recognition/ImageBox.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform::ImageBox;

struct BoxCase {
    const char* name;
    QRectF pixels;
    QSizeF imageSize;
    QRectF normalized;
};
using TestSupport::PrintTo;

void expectNear(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

class BoxConversion : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxConversion, NormalisesWithTheOriginAtTheBottomLeftAndBack)
{
    const BoxCase& c = GetParam();
    expectNear(normalized(c.pixels, c.imageSize), c.normalized);
    expectNear(toTopLeft(c.normalized, c.imageSize), c.pixels.normalized());
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxConversion,
                         ::testing::Values(BoxCase{.name = "TopLeftQuarter",
                                                   .pixels = {0, 0, 100, 50},
                                                   .imageSize = {200, 100},
                                                   .normalized = {0, 0.5, 0.5, 0.5}},
                                           BoxCase{.name = "BottomRightQuarter",
                                                   .pixels = {100, 50, 100, 50},
                                                   .imageSize = {200, 100},
                                                   .normalized = {0.5, 0, 0.5, 0.5}},
                                           BoxCase{.name = "WholeImage",
                                                   .pixels = {0, 0, 640, 480},
                                                   .imageSize = {640, 480},
                                                   .normalized = {0, 0, 1, 1}},
                                           BoxCase{.name = "LineNearTheTop",
                                                   .pixels = {40, 10, 300, 20},
                                                   .imageSize = {400, 200},
                                                   .normalized = {0.1, 0.85, 0.75, 0.1}},
                                           BoxCase{.name = "NegativeSizeTurnedRound",
                                                   .pixels = {140, 30, -100, -20},
                                                   .imageSize = {200, 100},
                                                   .normalized = {0.2, 0.7, 0.5, 0.2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageBox, EmptyImageGivesNoBoxAndPointsFollowTheSameAxes)
{
    EXPECT_TRUE(normalized({0, 0, 10, 10}, {0, 100}).isNull());
    EXPECT_EQ(normalizedPoint({50, 25}, {200, 100}), QPointF(0.25, 0.75));
    EXPECT_EQ(normalizedPoint({0, 100}, {200, 100}), QPointF(0, 0));
    EXPECT_EQ(normalizedPoint({5, 5}, {0, 0}), QPointF(0, 0));
}

}  // namespace
