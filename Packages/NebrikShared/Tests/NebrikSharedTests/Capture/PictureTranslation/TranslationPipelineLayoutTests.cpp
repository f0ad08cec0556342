// The room a run may grow into around obstacles and within the growth limits,
// and the elements the layout makes over a drawn picture.
#include "NebrikAnnotation/AnnotationKind.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace NebrikShared;
using NebrikAnnotation::TranslatedTextLayout::Space;

struct SpaceCase {
    const char* name;
    QList<QRectF> runs;
    QList<QRectF> placed;
    double lineHeight;
    Space expected;
};

// 100 × 20 box at (100, 100) in a 1000 × 1000 picture unless a case says otherwise.
const QRectF box(100, 100, 100, 20);
constexpr double widened = 100 + 100 * (1.6 - 1) + 100;

class TranslationPipelineSpace : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(TranslationPipelineSpace, GrowsIntoTheFreeRoom)
{
    const SpaceCase& c = GetParam();
    const Space space = TranslationPipeline::space(0, c.runs, QSizeF(1000, 1000), c.placed, c.lineHeight);
    EXPECT_DOUBLE_EQ(space.minTop, c.expected.minTop);
    EXPECT_DOUBLE_EQ(space.maxBottom, c.expected.maxBottom);
    EXPECT_DOUBLE_EQ(space.minLeft, c.expected.minLeft);
    EXPECT_DOUBLE_EQ(space.maxRight, c.expected.maxRight);
}

INSTANTIATE_TEST_SUITE_P(Cases, TranslationPipelineSpace,
                         ::testing::Values(
                             // 0.6 × 100 is under 6 × 20; 2.5 × 20 below.
                             SpaceCase{.name = "singleRun",
                                       .runs = {box},
                                       .placed = {},
                                       .lineHeight = 20,
                                       .expected = {100, 170, 100, widened}},
                             // Cut 2 short of the run below; the top then may rise as far as the bottom is blocked.
                             SpaceCase{.name = "runBelow",
                                       .runs = {box, QRectF(110, 140, 90, 20)},
                                       .placed = {},
                                       .lineHeight = 20,
                                       .expected = {68, 138, 100, widened}},
                             // Never above the run's own bottom.
                             SpaceCase{.name = "runJustBelow",
                                       .runs = {box, QRectF(100, 121, 100, 20)},
                                       .placed = {},
                                       .lineHeight = 20,
                                       .expected = {49, 120, 100, widened}},
                             SpaceCase{.name = "overlappingObstacle",
                                       .runs = {box},
                                       .placed = {QRectF(150, 105, 20, 5)},
                                       .lineHeight = 20,
                                       .expected = {100, 170, 100, widened}},
                             // The box height (40) stands in for the line height.
                             SpaceCase{.name = "lineHeightZero",
                                       .runs = {QRectF(100, 100, 100, 40)},
                                       .placed = {},
                                       .lineHeight = 0,
                                       .expected = {100, 240, 100, widened}},
                             // A plate placed to the right: cut there, the rest of the width goes left.
                             SpaceCase{.name = "fittedBoxAsObstacle",
                                       .runs = {box},
                                       .placed = {QRectF(230, 90, 100, 40)},
                                       .lineHeight = 20,
                                       .expected = {100, 170, 68, 228}},
                             // A later run that the cut already left outside the free room changes nothing.
                             SpaceCase{.name = "obstacleOutsideTheCutRoom",
                                       .runs = {box, QRectF(100, 140, 100, 20), QRectF(600, 400, 50, 50)},
                                       .placed = {},
                                       .lineHeight = 20,
                                       .expected = {68, 138, 100, widened}}),
                         [](const auto& info) { return std::string(info.param.name); });

NebrikCore::TextBlock block(QString text, QRectF box, double lineHeight)
{
    NebrikCore::TextBlock b;
    b.text = std::move(text);
    b.pixelBox = box;
    b.lineHeight = lineHeight;
    b.confidence = 1;
    return b;
}

TEST(TranslationPipelineLayout, StackedBlocksMakeOnePlateInTheSampledColours)
{
    QImage image(600, 300, QImage::Format_ARGB32);
    image.fill(QColor(0xF0, 0xE0, 0xA0));
    {
        QPainter painter(&image);
        painter.fillRect(QRect(40, 40, 300, 16), QColor(0x20, 0x20, 0x60));
        painter.fillRect(QRect(40, 64, 280, 16), QColor(0x20, 0x20, 0x60));
        painter.fillRect(QRect(40, 200, 200, 16), QColor(0x20, 0x20, 0x60));
    }
    const QList<NebrikCore::TextBlock> blocks{block("One line", QRectF(40, 38, 300, 20), 20),
                                              block("Two line", QRectF(40, 62, 280, 20), 20),
                                              block("Far away", QRectF(40, 198, 200, 20), 20)};
    const TranslationPipeline::Layout layout =
        TranslationPipeline::layout(blocks, {"Uno", "Dos", "Lejos"}, image, {QString("en"), "es"}, nullptr);

    ASSERT_EQ(layout.elements.size(), 2);
    EXPECT_EQ(layout.overflows, 0);
    const auto* first = layout.elements[0].kind.block();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->target, "Uno\nDos");
    EXPECT_EQ(first->source, "One line\nTwo line");
    EXPECT_EQ(first->sourceLanguage, "en");
    EXPECT_EQ(first->targetLanguage, "es");
    const QRectF plate = layout.elements[0].geometry.boundingBox();
    EXPECT_TRUE(plate.intersects(QRectF(40, 38, 300, 44))) << "plate over its source";
    EXPECT_LE(plate.top(), 38.5);
    EXPECT_LT(plate.bottom(), 198 - 1) << "stays clear of the later run";
    // A pale backdrop (blended a little with the ink at this sampling scale)
    // under dark text that reads on it.
    const NebrikAnnotation::AnnotationStyle& style = layout.elements[0].style;
    ASSERT_TRUE(style.fillColor);
    EXPECT_GT(style.fillColor->red, style.fillColor->blue);
    EXPECT_GT(BackdropSampler::luminance(*style.fillColor), 0.35);
    EXPECT_LT(BackdropSampler::luminance(style.strokeColor), 0.05);
    EXPECT_GE(BackdropSampler::contrastRatio(*style.fillColor, style.strokeColor), 4.5);
    EXPECT_EQ(layout.elements[0].style.cornerRadius, 0);
    EXPECT_FALSE(layout.elements[0].style.textOutline);
    EXPECT_NE(layout.elements[0].id, layout.elements[1].id);
}

}  // namespace
