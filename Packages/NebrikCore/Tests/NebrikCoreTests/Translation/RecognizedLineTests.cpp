// Recognised lines and whole-text outcomes as values.
#include "NebrikCore/Translation/OCROutcome.h"
#include "NebrikCore/Translation/RecognizedLine.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using NebrikCore::OCROutcome;
using NebrikCore::RecognizedLine;

TEST(RecognizedLine, EqualLinesHashAlikeWhateverWayTheirBoxIsWritten)
{
    // Binary fractions, so that turning a box round is exact.
    const RecognizedLine line{QStringLiteral("Total 42"), QRectF(0.25, 0.125, 0.5, 0.0625), 0.9f};
    const struct {
        const char* name;
        RecognizedLine other;
    } equal[] = {
        {"same", {QStringLiteral("Total 42"), QRectF(0.25, 0.125, 0.5, 0.0625), 0.9f}},
        {"negative width and height", {QStringLiteral("Total 42"), QRectF(0.75, 0.1875, -0.5, -0.0625), 0.9f}},
    };
    for (const auto& c : equal) {
        EXPECT_EQ(line, c.other) << c.name;
        EXPECT_EQ(qHash(line), qHash(c.other)) << c.name;
    }
    // -0 and 0 are the same number and hash alike.
    const RecognizedLine zero{QStringLiteral("a"), QRectF(0, 0, 1, 1), 0.0f};
    const RecognizedLine negativeZero{QStringLiteral("a"), QRectF(-0.0, -0.0, 1, 1), -0.0f};
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));

    const RecognizedLine different[] = {
        {QStringLiteral("Total 43"), QRectF(0.25, 0.125, 0.5, 0.0625), 0.9f},
        {QStringLiteral("Total 42"), QRectF(0.25, 0.1250001, 0.5, 0.0625), 0.9f},
        {QStringLiteral("Total 42"), QRectF(0.25, 0.125, 0.5, 0.0625), 0.8f},
    };
    for (const RecognizedLine& other : different)
        EXPECT_NE(line, other) << other.text.toStdString();
    EXPECT_EQ((QSet<RecognizedLine>{line, equal[1].other, different[0]}).size(), 2);
}

TEST(OCROutcome, EmptyTextIsStillARecognition)
{
    EXPECT_EQ(OCROutcome::failed(), OCROutcome::failed());
    EXPECT_EQ(OCROutcome::recognized(QStringLiteral("x")), OCROutcome::recognized(QStringLiteral("x")));
    EXPECT_NE(OCROutcome::recognized(QString()), OCROutcome::failed());
    EXPECT_NE(OCROutcome::recognized(QStringLiteral("x")), OCROutcome::recognized(QStringLiteral("y")));
    ASSERT_NE(OCROutcome::recognized(QString()).recognizedText(), nullptr);
    EXPECT_TRUE(OCROutcome::recognized(QString()).recognizedText()->isEmpty());
    EXPECT_EQ(OCROutcome::failed().recognizedText(), nullptr);
}

}  // namespace
