// Editor results to the sink, the save panel and stickers, with and without the
// drop shadow; the undecorated memory; pinning host payloads; a scroll
// capture's "saved" only after the sink; recordings pinned.
#include "CoordinatorTestRig.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QTemporaryDir>
#include <QThreadPool>
#include <QWindow>
#include <gtest/gtest.h>

using namespace NebrikShared;
using namespace NebrikShared::CoordinatorTests;

namespace {

QByteArray png(QSize size, QColor color = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return *NebrikAnnotation::PngEncoder::encode(image);
}

QSize sizeOf(const QByteArray& data)
{
    QImage image;
    image.loadFromData(data, "PNG");
    return image.size();
}

}  // namespace

TEST(CaptureCoordinatorRouting, ShadowFreshnessAndActionDecideWhatReachesTheSinkThePanelAndStickers)
{
    struct Case {
        bool shadow;
        bool fresh;
        AnnotationAction action;
        bool decorated;
    };
    const Case cases[] = {
        {false, true, AnnotationAction::copy, false}, {true, true, AnnotationAction::copy, true},
        {true, false, AnnotationAction::copy, false}, {true, true, AnnotationAction::save, true},
        {false, true, AnnotationAction::save, false}, {true, false, AnnotationAction::save, false},
        {true, true, AnnotationAction::pin, false},   {false, false, AnnotationAction::pin, false},
    };
    const QByteArray capture = png({120, 80});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shadow " << c.shadow << ", fresh " << c.fresh << ", action "
                                        << int(c.action));
        Rig rig;
        rig.stickers.defaults.set(QStringLiteral("screenshotDropShadow"), c.shadow);
        rig.coordinator->applyAnnotationResult(AnnotationFinished{capture, c.action}, QRectF(10, 20, 120, 80), c.fresh,
                                               2.0);
        ASSERT_TRUE(waitFor([&] { return !rig.sink.delivered.isEmpty(); }));
        const auto [delivered, copy] = rig.sink.delivered.first();
        EXPECT_EQ(copy, c.action == AnnotationAction::copy);
        EXPECT_EQ(delivered != capture, c.decorated);
        if (c.decorated) {
            EXPECT_GT(sizeOf(delivered).width(), 120);
            const auto clean = rig.coordinator->undecoratedCapture(delivered);
            ASSERT_TRUE(clean);
            EXPECT_EQ(clean->png, capture);
            EXPECT_EQ(clean->scale, 2.0);
            ASSERT_EQ(rig.diagnostics.size(), 1);
            EXPECT_TRUE(rig.diagnostics.first().startsWith(
                QStringLiteral("dropShadow ok in=%1B out=%2B scale=2 ").arg(capture.size()).arg(delivered.size())));
        } else {
            EXPECT_FALSE(rig.coordinator->undecoratedCapture(delivered));
        }
        const QString name = rig.clock.now().toLocalTime().toString(QStringLiteral("'Nebrik_'yyyyMMdd_HHmmss'.png'"));
        if (c.action == AnnotationAction::save)
            EXPECT_EQ(rig.log.events, QStringList({"deliver", "panel " + name}));
        else
            EXPECT_EQ(rig.log.events.size(), 1);
        EXPECT_EQ(rig.coordinator->pinnedImages().stickerCount(), c.action == AnnotationAction::pin ? 1 : 0);
    }
}

TEST(CaptureCoordinatorRouting, AShadowDrawnOnTheCapturesPictureMatchesOneDrawnOnItsPNG)
{
    QImage picture(90, 60, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 4, (x + y) % 256));
    const QByteArray capture = *NebrikAnnotation::PngEncoder::encode(picture);
    QList<QImage> shadowed;
    for (const QImage& given : {QImage(), picture}) {
        SCOPED_TRACE(given.isNull() ? "from the PNG" : "from the picture");
        Rig rig;
        rig.stickers.defaults.set(QStringLiteral("screenshotDropShadow"), true);
        rig.coordinator->applyAnnotationResult(AnnotationFinished{capture, AnnotationAction::copy, given}, std::nullopt,
                                               true, 2.0);
        ASSERT_TRUE(waitFor([&] { return !rig.sink.delivered.isEmpty(); }));
        const QByteArray delivered = rig.sink.delivered.first().first;
        const auto clean = rig.coordinator->undecoratedCapture(delivered);
        ASSERT_TRUE(clean);
        EXPECT_EQ(clean->png, capture);
        shadowed.append(QImage::fromData(delivered, "PNG").convertToFormat(QImage::Format_ARGB32));
    }
    ASSERT_GT(shadowed.first().width(), 90);
    EXPECT_EQ(shadowed.first(), shadowed.last());
}

TEST(CaptureCoordinatorRouting, ACancelledResultAndAReleasedCoordinatorDeliverNothing)
{
    Rig rig;
    rig.coordinator->applyAnnotationResult(AnnotationCancelled{}, std::nullopt, true, std::nullopt);
    EXPECT_TRUE(rig.log.events.isEmpty());
    rig.stickers.defaults.set(QStringLiteral("screenshotDropShadow"), true);
    rig.coordinator->applyAnnotationResult(AnnotationFinished{png({60, 40}), AnnotationAction::copy}, std::nullopt,
                                           true, 1.0);
    rig.coordinator.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.sink.delivered.isEmpty());
}

TEST(CaptureCoordinatorRouting, TheUndecoratedMemoryKeepsTheFourNewestAndFindsTheNewerOfTwins)
{
    Rig rig;
    CaptureCoordinator& coordinator = *rig.coordinator;
    for (int i = 1; i <= 5; ++i)
        coordinator.rememberUndecorated("clean" + QByteArray::number(i), i, "shadowed" + QByteArray::number(i));
    EXPECT_FALSE(coordinator.undecoratedCapture("shadowed1"));
    for (int i = 2; i <= 5; ++i) {
        const auto found = coordinator.undecoratedCapture("shadowed" + QByteArray::number(i));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->png, "clean" + QByteArray::number(i));
    }
    coordinator.rememberUndecorated("older", 1, "twin");
    coordinator.rememberUndecorated("newer", 2, "twin");
    EXPECT_EQ(coordinator.undecoratedCapture("twin")->png, "newer");
    EXPECT_EQ(coordinator.undecoratedCapture("twin")->scale, 2);
}

TEST(CaptureCoordinatorPinning, HostPayloadsCascadeAndOnlyTheLastMayTakeKeyWhenTheAnchorIsHidden)
{
    struct AnchoredHost : CaptureHost {
        using CaptureHost::CaptureHost;
        const QWindow* pinAnchorWindow() const override { return &anchor; }
        void captureDidPin(bool visible) override { told.append(visible); }
        QWindow anchor;
        QList<bool> told;
    };
    for (const bool anchorVisible : {true, false}) {
        SCOPED_TRACE(anchorVisible);
        Platform::ManualScheduler hostClock;
        AnchoredHost host(hostClock);
        host.anchor.setGeometry(100, 100, 50, 50);
        if (anchorVisible)
            host.anchor.show();
        Rig rig(&host);
        QList<PinnedContentPayload> payloads;
        for (int i = 0; i < 3; ++i)
            payloads.append(imagePayload({200, 100}));
        rig.coordinator->pin(payloads, true);
        const QList<PinnedStickerSnapshot> stickers = rig.coordinator->pinnedImages().snapshots();
        ASSERT_EQ(stickers.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(stickers[i].frame.x() - stickers[0].frame.x(), 28 * i);
            EXPECT_EQ(stickers[0].frame.y() - stickers[i].frame.y(), 28 * i);
        }
        ASSERT_EQ(rig.stickers.windows.size(), 3);
        EXPECT_FALSE(rig.stickers.windows[0]->isKey);
        EXPECT_FALSE(rig.stickers.windows[1]->isKey);
        EXPECT_EQ(rig.stickers.windows[2]->isKey, !anchorVisible);
        EXPECT_EQ(host.told, QList<bool>{anchorVisible});
        rig.coordinator->pin({}, true);
        rig.coordinator->pin({imagePayload({10, 10})}, false);
        EXPECT_EQ(host.told.size(), 1);
    }
}

TEST(CaptureCoordinatorPinning, HostPayloadsGetNoCardWhileAPinnedEditorResultReachesTheSinkAndItsCard)
{
    Rig rig;
    rig.sink.reportsDeliveries = true;
    rig.coordinator->start();
    // The host's own content: stickers only, never a capture.
    rig.coordinator->pin({imagePayload({200, 100}), imagePayload({60, 40})}, true);
    EXPECT_EQ(rig.coordinator->pinnedImages().stickerCount(), 2);
    EXPECT_TRUE(rig.sink.delivered.isEmpty());
    EXPECT_TRUE(rig.cards.shown.isEmpty());

    // A pinned screenshot is a capture like any other: the sink, its card, then the sticker.
    rig.coordinator->applyAnnotationResult(AnnotationFinished{png({120, 80}), AnnotationAction::pin, {}},
                                           QRectF(10, 20, 120, 80), true, 1.0);
    ASSERT_EQ(rig.sink.delivered.size(), 1);
    EXPECT_FALSE(rig.sink.delivered.first().second);
    ASSERT_EQ(rig.cards.shown.size(), 1);
    EXPECT_EQ(rig.cards.shown.first()->item.image.size(), QSize(120, 80));
    EXPECT_EQ(rig.coordinator->pinnedImages().stickerCount(), 3);
}

TEST(CaptureCoordinatorPinning, OnlyTheClosingOfAnAnnouncedStickerIsPassedOn)
{
    Rig rig(nullptr, &PinnedStickerEnvironment::makePanel);
    QList<QUuid> closed;
    QObject::connect(rig.coordinator.get(), &CaptureCoordinator::pinnedStickerWillClose,
                     [&](const PinnedStickerSnapshot& snapshot) { closed.append(snapshot.id); });
    // Opened only to be annotated, then cancelled: never announced.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    rig.coordinator->annotate(picture, 1.0, false, false);
    ASSERT_EQ(rig.coordinator->pinnedImages().stickerCount(), 1);
    const QUuid annotating = rig.coordinator->pinnedImages().snapshots().first().id;
    rig.coordinator->pinnedImages().controller(annotating)->cancelEditing();
    StickerTestEnvironment::releaseClosed();
    EXPECT_EQ(rig.coordinator->pinnedImages().stickerCount(), 0);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_FALSE(rig.coordinator->wasAnnounced(annotating));

    rig.coordinator->pinAnnotatedImage(png({80, 60}), QRectF(40, 50, 80, 60));
    const QUuid pinned = rig.coordinator->pinnedImages().snapshots().first().id;
    rig.coordinator->pinnedImages().closeSticker(pinned);
    EXPECT_EQ(closed, QList<QUuid>{pinned});
}

TEST(CaptureCoordinatorRouting, AScrollCaptureSaysSavedOnlyOnceItsPictureReachedTheSink)
{
    for (const bool shadow : {false, true}) {
        SCOPED_TRACE(shadow);
        Rig rig;
        rig.stickers.defaults.set(QStringLiteral("screenshotDropShadow"), shadow);
        QImage tall(100, 900, QImage::Format_RGB32);
        tall.fill(Qt::gray);
        rig.coordinator->deliverScrollCapture(tall, 2.0, false);
        EXPECT_TRUE(rig.log.events.isEmpty());
        ASSERT_TRUE(waitFor([&] { return rig.log.events.size() == 2; }));
        EXPECT_EQ(rig.log.events[0], "deliver copy");
        EXPECT_TRUE(rig.log.events[1].startsWith("toast ") && rig.log.events[1].endsWith(" 1.6"));
        EXPECT_EQ(sizeOf(rig.sink.delivered.first().first).width() > 100, shadow);
    }
    Rig rig;
    rig.coordinator->deliverScrollCapture(std::nullopt, 2.0, true);
    EXPECT_TRUE(rig.log.events.isEmpty());
    rig.coordinator->deliverScrollCapture(std::nullopt, 2.0, false);
    EXPECT_EQ(rig.log.events.size(), 1);
    EXPECT_TRUE(rig.sink.delivered.isEmpty());
}

TEST(CaptureCoordinatorRouting, AScrollCaptureThatMayLackPartOfThePageSaysSoInItsToastAndOnItsCard)
{
    for (const bool shadow : {false, true})
        for (const bool mayBeMissing : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shadow " << shadow << ", may be missing " << mayBeMissing);
            Rig rig;
            rig.sink.reportsDeliveries = true;
            rig.coordinator->start();
            rig.stickers.defaults.set(QStringLiteral("screenshotDropShadow"), shadow);
            QImage tall(100, 900, QImage::Format_RGB32);
            tall.fill(Qt::gray);
            rig.coordinator->deliverScrollCapture(tall, 2.0, false, mayBeMissing);
            ASSERT_TRUE(waitFor([&] { return rig.log.events.size() == 2; }));
            const QString toast = L(mayBeMissing ? QStringLiteral("scroll.toast.savedMayBeMissing")
                                                 : QStringLiteral("scroll.toast.saved"));
            EXPECT_EQ(rig.log.events[1], QStringLiteral("toast %1 1.6").arg(toast));
            ASSERT_EQ(rig.cards.shown.size(), 1);
            EXPECT_EQ(rig.cards.shown.first()->item.note,
                      mayBeMissing ? L(QStringLiteral("scroll.card.mayBeMissing")) : QString());
        }
}

TEST(CaptureCoordinatorPinning, AnUnreadableGifIsLoggedAndBeepsAndPinsNothing)
{
    QTemporaryDir folder;
    const QString broken = folder.filePath("Broken.GIF");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a not really");
    file.close();
    Rig rig;
    rig.coordinator->pinRecordedCapture(broken, QRectF(0, 0, 320, 200));
    EXPECT_EQ(rig.diagnostics, QStringList({"gifPin pinRecordedCapture: Broken.GIF frame={{0, 0}, {320, 200}}",
                                            "gifPin pinRecordedCapture: gif decode FAILED"}));
    EXPECT_EQ(rig.log.events, QStringList{"beep"});
    EXPECT_EQ(rig.coordinator->pinnedImages().stickerCount(), 0);
}
