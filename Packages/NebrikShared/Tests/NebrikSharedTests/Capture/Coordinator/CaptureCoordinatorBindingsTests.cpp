// The coordinator's ports bound to the toolkit's controllers, each binding over
// its controller run on fakes and a manual clock: what the coordinator asks
// reaches the controller, and what the controller reports reaches the
// coordinator's callbacks in the ports' own terms.
#include "Capture/Screenshot/RecordingHandOffStub.h"
#include "Capture/ScrollCapture/ScrollCaptureFakes.h"
#include "Capture/Translation/FakeCardServices.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureBindings/ScrollSessions.h"
#include "NebrikShared/Capture/CaptureBindings/TranslationCards.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardController.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Translation/RegionTranslationController.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"
#include "Presentation/PresentationControllerFakes.h"
#include "Shared/Translation/TranslationLogFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <deque>
#include <gtest/gtest.h>

using namespace NebrikShared;
namespace Bindings = NebrikShared::CaptureBindings;

namespace {

const Platform::ScreenInfo kScreen{QStringLiteral("only"), QRectF(0, 0, 1001, 767), QRectF(0, 0, 1001, 767), 1};

// A desktop whose screen never answers a freeze: sessions start and stay
// starting until they are cancelled.
class SilentCapturer final : public DisplayCapturing {
public:
    void capture(const Platform::ScreenInfo&, DisplayCallback done) override { pending.push_back(std::move(done)); }
    void captureAllScreens(DisplaysCallback done) override { all.push_back(std::move(done)); }
    std::deque<DisplayCallback> pending;
    std::deque<DisplaysCallback> all;
};

struct RegionRig {
    SilentCapturer capturer;
    Platform::ManualScheduler clock;
    RecordingHandOffStub handOff;
    std::unique_ptr<RegionScreenshotController> controller;

    RegionRig()
    {
        RegionSessionServices env;
        env.screenRecordingGranted = [] { return true; };
        env.presentPermissionGuidance = [] {};
        env.screens = [] { return QList<Platform::ScreenInfo>{kScreen}; };
        env.pointer = [] { return QPointF(10, 10); };
        env.commandHeld = [] { return false; };
        env.windowList = [] { return QList<Platform::X11WindowInfo>{}; };
        env.primaryRoot = [] { return kScreen.frame; };
        env.captureWindows = [](const QList<uint32_t>&) { return QHash<uint32_t, QImage>{}; };
        env.captureAllSynchronously = [] { return QList<CapturedDisplay>{}; };
        env.overlayFor = [](const Platform::ScreenInfo&) -> RegionOverlay* { return nullptr; };
        env.background = [](std::function<std::function<void()>()> work) { work()(); };
        env.cursorRouting = [](bool) {};
        env.beep = [] {};
        env.toast = [](const QString&, double) {};
        env.log = [](const QString&) {};
        env.recording = &handOff;
        env.rememberRegion = [](const QRectF&) {};
        controller = std::make_unique<RegionScreenshotController>(capturer, env, clock);
    }
};

TEST(CaptureBindingsRegionSessions, EachModeOpensOneSessionAndAnEndedPictureSessionAnswersCancelled)
{
    struct Case {
        const char* name;
        std::function<void(Bindings::RegionSessions&, QStringList&)> start;
        QStringList afterCancel;
    };
    const Case cases[] = {
        {"capture",
         [](Bindings::RegionSessions& s, QStringList& got) {
             s.capture([&got](const AnnotationResult& result, std::optional<QRectF>) {
                 got << (std::holds_alternative<AnnotationCancelled>(result) ? "cancelled" : "finished");
             });
         },
         {"cancelled"}},
        {"text",
         [](Bindings::RegionSessions& s, QStringList& got) {
             s.captureText([&got](const QString&) { got << "text"; });
         },
         {}},
        {"translate",
         [](Bindings::RegionSessions& s, QStringList& got) {
             s.translateRegion([&got](const QImage&, const QRectF&) { got << "image"; });
         },
         {}},
        {"scroll pick",
         [](Bindings::RegionSessions& s, QStringList& got) {
             s.pickScrollRegion([&got](const QRectF&, std::optional<uint32_t>) { got << "picked"; });
         },
         {}},
    };
    for (const Case& c : cases) {
        RegionRig rig;
        Bindings::RegionSessions sessions(*rig.controller);
        // Whoever else listens hears each ask and what the callback has.
        QStringList heard;
        QObject::connect(&sessions, &Bindings::RegionSessions::sessionStarting, [&] { heard << "starting"; });
        QObject::connect(&sessions, &Bindings::RegionSessions::resultArrived,
                         [&](const AnnotationResult& result, std::optional<QRectF>) {
                             heard << (std::holds_alternative<AnnotationCancelled>(result) ? "cancelled" : "finished");
                         });
        QObject::connect(&sessions, &Bindings::RegionSessions::textArrived, [&] { heard << "text"; });
        QObject::connect(&sessions, &Bindings::RegionSessions::imageArrived, [&] { heard << "image"; });
        QObject::connect(&sessions, &Bindings::RegionSessions::scrollRegionPicked, [&] { heard << "picked"; });
        QStringList got;
        c.start(sessions, got);
        EXPECT_TRUE(rig.controller->isStarting() || rig.controller->isShown()) << c.name;
        // A second start while one runs is ignored.
        c.start(sessions, got);
        // The screen cannot be frozen: the session ends.
        ASSERT_EQ(rig.capturer.all.size(), 1u) << c.name;
        DisplayCapturing::DisplaysCallback freeze = std::move(rig.capturer.all.front());
        rig.capturer.all.pop_front();
        freeze({});
        EXPECT_FALSE(rig.controller->isStarting() || rig.controller->isShown()) << c.name;
        EXPECT_EQ(got, c.afterCancel) << c.name;
        EXPECT_EQ(heard, QStringList({"starting", "starting"}) + c.afterCancel) << c.name << ": each ask is told";
    }
}

TEST(CaptureBindingsRegionSessions, AFullScreensPictureIsToldAsTheCallbackHasIt)
{
    RegionRig rig;
    Bindings::RegionSessions sessions(*rig.controller);
    int starts = 0;
    QStringList heard, got;
    QObject::connect(&sessions, &Bindings::RegionSessions::sessionStarting, [&] { ++starts; });
    QObject::connect(&sessions, &Bindings::RegionSessions::fullScreenArrived,
                     [&](const AnnotationResult& result, std::optional<QRectF>) {
                         heard << (std::holds_alternative<AnnotationCancelled>(result) ? "cancelled" : "finished");
                     });
    sessions.captureFullScreen([&](const AnnotationResult& result, std::optional<QRectF>) {
        got << (std::holds_alternative<AnnotationCancelled>(result) ? "cancelled" : "finished");
    });
    // The display under the pointer cannot be grabbed: the picture is cancelled.
    ASSERT_EQ(rig.capturer.pending.size(), 1u);
    DisplayCapturing::DisplayCallback answer = std::move(rig.capturer.pending.front());
    rig.capturer.pending.pop_front();
    answer(std::nullopt);
    EXPECT_EQ(got, QStringList{"cancelled"});
    EXPECT_EQ(heard, got);
    EXPECT_EQ(starts, 0) << "a full screen opens no session";
}

TEST(CaptureBindingsRegionSessions, RequestsReachTheControllersModeSwitches)
{
    RegionRig rig;
    Bindings::RegionSessions sessions(*rig.controller);
    QStringList got;
    CapturePorts::RegionSessions::Requests requests;
    requests.onAnnotationResult = [&](const AnnotationResult&, std::optional<QRectF> rect) {
        got << QStringLiteral("annotation %1").arg(rect ? rect->width() : -1);
    };
    requests.onScrollCaptureRequested = [&](const QRectF& rect, std::optional<uint32_t> window) {
        got << QStringLiteral("scroll %1 %2").arg(rect.x()).arg(window.value_or(0));
    };
    requests.onTranslationCardRequested = [&](const QImage& image, const QRectF&) {
        got << QStringLiteral("translate %1").arg(image.width());
    };
    requests.onAudioRecordRequested = [&] { got << "audio"; };
    requests.onPresentationRequested = [&] { got << "presentation"; };
    requests.onTextCaptureRequested = [&](const QString& text) { got << "text " + text; };
    sessions.setRequests(std::move(requests));

    RegionScreenshotController& c = *rig.controller;
    // Another listener of the mode switches hears them too.
    QStringList other;
    QObject::connect(&c, &RegionScreenshotController::audioRecordRequested, [&] { other << "audio"; });
    c.onAnnotationResult(AnnotationCancelled{}, QRectF(0, 0, 7, 7));
    Q_EMIT c.scrollCaptureRequested(QRectF(3, 4, 5, 6), 0x2a);
    c.onTranslationCardRequested(QImage(13, 5, QImage::Format_RGB32), QRectF());
    Q_EMIT c.audioRecordRequested();
    Q_EMIT c.presentationRequested();
    Q_EMIT c.textCaptureRequested(QStringLiteral("Ärger"));
    EXPECT_EQ(got, (QStringList{"annotation 7", "scroll 3 42", "translate 13", "audio", "presentation", "text Ärger"}));
    EXPECT_EQ(other, QStringList{"audio"});

    // A second call replaces the binding's listeners; a binding that is gone hears nothing.
    got.clear();
    CapturePorts::RegionSessions::Requests only;
    only.onAudioRecordRequested = [&] { got << "audio again"; };
    sessions.setRequests(std::move(only));
    Q_EMIT c.audioRecordRequested();
    Q_EMIT c.presentationRequested();
    EXPECT_EQ(got, QStringList{"audio again"});
    {
        Bindings::RegionSessions brief(c);
        CapturePorts::RegionSessions::Requests gone;
        gone.onPresentationRequested = [&] { got << "gone"; };
        brief.setRequests(std::move(gone));
    }
    Q_EMIT c.presentationRequested();
    EXPECT_EQ(got, QStringList{"audio again"});
}

TEST(CaptureBindingsRegionSessions, TheRecordingPickerIsRefusedWhileASessionShowsAndSaysWhenItEnded)
{
    RegionRig rig;
    Bindings::RegionSessions sessions(*rig.controller);
    QStringList heard;
    QObject::connect(&sessions, &Bindings::RegionSessions::recordingPickerRefused, [&] { heard << "refused"; });
    QObject::connect(&sessions, &Bindings::RegionSessions::recordingPickerEnded,
                     [&](bool started) { heard << (started ? "ended started" : "ended"); });
    int starts = 0;
    const auto onStart = [&](const QRectF&, std::optional<uint32_t>, RecordingFormat, bool) { ++starts; };
    const auto freezeFails = [&] {
        ASSERT_EQ(rig.capturer.all.size(), 1u);
        DisplayCapturing::DisplaysCallback freeze = std::move(rig.capturer.all.front());
        rig.capturer.all.pop_front();
        freeze({});
    };

    // Another session starting: the picker never opens.
    sessions.capture({});
    sessions.pickRecordingTarget(onStart);
    EXPECT_EQ(heard, QStringList{"refused"});
    freezeFails();
    EXPECT_EQ(heard, QStringList{"refused"}) << "the other session's end is not the picker's";

    // Its own session ends without a target.
    heard.clear();
    sessions.pickRecordingTarget(onStart);
    EXPECT_TRUE(rig.controller->isStarting() || rig.controller->isShown());
    freezeFails();
    EXPECT_EQ(heard, QStringList{"ended"});

    // A cancel with no picker open ends nobody's session.
    sessions.capture({});
    sessions.cancelRecordingPicker();
    EXPECT_TRUE(rig.controller->isStarting() || rig.controller->isShown());
    EXPECT_EQ(heard, QStringList{"ended"});
    EXPECT_EQ(starts, 0);
}

// A frame appended with nothing in view to match it by.
ScrollStitcher::Result blindlyAppended(int rows)
{
    ScrollStitcher::Result r = ScrollFakes::appended(rows, rows);
    r.join = ScrollStitcher::Result::Join::blind;
    r.blank = true;
    return r;
}

TEST(CaptureBindingsScrollSessions, TheEndCarriesWhetherPartOfThePageMayBeMissing)
{
    using namespace ScrollFakes;
    struct Case {
        const char* name;
        QList<ScrollStitcher::Result> answers;
        int key;
        bool image, cancelled, mayBeMissing;
    };
    const Case cases[] = {
        {"every join matched", {first(), appended(120)}, 36, true, false, false},
        {"a join with nothing to match", {first(), blindlyAppended(120)}, 36, true, false, true},
        {"cancelled", {first(), blindlyAppended(120)}, 53, false, true, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        Bindings::ScrollSessions scroll(*rig.controller);
        rig.script->answers.assign(c.answers.begin(), c.answers.end());
        int calls = 0;
        bool image = false, cancelled = false, missing = false;
        // A listener hears the start around the controller's, and the end the callback has.
        QStringList heard;
        QObject::connect(&scroll, &Bindings::ScrollSessions::captureStarting,
                         [&] { heard << QStringLiteral("starting %1").arg(rig.controller->isActive()); });
        QObject::connect(&scroll, &Bindings::ScrollSessions::captureStarted,
                         [&] { heard << QStringLiteral("started %1").arg(rig.controller->isActive()); });
        QObject::connect(&scroll, &Bindings::ScrollSessions::captureEnded,
                         [&](const std::optional<QImage>& got, double, bool wasCancelled, bool may) {
                             heard << QStringLiteral("ended %1 %2 %3").arg(got.has_value()).arg(wasCancelled).arg(may);
                         });
        scroll.start(rig.region, std::nullopt, [&](std::optional<QImage> got, double, bool wasCancelled, bool may) {
            ++calls;
            image = got.has_value();
            cancelled = wasCancelled;
            missing = may;
        });
        rig.tickWithFrame();
        rig.tickWithFrame();
        ASSERT_TRUE(rig.keys) << c.name;
        rig.keys(c.key);
        rig.clock.advance(0);
        rig.clock.advance(0);
        ASSERT_EQ(calls, 1) << c.name;
        EXPECT_EQ(image, c.image) << c.name;
        EXPECT_EQ(cancelled, c.cancelled) << c.name;
        EXPECT_EQ(missing, c.mayBeMissing) << c.name;
        EXPECT_EQ(heard,
                  (QStringList{QStringLiteral("starting 0"), QStringLiteral("started 1"),
                               QStringLiteral("ended %1 %2 %3").arg(c.image).arg(c.cancelled).arg(c.mayBeMissing)}))
            << c.name;
    }
}

class CaptureBindingsTranslationCards : public ::testing::Test {
protected:
    CaptureBindingsTranslationCards() { LocalizationManager::shared().apply(AppLanguage::en); }
    TranslationCardServices services()
    {
        TranslationCardServices made = fake.services();
        made.pinches = &pinches;
        return made;
    }
    TranslationLogFixture log;
    NebrikShared::Testing::FakeCardServices fake;
    Platform::FixedScreenList screens{{{"screen", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1.0}}, {10, 10}};
    PinnedStickerMagnifyEventRouter pinches;
    RegionTranslationController controller{services(), screens, Platform::WindowStack::shared()};
};

TEST_F(CaptureBindingsTranslationCards, PresentsAndDismissesAndHistoryCardsFollowTheHostsActions)
{
    using Fake = NebrikShared::Testing::FakeCardServices;
    fake.engines = {Fake::engine("apple", "On device")};
    Bindings::TranslationCards cards(controller);
    // A listener hears of the card just before it is presented.
    QList<QSize> heard;
    QObject::connect(&cards, &Bindings::TranslationCards::presenting, [&](const QImage& image, const QRectF&) {
        EXPECT_TRUE(controller.panels().isEmpty());
        heard << image.size();
    });
    cards.present(QImage(31, 17, QImage::Format_RGB32), QRectF(100, 100, 50, 50), {});
    EXPECT_EQ(heard, QList<QSize>{QSize(31, 17)});
    ASSERT_EQ(controller.panels().size(), 1);
    EXPECT_TRUE(controller.isPresenting());
    cards.dismissTransient();
    EXPECT_TRUE(controller.panels().isEmpty());

    // The host's actions reach cards re-opened from the history while it gives them.
    const NebrikCore::TranslationLanguagePair pair{QStringLiteral("es"), QStringLiteral("en")};
    QStringList copied;
    bool hostThere = false;
    cards.setHostActions([&]() -> std::optional<CapturePorts::TranslationCardPorts> {
        if (!hostThere)
            return std::nullopt;
        return CapturePorts::TranslationCardPorts{[&](const QString& text) { copied << text; }, {}};
    });
    EXPECT_FALSE(controller.present("Hola", "Hello", pair, "On device")) << "no host, no card";
    hostThere = true;
    ASSERT_TRUE(controller.hostActions);
    const std::optional<RegionTranslationController::Actions> actions = controller.hostActions();
    ASSERT_TRUE(actions && actions->copyText);
    actions->copyText(QStringLiteral("Hello"));
    EXPECT_EQ(copied, QStringList{"Hello"});
    EXPECT_TRUE(controller.present("Hola", "Hello", pair, "On device"));
    controller.dismissAll();
}

TEST(CaptureBindingsCountdown, RunsToZeroOnceAndACancelledOneNeverEnds)
{
    Platform::ManualScheduler clock;
    int done = 0;
    std::unique_ptr<CapturePorts::Countdown> counting =
        Bindings::makeCountdown(2, clock, Platform::WindowStack::shared());
    counting->run(QRectF(0, 0, 301, 203), [&] { ++done; });
    clock.advance(1);
    EXPECT_EQ(done, 0);
    clock.advance(1);
    clock.advance(5);
    EXPECT_EQ(done, 1);

    std::unique_ptr<CapturePorts::Countdown> cancelled =
        Bindings::makeCountdown(2, clock, Platform::WindowStack::shared());
    int never = 0;
    cancelled->run(QRectF(0, 0, 301, 203), [&] { ++never; });
    cancelled->cancel();
    clock.advance(5);
    EXPECT_EQ(never, 0);
    // Released before it ends: nothing more happens either.
    std::unique_ptr<CapturePorts::Countdown> released =
        Bindings::makeCountdown(1, clock, Platform::WindowStack::shared());
    released->run(QRectF(0, 0, 10, 10), [&] { ++never; });
    released->cancel();
    released.reset();
    clock.advance(5);
    EXPECT_EQ(never, 0);
}

// A card's window that finishes every animation at once.
class InstantPanel final : public CaptureCardPanel {
public:
    QRectF frame() const override { return m_frame; }
    void setFrame(const QRectF& frame) override { m_frame = frame; }
    double alpha() const override { return m_alpha; }
    void setAlpha(double alpha) override { m_alpha = alpha; }
    void orderFront() override {}
    void orderOut() override {}
    void animate(std::optional<QRectF> frame, std::optional<double> alpha, double, Timing,
                 std::function<void()> done) override
    {
        if (frame)
            m_frame = *frame;
        if (alpha)
            m_alpha = *alpha;
        if (done)
            done();
    }
    void render(const CaptureCardItem&, CaptureCardCorner, const PanelTheme&, CaptureCardViewPorts) override {}
    void clearContent() override {}
    std::optional<QRectF> screenVisibleFrame() const override { return QRectF(0, 0, 1001, 767); }

private:
    QRectF m_frame;
    double m_alpha = 1;
};

TEST(CaptureBindingsPresentation, TogglesTheControllerAndIsTheOneOwnerOfItsSnapshots)
{
    PresentationFakes::Rig rig;
    Bindings::Presentation presentation(rig.controller);
    presentation.toggle();
    EXPECT_TRUE(rig.controller.isActive());
    presentation.toggle();
    EXPECT_FALSE(rig.controller.isActive());

    rig.controller.start(true);
    QList<QByteArray> taken, heard;
    QObject::connect(&rig.controller, &PresentationController::snapshotTaken,
                     [&](const QByteArray& png) { heard << png; });
    presentation.setOnSnapshot([&](const QByteArray& png) { taken << png; });
    rig.controller.saveSnapshot(false);
    EXPECT_EQ(taken, QList<QByteArray>{"PNG 1920x1080"});
    EXPECT_EQ(heard, taken) << "a listener beside the owner has the same";
    // A second owner replaces the first.
    presentation.setOnSnapshot([&](const QByteArray&) { taken << "second"; });
    rig.controller.saveSnapshot(false);
    EXPECT_EQ(taken, (QList<QByteArray>{"PNG 1920x1080", "second"}));
}

TEST(CaptureBindingsCardStack, ACardShowsOnlyWithAPanelMakerAndTellsOnceWhenItIsGone)
{
    Platform::FixedScreenList screens{{kScreen}, QPointF(10, 10)};
    Platform::ManualScheduler clock;
    CaptureCardController controller{{[] { return std::make_unique<InstantPanel>(); }, screens, clock}};
    Bindings::CardStack stack(controller);
    int gone = 0;
    EXPECT_EQ(stack.show(CaptureCardItem{}, AppSettings(), std::nullopt, [&] { ++gone; }), nullptr) << "no panel maker";
    stack.setPanelMaker([] { return std::make_unique<InstantPanel>(); });
    std::shared_ptr<CapturePorts::CardHandle> handle =
        stack.show(CaptureCardItem{}, AppSettings(), std::nullopt, [&] { ++gone; });
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(controller.panels().size(), 1u);
    handle->dismiss();
    clock.advance(5);
    EXPECT_TRUE(controller.panels().empty());
    EXPECT_EQ(gone, 1);
    handle->dismiss();
    handle->update(CaptureCardItem{}, AppSettings());
    clock.advance(5);
    EXPECT_EQ(gone, 1) << "once";
}

// Spins the event loop until `done` holds or a generous deadline passes.
bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST(CaptureBindingsTextRecognizer, AnswersOnceAndACancelledRecognitionStaysSilent)
{
    const CapturePorts::TextRecognizer recognize = Bindings::textRecognizer();
    QImage blank(97, 31, QImage::Format_RGB32);
    blank.fill(Qt::white);
    int cancelledAnswers = 0;
    const std::function<void()> cancel = recognize(blank, [&](std::optional<QString>) { ++cancelledAnswers; });
    cancel();
    std::optional<std::optional<QString>> answer;
    int answers = 0;
    const std::function<void()> unused = recognize(blank, [&](std::optional<QString> text) {
        ++answers;
        answer = std::move(text);
    });
    ASSERT_TRUE(waitFor([&] { return answers > 0; }));
    ASSERT_TRUE(answer && *answer);
    EXPECT_TRUE((*answer)->trimmed().isEmpty()) << "a blank picture has no text";
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(cancelledAnswers, 0);
}

}  // namespace
