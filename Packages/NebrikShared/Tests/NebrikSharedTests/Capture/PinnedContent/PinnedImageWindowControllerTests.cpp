// A new sticker's window: its first frame for each kind of payload, the screen
// it goes to, what creation takes from the preferences, and showing with or
// without key focus. Screens are fixed, windows fakes.
#include "NebrikAnnotation/DropShadowDecorator.h"
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPixels.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QWindow>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Platform::ScreenInfo;

namespace {

struct FrameCase {
    const char* name;
    QRectF visibleFrame;
    double backingScale;
    PinnedContentPayload payload;
    QRectF frame;
    QSizeF initialSize;
    double initialScale;
};
using TestSupport::PrintTo;

class InitialFrame : public ::testing::TestWithParam<FrameCase> {};

PinnedColorPayload colors(int count)
{
    PinnedColorPayload payload;
    for (int i = 0; i < count; ++i)
        payload.colors.append(PinnedColor{0.1 * i, 0.2, 0.3, 1.0, std::nullopt});
    return payload;
}

std::unique_ptr<PinnedImageWindowController> makeController(StickerTestEnvironment& test,
                                                            const PinnedContentPayload& payload,
                                                            std::optional<QRectF> preferred = std::nullopt,
                                                            const QWindow* source = nullptr)
{
    return std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), payload, source, preferred,
                                                         PinnedImageWindowController::Callbacks{}, test.environment());
}

}  // namespace

TEST_P(InitialFrame, FitsTheKindsSizeIntoTheScreenUnderThePointer)
{
    const FrameCase& c = GetParam();
    StickerTestEnvironment test;
    test.screens.setScreens({{QStringLiteral("main"), c.visibleFrame, c.visibleFrame, c.backingScale}});
    test.screens.setPointer(c.visibleFrame.center());
    const auto controller = makeController(test, c.payload);
    const PinnedImageSessionController& session = controller->sessionController();
    EXPECT_EQ(session.frame(), c.frame);
    EXPECT_EQ(session.initialSize(), c.initialSize);
    EXPECT_DOUBLE_EQ(session.scale(), c.initialScale);
    EXPECT_FALSE(session.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InitialFrame,
    ::testing::Values(FrameCase{.name = "imageLargerThanTheScreenIsShrunk",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = imagePayload({10, 10}, QSizeF(2000, 1000)),
                                .frame = {0, 150, 1000, 500},
                                .initialSize = {2000, 1000},
                                .initialScale = 0.5},
                      FrameCase{.name = "imageSmallerThanTheScreenIsNotEnlarged",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = imagePayload({10, 10}, QSizeF(300, 200)),
                                .frame = {350, 300, 300, 200},
                                .initialSize = {300, 200},
                                .initialScale = 1},
                      FrameCase{.name = "pixelsAreDividedByTheBackingScale",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 2,
                                .payload = imagePayload({1200, 800}),
                                .frame = {200, 200, 600, 400},
                                .initialSize = {600, 400},
                                .initialScale = 1},
                      FrameCase{.name = "linkIsHeldToNineTenthsOfTheScreen",
                                .visibleFrame = {0, 0, 1000, 700},
                                .backingScale = 1,
                                .payload = PinnedLinkPayload{QUrl(QStringLiteral("https://example.com/")),
                                                             QStringLiteral("example.com")},
                                .frame = {220, 35, 560, 630},
                                .initialSize = {560, 630},
                                .initialScale = 1},
                      FrameCase{.name = "file",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = PinnedFilePayload{QStringLiteral("/tmp/a.zip")},
                                .frame = {370, 275, 260, 250},
                                .initialSize = {260, 250},
                                .initialScale = 1},
                      FrameCase{.name = "audio",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = PinnedAudioPayload{QStringLiteral("/tmp/a.mp3")},
                                .frame = {330, 334, 340, 132},
                                .initialSize = {340, 132},
                                .initialScale = 1},
                      FrameCase{.name = "presentationDocument",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = PinnedDocumentPayload{QStringLiteral("/tmp/talk.KEY")},
                                .frame = {100, 150, 800, 500},
                                .initialSize = {800, 500},
                                .initialScale = 1},
                      FrameCase{.name = "oneColour",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = colors(1),
                                .frame = {390, 310, 220, 180},
                                .initialSize = {220, 180},
                                .initialScale = 1},
                      FrameCase{.name = "eightColoursInAGrid",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = colors(8),
                                .frame = {188, 252, 624, 296},
                                .initialSize = {624, 296},
                                .initialScale = 1},
                      FrameCase{.name = "oneLineOfProse",
                                .visibleFrame = {0, 0, 1000, 700},
                                .backingScale = 1,
                                .payload = textPayload(QStringLiteral("Buy milk")),
                                .frame = {300, 290, 400, 120},
                                .initialSize = {400, 120},
                                .initialScale = 1},
                      FrameCase{.name = "pdfWithoutAReadablePage",
                                .visibleFrame = {0, 0, 1000, 800},
                                .backingScale = 1,
                                .payload = PinnedPDFPayload{QStringLiteral("/nonexistent.pdf")},
                                .frame = {250, 75, 500, 650},
                                .initialSize = {500, 650},
                                .initialScale = 1},
                      FrameCase{.name = "screenOffTheOrigin",
                                .visibleFrame = {1000, 100, 1000, 800},
                                .backingScale = 1,
                                .payload = imagePayload({10, 10}, QSizeF(300, 200)),
                                .frame = {1350, 400, 300, 200},
                                .initialSize = {300, 200},
                                .initialScale = 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PinnedImageWindowController, APreferredFrameGivesOnlyItsOrigin)
{
    StickerTestEnvironment test;
    const auto controller =
        makeController(test, PinnedFilePayload{QStringLiteral("/tmp/a.zip")}, QRectF(10, 20, 999, 999));
    EXPECT_EQ(controller->sessionController().frame(), QRectF(10, 20, 260, 250));
}

TEST(PinnedImageWindowController, CreationTakesTheKindsLimitsAndTheStickerPreferences)
{
    StickerTestEnvironment test;
    test.defaults.set(QStringLiteral("pin.defaultOpacityPercent"), 5);
    const auto image = makeController(test, imagePayload({300, 200}));
    EXPECT_DOUBLE_EQ(image->sessionController().opacity(), 0.2);
    EXPECT_TRUE(image->sessionController().sizing().supportsViewportZoom);
    EXPECT_TRUE(image->sessionController().sizing().isImageGeometry);
    EXPECT_EQ(image->sessionController().minimumResizeSize(), QSizeF(160, 90));
    EXPECT_EQ(image->window()->level(), 25);
    EXPECT_TRUE(image->window()->hasShadow());

    PinnedImagePayload video = *imagePayload({300, 200}).get<PinnedImagePayload>();
    video.videoPath = QStringLiteral("/tmp/clip.mp4");
    const auto videoSticker = makeController(test, video);
    EXPECT_FALSE(videoSticker->sessionController().sizing().supportsViewportZoom);
    EXPECT_TRUE(videoSticker->sessionController().sizing().isImageGeometry);

    const auto code = makeController(test, textPayload(QStringLiteral("fn main() {}"), true));
    EXPECT_TRUE(code->sessionController().text().isTextSticker());
    EXPECT_TRUE(code->sessionController().isCodeText());
    EXPECT_EQ(code->sessionController().textContent(), QStringLiteral("fn main() {}"));
    EXPECT_DOUBLE_EQ(code->sessionController().textFontSize(), 13);

    EXPECT_EQ(
        makeController(test, PinnedAudioPayload{QStringLiteral("/tmp/a.mp3")})->sessionController().minimumResizeSize(),
        QSizeF(240, 96));
    EXPECT_EQ(makeController(test, colors(8))->sessionController().minimumResizeSize(), QSizeF(72, 72));
}

TEST(PinnedImageWindowController, AnImageWithItsOwnShadowGetsNoWindowShadow)
{
    QImage screenshot(200, 120, QImage::Format_ARGB32_Premultiplied);
    screenshot.fill(QColor(250, 250, 250));
    NebrikAnnotation::PixelBufferPool pool;
    const QImage decorated =
        *NebrikAnnotation::DropShadowDecorator::decorate(screenshot, 1,
                                                         NebrikAnnotation::DropShadowDecorator::Style::screenshot(),
                                                         pool);
    PinnedImagePayload payload = *imagePayload({1, 1}).get<PinnedImagePayload>();
    payload.image = decorated;

    StickerTestEnvironment test;
    EXPECT_FALSE(makeController(test, payload)->showsShadow());
    EXPECT_TRUE(makeController(test, imagePayload({200, 120}))->showsShadow());
    test.defaults.set(QStringLiteral("pin.showsShadow"), false);
    const auto plain = makeController(test, imagePayload({200, 120}));
    EXPECT_FALSE(plain->showsShadow());
    EXPECT_FALSE(plain->window()->hasShadow());
}

TEST(PinnedImageWindowController, ShowingPassivelyRefusesKeyFocusUntilAClick)
{
    StickerTestEnvironment test;
    const auto passive = makeController(test, imagePayload({10, 10}));
    auto& window = *static_cast<FakeStickerWindow*>(passive->window());
    passive->show(false);
    EXPECT_TRUE(passive->sessionController().isVisible());
    EXPECT_FALSE(window.isKeyWindow());
    // Even the program's own request is refused while the gate is shut.
    window.makeKeyAndOrderFront();
    EXPECT_FALSE(window.isKeyWindow());
    window.click();
    EXPECT_TRUE(window.isKeyWindow());

    const auto active = makeController(test, imagePayload({10, 10}));
    active->show(true);
    EXPECT_TRUE(static_cast<FakeStickerWindow*>(active->window())->isKeyWindow());
}

TEST(PinnedImageWindowController, ASnapshotCarriesTheSessionsState)
{
    StickerTestEnvironment test;
    const auto controller = makeController(test, textPayload(QStringLiteral("first")));
    controller->sessionController().setTextContent(QStringLiteral("edited"));
    controller->sessionController().setOpacity(0.4);
    const QUuid id = controller->id();
    const auto snapshot = controller->snapshot(id);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->id, id);
    EXPECT_EQ(snapshot->text, QStringLiteral("edited"));
    EXPECT_EQ(snapshot->payload.get<PinnedTextPayload>()->text, QStringLiteral("first"));
    EXPECT_DOUBLE_EQ(snapshot->opacity, 0.4);
    EXPECT_FALSE(snapshot->isVisible);
    EXPECT_EQ(snapshot->frame, controller->sessionController().frame());
    EXPECT_EQ(snapshot->state.textFontSize, 15);

    // Without a window there is no snapshot.
    PinnedStickerEnvironment windowless = test.environment();
    windowless.makeWindow = nullptr;
    const PinnedImageWindowController bare(QUuid::createUuid(), imagePayload({10, 10}), nullptr, std::nullopt, {},
                                           windowless);
    EXPECT_FALSE(bare.snapshot(bare.id()).has_value());
}

TEST(PinnedImageWindowController, AStickerKeepsNoMorePixelsThanTwiceItsLargestScreen)
{
    const Platform::FixedScreenList screens({{QStringLiteral("a"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1},
                                             {QStringLiteral("b"), {1000, 0, 900, 600}, {1000, 0, 900, 600}, 2}});
    EXPECT_EQ(PinnedStickerPixels::imagePixelLimit(screens), 3600);
    EXPECT_EQ(PinnedStickerPixels::imagePixelLimit(Platform::FixedScreenList()), 7680);

    StickerTestEnvironment test;
    QImage decoded(4000, 3000, QImage::Format_RGB32);
    decoded.fill(Qt::darkCyan);
    decoded.setDevicePixelRatio(0.5);  // as decoded from an 8000 × 6000 picture
    PinnedImagePayload payload = *imagePayload({1, 1}).get<PinnedImagePayload>();
    payload.image = decoded;
    payload.data = "original bytes";
    const auto controller = makeController(test, payload);
    const auto keptImage = [&] { return controller->payload().get<PinnedImagePayload>()->image; };
    // Kept whole until the sticker was shown or, as here, put away unseen.
    EXPECT_EQ(keptImage().width(), 4000);
    controller->orderOut();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return keptImage().width() == 2000; }, 20000));
    const QImage kept = keptImage();
    EXPECT_EQ(kept.size(), QSize(2000, 1500));
    EXPECT_EQ(kept.deviceIndependentSize(), QSizeF(8000, 6000));
    EXPECT_EQ(controller->payload().get<PinnedImagePayload>()->data, QByteArray("original bytes"));
    // The window was laid out from the picture's real size, which "1" goes back to.
    EXPECT_EQ(controller->sessionController().initialSize(), QSizeF(8000, 6000));
    EXPECT_EQ(controller->sessionController().frame(), QRectF(0, 25, 1000, 750));

    const QImage small(1500, 900, QImage::Format_RGB32);
    EXPECT_EQ(PinnedStickerPixels::limitedImage(small, 2000).cacheKey(), small.cacheKey());
}

TEST(PinnedImageWindowController, APictureDecodedSmallerThanItIsShownIsDecodedAgainFromItsBytes)
{
    StickerTestEnvironment test;
    test.screens.setScreens({{QStringLiteral("main"), {0, 0, 1000, 800}, {0, 0, 1000, 800}, 1}});
    QImage natural(1600, 1000, QImage::Format_RGB32);
    natural.fill(Qt::darkMagenta);
    const QByteArray png = TestSupport::pngBytes(natural);
    ASSERT_FALSE(png.isEmpty());
    // As a large board restores a picture past its budget: at the size of its
    // small frame, keeping its natural size.
    QImage decoded = natural.scaled(200, 125);
    decoded.setDevicePixelRatio(0.125);
    PinnedImagePayload payload = *imagePayload({1, 1}).get<PinnedImagePayload>();
    payload.image = decoded;
    payload.data = png;
    // Its size in points, as the board keeps it.
    payload.displayPointSize = QSizeF(1600, 1000);
    const auto controller = makeController(test, payload);
    PinnedImageSessionController& session = controller->sessionController();
    const auto keptWidth = [&] { return controller->payload().get<PinnedImagePayload>()->image.width(); };

    // Shown at the size it was decoded at: nothing to do.
    session.setScale(0.125, session.frame().center(), PinnedStickerScaleAnimation::immediate);
    EXPECT_FALSE(TestSupport::waitUntil([&] { return keptWidth() != 200; }, 300));

    // Shown larger: decoded again at twice the size shown.
    session.setScale(0.3, session.frame().center(), PinnedStickerScaleAnimation::immediate);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return keptWidth() > 200; }, 20000));
    const QImage sharper = controller->payload().get<PinnedImagePayload>()->image;
    EXPECT_EQ(sharper.size(), QSize(960, 600));
    EXPECT_EQ(sharper.deviceIndependentSize(), QSizeF(1600, 1000));
    EXPECT_EQ(sharper.pixel(10, 10), natural.pixel(10, 10));
    EXPECT_EQ(controller->payload().get<PinnedImagePayload>()->data, png);
}
