// When a finished screenshot gets its drop shadow, the switch behind it, the
// scale it is drawn at and the drawing's failure.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotDropShadow.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(ScreenshotDropShadow, AppliesOnlyToAFreshCopyOrSaveWithTheSwitchOn)
{
    struct Case {
        AnnotationAction action;
        bool enabled;
        bool fresh;
        bool applies;
    };
    const Case cases[] = {
        {AnnotationAction::copy, true, true, true},   {AnnotationAction::save, true, true, true},
        {AnnotationAction::pin, true, true, false},   {AnnotationAction::copy, false, true, false},
        {AnnotationAction::save, true, false, false}, {AnnotationAction::pin, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenshotDropShadow::applies(c.action, c.enabled, c.fresh), c.applies)
            << int(c.action) << c.enabled << c.fresh;
}

TEST(ScreenshotDropShadow, TheSwitchIsOffUntilWritten)
{
    QTemporaryDir dir;
    Platform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_FALSE(ScreenshotDropShadow::isEnabled(defaults));
    ScreenshotDropShadow::setEnabled(true, defaults);
    EXPECT_TRUE(ScreenshotDropShadow::isEnabled(defaults));
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("screenshotDropShadow")));
    ScreenshotDropShadow::setEnabled(false, defaults);
    EXPECT_FALSE(ScreenshotDropShadow::isEnabled(defaults));
}

TEST(ScreenshotDropShadow, TheScaleIsTheFirstTouchedScreensElseTheMainsElseTwo)
{
    const QList<Platform::ScreenInfo> screens{
        {QStringLiteral("A"), QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 800), 1},
        {QStringLiteral("B"), QRectF(1000, 0, 1000, 800), QRectF(1000, 0, 1000, 800), 2},
    };
    EXPECT_EQ(ScreenshotDropShadow::backingScale(QRectF(1200, 100, 50, 50), screens), 2);
    // Across both: the first of the list that it touches.
    EXPECT_EQ(ScreenshotDropShadow::backingScale(QRectF(900, 100, 300, 50), screens), 1);
    EXPECT_EQ(ScreenshotDropShadow::backingScale(QRectF(5000, 5000, 10, 10), screens), 1);
    EXPECT_EQ(ScreenshotDropShadow::backingScale(std::nullopt, screens), 1);
    EXPECT_EQ(ScreenshotDropShadow::backingScale(QRectF(0, 0, 10, 10), {}), 2);
}

TEST(ScreenshotDropShadow, DecoratingPadsAPictureAndRefusesOtherData)
{
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "png"));
    NebrikAnnotation::PixelBufferPool pool;
    const std::optional<QByteArray> shadowed = ScreenshotDropShadow::decorate(png, {}, 1, pool);
    ASSERT_TRUE(shadowed);
    const QImage out = QImage::fromData(*shadowed, "png");
    EXPECT_GT(out.width(), 120);
    EXPECT_GT(out.height(), 80);
    EXPECT_FALSE(ScreenshotDropShadow::decorate(QByteArray("not a picture"), {}, 1, pool));
}
