// The capture modes and the wiring of start(), over fake sessions, cards and
// a recogniser that the tests answer.
#include "CoordinatorTestRig.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>
#include <utility>

namespace NebrikShared::CoordinatorTests {
namespace {

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return *NebrikAnnotation::PngEncoder::encode(image);
}

CaptureDelivery shot(const QByteArray& bytes, std::optional<QRectF> rect = std::nullopt)
{
    CaptureDelivery delivery;
    delivery.content = CaptureDelivery::Image{bytes};
    delivery.sourceRect = rect;
    return delivery;
}

// A host that holds the body until the test lets it run.
struct HoldingHost : CaptureHost {
    explicit HoldingHost(Platform::Scheduler& clock) : CaptureHost(clock) {}
    void prepareForCapture(double extraDelay, std::function<void()> then) override
    {
        delays.append(extraDelay);
        held = std::move(then);
    }
    QList<double> delays;
    std::function<void()> held;
};

TEST(CaptureCoordinatorModes, EachModeWaitsForThePreparationThenStartsItsSession)
{
    struct Case {
        const char* session;
        std::function<void(CaptureCoordinator&)> start;
    };
    const Case cases[] = {
        {"capture", [](CaptureCoordinator& c) { c.captureRegion(0.5); }},
        {"captureText", [](CaptureCoordinator& c) { c.captureText(0.5); }},
        {"translateRegion", [](CaptureCoordinator& c) { c.translateRegion(0.5); }},
        {"captureFullScreen", [](CaptureCoordinator& c) { c.captureFullScreen(0.5); }},
        {"pickScrollRegion", [](CaptureCoordinator& c) { c.captureScrolling(0.5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        const QString started = QStringLiteral("session ") + QLatin1String(c.session);
        {
            Platform::ManualScheduler clock;
            HoldingHost host(clock);
            Rig rig(&host);
            c.start(*rig.coordinator);
            EXPECT_FALSE(rig.log.events.contains(started));
            EXPECT_EQ(host.delays, QList<double>{0.5});
            host.held();
            EXPECT_TRUE(rig.log.events.contains(started));
        }
        {
            // Without a host, the delay alone on the clock.
            Rig rig;
            c.start(*rig.coordinator);
            EXPECT_FALSE(rig.log.events.contains(started));
            rig.clock.advance(0.5);
            EXPECT_TRUE(rig.log.events.contains(started));
        }
    }
}

TEST(CaptureCoordinatorModes, RegionAndFullScreenResultsAreRoutedAsFreshCaptures)
{
    Rig rig;
    rig.coordinator->captureRegion(0);
    const QByteArray picture = png({10, 8});
    rig.regions.onResult(AnnotationFinished{picture, AnnotationAction::pin}, QRectF(100, 200, 10, 8));
    ASSERT_EQ(rig.coordinator->pinnedImages().snapshots().size(), 1);
    rig.coordinator->captureFullScreen(0);
    rig.regions.onResult(AnnotationFinished{picture, AnnotationAction::copy}, QRectF(0, 0, 10, 8));
    ASSERT_EQ(rig.sink.delivered.size(), 2);
    EXPECT_TRUE(rig.sink.delivered.last().second);
    rig.regions.onResult(AnnotationCancelled{}, std::nullopt);
    EXPECT_EQ(rig.sink.delivered.size(), 2);
}

TEST(CaptureCoordinatorModes, ADelayedCaptureCountsDownThenOpensTheRegionAndCancelStopsIt)
{
    Rig rig;
    rig.settings.screenshotDelaySeconds = 5;
    EXPECT_FALSE(rig.coordinator->cancelDelayedCapture());

    rig.coordinator->captureRegionAfterDelay(std::nullopt);
    EXPECT_TRUE(rig.coordinator->isCountingDown());
    rig.countdowns.last()->done();
    EXPECT_FALSE(rig.coordinator->isCountingDown());
    EXPECT_EQ(rig.log.events, (QStringList{"countdown 5", "session capture"}));

    rig.log.events.clear();
    rig.coordinator->captureRegionAfterDelay(3);
    // A second delayed capture cancels the first: one countdown on screen.
    rig.coordinator->captureRegionAfterDelay(2);
    EXPECT_EQ(rig.log.events, (QStringList{"countdown 3", "countdown 3 cancelled", "countdown 2"}));
    EXPECT_TRUE(rig.coordinator->cancelDelayedCapture());
    EXPECT_FALSE(rig.coordinator->isCountingDown());
    EXPECT_FALSE(rig.log.events.contains("session capture"));

    for (const int seconds : {0, -2}) {
        rig.log.events.clear();
        rig.coordinator->captureRegionAfterDelay(seconds);
        EXPECT_EQ(rig.log.events, QStringList{"session capture"});
    }
}

// A countdown running, then a cancel or another capture: the countdown and
// its disc end at once, and no session of the first opens, however long
// the clock runs on.
TEST(CaptureCoordinatorModes, ACountdownEndsForACancelOrAnyNewCaptureAndNeverOpensItsSession)
{
    struct Case {
        const char* name;
        std::function<void(CaptureCoordinator&)> second;
        // The sessions the second step opens, at once and once its own countdown ran.
        QStringList sessions;
    };
    const Case cases[] = {
        {"cancel", [](CaptureCoordinator& c) { EXPECT_TRUE(c.cancelDelayedCapture()); }, {}},
        {"delay 0", [](CaptureCoordinator& c) { c.captureRegionAfterDelay(0); }, {"session capture"}},
        {"delay -5", [](CaptureCoordinator& c) { c.captureRegionAfterDelay(-5); }, {"session capture"}},
        {"delay 5", [](CaptureCoordinator& c) { c.captureRegionAfterDelay(5); }, {"session capture"}},
        {"region", [](CaptureCoordinator& c) { c.captureRegion(0); }, {"session capture"}},
        {"text", [](CaptureCoordinator& c) { c.captureText(0); }, {"session captureText"}},
        {"translation", [](CaptureCoordinator& c) { c.translateRegion(0); }, {"session translateRegion"}},
        {"full screen", [](CaptureCoordinator& c) { c.captureFullScreen(0); }, {"session captureFullScreen"}},
        {"scroll", [](CaptureCoordinator& c) { c.captureScrolling(0); }, {"session pickScrollRegion"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.coordinator->captureRegionAfterDelay(3);
        rig.clock.advance(1);
        c.second(*rig.coordinator);
        EXPECT_TRUE(rig.log.events.contains("countdown 3 cancelled")) << rig.log.events.join(", ").toStdString();
        rig.clock.advance(200);
        EXPECT_FALSE(rig.coordinator->isCountingDown());
        EXPECT_FALSE(rig.coordinator->cancelDelayedCapture());
        QStringList sessions;
        for (const QString& event : rig.log.events)
            if (event.startsWith(QStringLiteral("session ")))
                sessions.append(event);
        EXPECT_EQ(sessions, c.sessions);
    }
}

// At zero the session waits for the host to get out of the way; a cancel or
// a new capture meanwhile leaves it unopened.
TEST(CaptureCoordinatorModes, ADelayedSessionWaitingForTheHostIsCancelledToo)
{
    for (const bool byNewDelay : {false, true}) {
        SCOPED_TRACE(byNewDelay ? "new delay" : "cancel");
        Platform::ManualScheduler clock;
        HoldingHost host(clock);
        Rig rig(&host);
        rig.coordinator->captureRegionAfterDelay(3);
        rig.clock.advance(3);
        ASSERT_EQ(host.delays, QList<double>{0});
        EXPECT_FALSE(rig.coordinator->isCountingDown());
        const std::function<void()> delayed = std::exchange(host.held, nullptr);
        if (byNewDelay)
            rig.coordinator->captureRegionAfterDelay(4);
        else
            EXPECT_TRUE(rig.coordinator->cancelDelayedCapture());
        delayed();
        EXPECT_FALSE(rig.log.events.contains("session capture")) << rig.log.events.join(", ").toStdString();
        if (byNewDelay) {
            rig.clock.advance(4);
            ASSERT_TRUE(host.held);
            host.held();
            EXPECT_EQ(rig.log.events.count("session capture"), 1);
        }
    }
}

TEST(CaptureCoordinatorModes, CapturedTextIsAnnouncedByWhetherAnyWasFound)
{
    Rig rig;
    rig.coordinator->captureText(0);
    rig.regions.onText(QString());
    rig.regions.onText(QStringLiteral("Invoice"));
    ASSERT_TRUE(waitFor([&] { return rig.log.events.filter("toast").size() == 2; }));
    const QStringList toasts = rig.log.events.filter("toast");
    EXPECT_EQ(toasts[0], QStringLiteral("toast %1 1.6").arg(L("screenshot.captureText.empty")));
    EXPECT_EQ(toasts[1], QStringLiteral("toast %1 1.6").arg(L("screenshot.captureText.copied")));
}

TEST(CaptureCoordinatorModes, TranslationClosesTransientCardsAndOpensASessionOnlyWhenAvailable)
{
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        Rig rig;
        rig.translationAvailable = available;
        rig.coordinator->translateRegion(0);
        EXPECT_EQ(rig.diagnostics, QStringList{"note  region translate requested"});
        ASSERT_FALSE(rig.log.events.isEmpty());
        EXPECT_EQ(rig.log.events.first(), "dismiss transient");
        if (!available) {
            EXPECT_EQ(rig.log.events.last(), QStringLiteral("toast %1 2.4").arg(L("translate.unavailable.needsKey")));
            EXPECT_FALSE(rig.log.events.contains("session translateRegion"));
            continue;
        }
        rig.regions.onImage(QImage(4, 4, QImage::Format_ARGB32), QRectF(0, 0, 4, 4));
        EXPECT_EQ(rig.log.events.last(), "translation card");
        // The card's pin makes a sticker of the coordinator's; the host hears nothing.
        rig.translationCards.actions.pin("Hallo", "Deutsch", QRectF(10, 10, 80, 40));
        EXPECT_EQ(rig.coordinator->pinnedImages().snapshots().size(), 1);
    }
}

TEST(CaptureCoordinatorModes, AScrollSessionFollowsThePickAndACancelledOneDeliversNothing)
{
    Rig rig;
    rig.coordinator->captureScrolling(0);
    rig.regions.onPicked(QRectF(0, 0, 100, 100), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return rig.log.events.contains("scroll start"); }));
    rig.scroll.onResult(std::nullopt, 1, true, false);
    QCoreApplication::processEvents();
    rig.clock.advance(1);
    EXPECT_TRUE(rig.sink.delivered.isEmpty());
    EXPECT_TRUE(rig.log.events.filter("toast").isEmpty());
}

TEST(CaptureCoordinatorModes, StartWiresTheControllersAndReleasingTheCoordinatorLeavesOnlyTheOwnerlessSteps)
{
    Rig rig;
    rig.coordinator->start();
    int changes = 0;
    QList<double> ticks;
    rig.coordinator->onRecordingStateChange = [&] { ++changes; };
    rig.coordinator->onRecordingTick = [&](double seconds) { ticks.append(seconds); };

    rig.recording.callbacks.onStateChange();
    rig.recording.callbacks.onTick(2);
    rig.recording.callbacks.onDeliverFile("/tmp/Recording.mp4");
    rig.audio.callbacks.onStateChange(AudioState::paused);
    rig.audio.callbacks.onTick(3);
    rig.audio.callbacks.onFinished("/tmp/Voice.m4a");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ticks, (QList<double>{2, 3}));
    EXPECT_TRUE(rig.log.events.contains("file /tmp/Recording.mp4"));
    EXPECT_TRUE(rig.log.events.contains("file /tmp/Voice.m4a"));
    EXPECT_EQ(rig.hud.calls, (QStringList{"paused", "elapsed 3"}));

    // A session switched to text or audio, and a presentation snapshot.
    rig.regions.requests.onAudioRecordRequested();
    EXPECT_TRUE(rig.audio.calls.contains("start"));
    rig.presentation.onSnapshot(png({2, 2}));
    ASSERT_EQ(rig.sink.delivered.size(), 1);
    EXPECT_TRUE(rig.sink.delivered.first().second);
    ASSERT_TRUE(rig.translationCards.hostActions());

    rig.coordinator.reset();
    rig.hud.calls.clear();
    rig.audio.calls.clear();
    rig.audio.callbacks.onStateChange(AudioState::idle);
    rig.audio.callbacks.onFailure("no server", std::nullopt, QString());
    rig.regions.requests.onPresentationRequested();
    rig.regions.requests.onAudioRecordRequested();
    rig.recording.callbacks.onDeliverFile("/tmp/Late.mp4");
    EXPECT_EQ(rig.hud.calls, (QStringList{"running", "close", "close"}));
    EXPECT_TRUE(rig.diagnostics.last().startsWith("[Nebrik] audio recording failed: no server"));
    EXPECT_EQ(rig.presentation.toggles, 1);
    EXPECT_TRUE(rig.audio.calls.isEmpty());
    EXPECT_FALSE(rig.log.events.contains("file /tmp/Late.mp4"));
    EXPECT_FALSE(rig.translationCards.hostActions());
}

TEST(CaptureCoordinatorModes, EveryDeliveryGetsACardOnTheScreenItCameFromWithItsTextRecognised)
{
    Rig rig;
    rig.coordinator->start();
    const QByteArray picture = png({30, 20});
    rig.sink.onDelivered(shot(picture, QRectF(10, 10, 30, 20)));
    rig.sink.onDelivered(shot(picture));
    ASSERT_EQ(rig.cards.shown.size(), 2);
    EXPECT_EQ(rig.cards.shown[0]->screen, rig.stickers.screens.screens().first().name);
    EXPECT_EQ(rig.cards.shown[1]->screen, std::nullopt);
    ASSERT_EQ(rig.recognizer.pending.size(), 2);
    EXPECT_EQ(rig.coordinator->runningRecognitions(), 2);

    rig.recognizer.pending[0](QStringLiteral("  Invoice 4711\n"));
    EXPECT_TRUE(rig.cards.shown[0]->item.onCopyText);
    EXPECT_TRUE(rig.cards.shown[0]->item.onTranslate);
    // The second card leaves before its text is in: its recognition goes with it.
    rig.cards.leave(1);
    EXPECT_EQ(rig.recognizer.cancelled, 1);
    EXPECT_EQ(rig.coordinator->runningRecognitions(), 0);

    // Switched off: no card, no recognition.
    rig.settings.captureCardEnabled = false;
    rig.sink.onDelivered(shot(picture));
    EXPECT_EQ(rig.cards.shown.size(), 2);
    EXPECT_EQ(rig.recognizer.pending.size(), 2);
}

}  // namespace
}  // namespace NebrikShared::CoordinatorTests
