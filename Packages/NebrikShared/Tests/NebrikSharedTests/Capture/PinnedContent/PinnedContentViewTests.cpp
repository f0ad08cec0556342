// Which content view each kind of sticker gets inside a real sticker panel (on
// the offscreen platform), what the views take from the session controller, and
// that a view outliving its sticker does nothing when the pointer reaches it.
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedVideoView.h"
#include "NebrikShared/Capture/PinnedContent/PDF/UI/PinnedPDFView.h"
#include "NebrikShared/Capture/PinnedContent/Text/UI/PinnedTextView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "StickerTestEnvironment.h"
#include "TestSupport/TestSupport.h"

#include <QEnterEvent>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct Sticker {
    StickerTestEnvironment test;
    std::unique_ptr<PinnedImageWindowController> controller;

    explicit Sticker(const PinnedContentPayload& payload)
    {
        PinnedStickerEnvironment environment = test.environment();
        environment.makeWindow = &PinnedStickerEnvironment::makePanel;
        controller =
            std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), payload, nullptr, std::nullopt,
                                                          PinnedImageWindowController::Callbacks{}, environment);
    }
    PinnedImagePanel& panel() const { return *static_cast<PinnedImagePanel*>(controller->window()); }
    PinnedImageSessionController& session() const { return controller->sessionController(); }
};

QByteArray animatedGif(const QString& folder)
{
    const QString path = folder + QStringLiteral("/blink.gif");
    const auto result =
        TestSupport::run(QStringLiteral("convert"),
                         {"-delay", "5", "-size", "40x30", "xc:red", "xc:blue", "xc:green", path}, 60000);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return TestSupport::readFile(path);
}

}  // namespace

TEST(PinnedContentView, EachKindGetsItsViewFillingThePanel)
{
    const Sticker image(imagePayload({300, 200}));
    EXPECT_NE(qobject_cast<PinnedImageView*>(image.panel().contentView()), nullptr);
    const Sticker text(textPayload(QStringLiteral("note")));
    EXPECT_NE(qobject_cast<PinnedTextView*>(text.panel().contentView()), nullptr);
    const Sticker file(PinnedFilePayload{QStringLiteral("/tmp/report.zip")});
    ASSERT_NE(file.panel().contentView(), nullptr);
    EXPECT_EQ(qobject_cast<PinnedImageView*>(file.panel().contentView()), nullptr);
    EXPECT_EQ(qobject_cast<PinnedTextView*>(file.panel().contentView()), nullptr);
    EXPECT_EQ(file.panel().windowTitle(), QStringLiteral("report.zip"));
}

TEST(PinnedContentView, TheTextViewShowsWhatTheSessionHolds)
{
    const Sticker sticker(textPayload(QStringLiteral("first words")));
    auto* view = qobject_cast<PinnedTextView*>(sticker.panel().contentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->displayedText(), QStringLiteral("first words"));
    EXPECT_EQ(view->displayedFont().pixelSize(), 15);
    EXPECT_FALSE(QFontInfo(view->displayedFont()).fixedPitch());

    sticker.session().setTextContent(QStringLiteral("edited words"));
    sticker.session().text().setCode(true);
    sticker.session().text().setFontSize(20);
    EXPECT_EQ(view->displayedText(), QStringLiteral("edited words"));
    EXPECT_EQ(view->displayedFont().pixelSize(), 20);
    EXPECT_TRUE(QFontInfo(view->displayedFont()).fixedPitch());
    EXPECT_FALSE(view->toolTip().isEmpty());
}

TEST(PinnedContentView, AnAnimatedImagePlaysOnlyWhileShownPlainly)
{
    QTemporaryDir folder;
    const QByteArray gif = animatedGif(folder.path());
    PinnedImagePayload payload = *imagePayload({40, 30}).get<PinnedImagePayload>();
    payload.data = gif;
    payload.pasteboardType = QStringLiteral("com.compuserve.gif");
    const Sticker animated(payload);
    auto* view = qobject_cast<PinnedImageView*>(animated.panel().contentView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isAnimating());

    const Sticker still(imagePayload({40, 30}));
    EXPECT_FALSE(qobject_cast<PinnedImageView*>(still.panel().contentView())->isAnimating());

    // A video's picture is its still first frame, even when it came from a GIF;
    // the playback draws over it.
    payload.videoPath = QStringLiteral("/tmp/clip.mp4");
    const Sticker video(payload);
    auto* videoView = qobject_cast<PinnedVideoView*>(video.panel().contentView());
    ASSERT_NE(videoView, nullptr);
    EXPECT_FALSE(videoView->imageView().isAnimating());
}

TEST(PinnedContentView, TheChromesRevealStrengthFallsOverTheTopNinetyPoints)
{
    struct Case {
        double yFromTop, height, alpha;
    };
    for (const Case& c :
         {Case{.yFromTop = 0, .height = 300, .alpha = 1}, Case{.yFromTop = 45, .height = 300, .alpha = 0.5},
          Case{.yFromTop = 90, .height = 300, .alpha = 0}, Case{.yFromTop = 200, .height = 300, .alpha = 0},
          Case{.yFromTop = 30, .height = 60, .alpha = 0.5}, Case{.yFromTop = 60, .height = 60, .alpha = 0},
          Case{.yFromTop = -5, .height = 300, .alpha = 1}})
        EXPECT_DOUBLE_EQ(PinnedImageView::revealAlpha(c.yFromTop, c.height), c.alpha)
            << c.yFromTop << " in " << c.height;
}

TEST(PinnedContentView, PointerEventsOnAViewOutlivingItsStickerTouchNoFreedSticker)
{
    auto sticker = std::make_unique<Sticker>(imagePayload({120, 80}));
    std::unique_ptr<QWidget> view(sticker->controller->contentView(sticker->controller->payload(), sticker->panel()));
    std::unique_ptr<QWidget> text(
        sticker->controller->contentView(textPayload(QStringLiteral("late")), sticker->panel()));
    view->resize(120, 80);
    text->resize(120, 80);
    sticker.reset();
    for (QWidget* widget : {view.get(), text.get()}) {
        QTest::mouseMove(widget, {10, 10});
        QTest::mouseClick(widget, Qt::RightButton, {}, {20, 20});
        QTest::mouseDClick(widget, Qt::LeftButton, {}, {30, 30});
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
    // Nothing to compare: a use of the freed object fails this under scripts/test-sanitized.
}

TEST(PinnedContentView, AShrunkPictureKeepsItsColoursAndItsTransparentPixelsAddNone)
{
    // Columns of opaque red and of fully transparent green, as a PNG with alpha
    // decodes; shown at a third of its size.
    QImage picture(900, 600, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = x < 450 ? (x % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 255, 0, 0)) : qRgba(20, 60, 200, 255);
    }
    PinnedImagePayload payload = *imagePayload({1, 1}, QSizeF(300, 200)).get<PinnedImagePayload>();
    payload.image = picture;
    const Sticker sticker(payload);
    QWidget* view = sticker.panel().contentView();
    ASSERT_EQ(view->size(), QSize(300, 200));
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor left = shown.pixelColor(60, 100);
    // Each shown pixel covers one or two of the red columns.
    EXPECT_GE(left.alpha(), 80);
    EXPECT_LE(left.alpha(), 175);
    // Red at that strength, not yellow from the transparent green.
    EXPECT_GE(left.red(), 250);
    EXPECT_LE(left.green(), 5);
    EXPECT_EQ(shown.pixelColor(240, 100), QColor(20, 60, 200));
    // The corners are rounded off.
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
}

TEST(PinnedContentView, ARevealedTransparentStickerShowsOnlyItsOutline)
{
    for (const PinnedContentPayload& payload :
         {imagePayload({240, 160}, QSizeF(240, 160)), textPayload(QStringLiteral("hidden words"))}) {
        const Sticker sticker(payload);
        QWidget* view = sticker.panel().contentView();
        const QPoint middle(view->width() / 2, view->height() / 2);
        const QPoint edge(view->width() / 2, 0);
        EXPECT_GT(view->grab().toImage().pixelColor(middle).alpha(), 200);

        sticker.session().setOpacity(0.0001);
        sticker.session().setCommandRevealingTransparentSticker(true);
        const QImage revealed = view->grab().toImage();
        EXPECT_LT(revealed.pixelColor(middle).alpha(), 10) << int(payload.kind());
        EXPECT_GT(revealed.pixelColor(edge).alpha(), 100) << int(payload.kind());

        // Any visible opacity ends the reveal: the content is back.
        sticker.session().setOpacity(0.2);
        EXPECT_FALSE(sticker.session().isCommandRevealingTransparentSticker());
        EXPECT_GT(view->grab().toImage().pixelColor(middle).alpha(), 200) << int(payload.kind());
    }
}

// The sticker's shadow as drawn here: a one-pixel edge at the shadow's opacity
// while the sticker shows its shadow, none as soon as it does not, back when
// it is turned on again; the picture inside is untouched.
TEST(PinnedContentView, AnImageStickersShadowIsAnEdgeThatFollowsTheToggle)
{
    PinnedImagePayload payload = *imagePayload({1, 1}, QSizeF(240, 160)).get<PinnedImagePayload>();
    payload.image = QImage(240, 160, QImage::Format_RGB32);
    payload.image.fill(Qt::white);
    const Sticker sticker(payload);
    ASSERT_TRUE(sticker.controller->showsShadow());
    const auto shown = [&] { return sticker.panel().contentView()->grab().toImage(); };
    const auto isShadowEdge = [](const QColor& c) {
        // Black at 0.22 over white: 199.
        return c.alpha() == 255 && qAbs(c.red() - 199) <= 3 && c.red() == c.green() && c.green() == c.blue();
    };
    for (const bool shows : {true, false, true}) {
        if (sticker.controller->showsShadow() != shows)
            sticker.controller->togglePinnedShadow();
        const QImage image = shown();
        for (const QPoint edge : {QPoint(120, 0), QPoint(0, 80), QPoint(239, 80), QPoint(120, 159)})
            EXPECT_EQ(isShadowEdge(image.pixelColor(edge)), shows)
                << shows << " at " << edge.x() << "," << edge.y() << ": "
                << image.pixelColor(edge).name(QColor::HexArgb).toStdString();
        EXPECT_EQ(image.pixelColor(120, 1), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(120, 80), QColor(Qt::white));
    }
}

TEST(PinnedContentView, ABigPictureIsReducedOnceItsStickerHasDrawnIt)
{
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 60));
    PinnedImagePayload payload = *imagePayload({1, 1}).get<PinnedImagePayload>();
    payload.image = picture;
    const Sticker sticker(payload);
    const auto kept = [&] { return sticker.controller->payload().get<PinnedImagePayload>()->image; };
    EXPECT_EQ(kept().width(), 4000);
    const QImage first = sticker.panel().contentView()->grab().toImage();
    // Twice the 1000-point screen.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return kept().width() == 2000; }, 20000));
    EXPECT_EQ(sticker.panel().contentView()->grab().toImage(), first);
}

TEST(PinnedContentView, TheImageIsTurnedAndMirroredAsTheSessionSays)
{
    // Red on the left, blue on the right.
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    for (int y = 0; y < 400; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), 300, qRgb(255, 0, 0));
    PinnedImagePayload payload = *imagePayload({1, 1}, QSizeF(300, 200)).get<PinnedImagePayload>();
    payload.image = picture;
    struct Case {
        const char* name;
        int turns;
        bool flipHorizontal;
        QSize size;
        QPoint red, blue;
    };
    for (const Case& c : {Case{.name = "a quarter turn clockwise",
                         .turns = 1,
                         .flipHorizontal = false,
                         .size = {200, 300},
                         .red = {100, 60},
                         .blue = {100, 240}},
                          Case{.name = "mirrored",
                          .turns = 0,
                          .flipHorizontal = true,
                          .size = {300, 200},
                          .red = {240, 100},
                          .blue = {60, 100}},
                          // Mirrored as it shows once turned: left and right of the turned picture.
                          Case{.name = "a quarter turn and mirrored",
                          .turns = 1,
                          .flipHorizontal = true,
                          .size = {200, 300},
                          .red = {100, 60},
                          .blue = {100, 240}},
                          Case{.name = "half a turn and mirrored",
                          .turns = 2,
                          .flipHorizontal = true,
                          .size = {300, 200},
                          .red = {60, 100},
                          .blue = {240, 100}}}) {
        const Sticker sticker(payload);
        PinnedStickerRestoreState state;
        state.rotationQuarterTurns = c.turns;
        state.flipHorizontal = c.flipHorizontal;
        sticker.session().restore(state);
        EXPECT_EQ(sticker.session().frame().size(), QSizeF(c.size)) << c.name;
        // The panel follows its session on the next turn of the event loop.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sticker.panel().size() == c.size; })) << c.name;
        QWidget* view = sticker.panel().contentView();
        const QImage shown = view->grab().toImage();
        EXPECT_EQ(shown.pixelColor(c.red), QColor(255, 0, 0)) << c.name;
        EXPECT_EQ(shown.pixelColor(c.blue), QColor(0, 0, 255)) << c.name;
    }
}

TEST(PinnedContentView, AVideoPictureTakesEventsThatAreNoMouseEvents)
{
    PinnedImagePayload payload = *imagePayload({40, 30}).get<PinnedImagePayload>();
    payload.videoPath = QStringLiteral("/tmp/clip.mp4");
    const Sticker video(payload);
    auto* view = qobject_cast<PinnedVideoView*>(video.panel().contentView());
    ASSERT_NE(view, nullptr);
    // Each is looked at by the picture's event filter, which must not take it
    // for a mouse event (a sanitized build stops at such a cast).
    QEnterEvent enter({5, 5}, {5, 5}, {5, 5});
    QEvent leave(QEvent::Leave);
    QEvent hide(QEvent::Hide);
    QWheelEvent wheel({5, 5}, {5, 5}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    for (QEvent* event : std::initializer_list<QEvent*>{&enter, &leave, &hide, &wheel})
        QCoreApplication::sendEvent(&view->imageView(), event);
    QTest::mouseClick(&view->imageView(), Qt::LeftButton, {}, {10, 10});
}

TEST(PinnedContentView, APdfIsOpenedOffTheMainThreadAndShowsACardUntilItsPagesAreReady)
{
    QTemporaryDir dir;
    const QString letter = dir.filePath(QStringLiteral("letter.pdf"));
    {
        QPdfWriter writer(letter);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 600, 600), Qt::black);
    }
    // A huge file that only claims to be a PDF: parsing it to its end took minutes.
    const QString huge = dir.filePath(QStringLiteral("huge.pdf"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024));
    }

    const Sticker good(PinnedPDFPayload{letter});
    const Sticker bad(PinnedPDFPayload{huge});
    auto* goodView = qobject_cast<PinnedPDFView*>(good.panel().contentView());
    auto* badView = qobject_cast<PinnedPDFView*>(bad.panel().contentView());
    ASSERT_TRUE(goodView && badView);
    EXPECT_FALSE(goodView->showsPages()) << "the card, until the worker has opened the document";
    EXPECT_EQ(goodView->pageCount(), 0);

    EXPECT_TRUE(TestSupport::waitUntil([&] { return goodView->showsPages(); }, 30000));
    EXPECT_EQ(goodView->pageCount(), 1);
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(badView->showsPages());
    EXPECT_EQ(badView->pageCount(), 0);
}
