// How a region session's parts reach each other, on a stand-in for the overlay
// widget and the recording that write every call into one log: keys and the
// stage's and armed bar's buttons reach the right part, the armed bar's
// callbacks reach the previews, the previews end before the stage and the bar
// go, and a recording picker switched back to a screenshot annotates.
#include "Capture/Screenshot/RecordingHandOffStub.h"
#include "NebrikShared/Capture/Screenshot/RegionOverlayHooks.h"
#include "Platform/Input/KeyCodes.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace NebrikShared;
using Keys = RegionSessionKeys;
namespace Flag = Platform::ModifierFlag;

namespace {

// The second of two displays, an odd size.
const QRectF frame(640, 0, 641, 401);
const QRectF region(100, 50, 201, 99);

QString text(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct FakeOverlay final : RegionOverlayHooks::Widget {
    explicit FakeOverlay(QStringList& log) : log(log) {}

    QStringList& log;
    bool active = true;
    bool stage = false;
    bool bar = false;
    RegionOverlayHooks::StageActions stageActions;
    RegionOverlayHooks::ArmedBarActions barActions;

    bool isActive() const override { return active; }
    bool isShown() const override { return true; }
    void repaint() override {}
    void repaint(const QRectF&) override {}
    void refreshHints() override {}
    void toggleHints() override { log << QStringLiteral("toggleHints"); }
    QPointF pointer() const override { return {}; }
    void warp(QPointF) override {}
    void beep() override { log << QStringLiteral("beep"); }
    void takeFocus() override {}
    void retakeKeyboard() override { log << QStringLiteral("retakeKeyboard"); }
    QImage frozenImage() const override { return {}; }

    bool hasStage() const override { return stage; }
    void openStage(const QRectF& rect, const QImage& image, RegionOverlayHooks::StageActions actions) override
    {
        log << QStringLiteral("openStage %1 image %2x%3").arg(text(rect)).arg(image.width()).arg(image.height());
        stage = true;
        stageActions = std::move(actions);
    }
    void closeStage() override
    {
        if (stage)
            log << QStringLiteral("closeStage");
        stage = false;
    }
    void setStageChromeHidden(bool hidden) override { log << QStringLiteral("stageChromeHidden %1").arg(hidden); }
    void dropStageBarPlaceOverlapping(const QRectF&) override { log << QStringLiteral("dropBarPlace"); }
    void applyStageRegionChange(const QRectF& from, const QRectF& to, const QImage& base) override
    {
        log << QStringLiteral("stageRegion %1 -> %2 image %3x%4")
                   .arg(text(from), text(to))
                   .arg(base.width())
                   .arg(base.height());
    }
    void finishStage(AnnotationAction action) override { log << QStringLiteral("finishStage %1").arg(int(action)); }
    bool stageEditsText() const override { return false; }
    bool stageIdleWithSelectionTool() const override { return true; }

    bool hasArmedBar() const override { return bar; }
    void openArmedBar(const QRectF& rect, std::optional<uint32_t> window, RecordingHandOff*,
                      RegionOverlayHooks::ArmedBarActions actions) override
    {
        log << QStringLiteral("openBar %1 window %2").arg(text(rect)).arg(window ? int(*window) : -1);
        bar = true;
        barActions = std::move(actions);
    }
    void closeArmedBar() override
    {
        if (bar)
            log << QStringLiteral("closeBar");
        bar = false;
    }
    void setArmedBarHidden(bool hidden) override { log << QStringLiteral("barHidden %1").arg(hidden); }
    void setArmedRegion(const QRectF& rect) override { log << QStringLiteral("barRegion %1").arg(text(rect)); }
    std::optional<RegionOverlayHooks::ArmedStart> armedStart() const override
    {
        if (!bar)
            return std::nullopt;
        return RegionOverlayHooks::ArmedStart{RecordingFormat::gif, true, 7, QStringLiteral("start")};
    }
};

struct Session {
    QStringList log;
    FakeOverlay overlay{log};
    RecordingHandOffStub recording;
    bool cameraShown = false;
    RegionSelectionHandler handler;
    RegionSelectionCompletion completion;
    RegionOverlaySetup setup;
    std::unique_ptr<RegionOverlayHooks> hooks;
    std::unique_ptr<Keys> keys;

    // A session started in `mode`.
    explicit Session(RegionSessionMode mode = RegionSessionMode::annotate)
        : handler(mode, frame.size(), 1), completion(mode, frame.size(), 1)
    {
        setup.mode = mode;
        recording.previews.showCamera = [this](const QRectF& r) {
            log << QStringLiteral("showCamera %1").arg(text(r));
            cameraShown = true;
        };
        recording.previews.cameraHasWindow = [this] { return cameraShown; };
        recording.previews.presentCameraMenu = [this] { log << QStringLiteral("cameraMenu"); };
        recording.previews.refreshEffects = [this](const QRectF& r) {
            log << QStringLiteral("effects %1").arg(text(r));
        };
        recording.previews.follow = [this](const QRectF& r) { log << QStringLiteral("follow %1").arg(text(r)); };
        recording.previews.setHidden = [this](bool hidden, const QRectF&) {
            log << QStringLiteral("previewsHidden %1").arg(hidden);
        };
        recording.endArmedCameraPreview_ = [this](bool) {
            log << QStringLiteral("endCamera");
            cameraShown = false;
        };
        recording.endArmedEffectsPreview_ = [this] { log << QStringLiteral("endEffects"); };
        recording.armedCamera_ = [] { return false; };

        setup.events.onFinish = [this](const AnnotationResult& result, std::optional<QRectF> rect) {
            log << QStringLiteral("finish %1 %2")
                       .arg(std::holds_alternative<AnnotationCancelled>(result) ? "cancelled" : "done")
                       .arg(rect ? text(*rect) : QStringLiteral("-"));
        };
        setup.events.onRecordStart = [this](const QRectF& rect, std::optional<uint32_t> window, RecordingFormat format,
                                            bool pin) {
            log << QStringLiteral("record %1 window %2 gif %3 pin %4")
                       .arg(text(rect))
                       .arg(window ? int(*window) : -1)
                       .arg(format == RecordingFormat::gif)
                       .arg(pin);
        };
        setup.events.onScrollRegion = [this](const QRectF& rect, std::optional<uint32_t>) {
            log << QStringLiteral("scroll %1").arg(text(rect));
        };
        setup.events.onBeganAnnotation = [this] { log << QStringLiteral("began"); };

        QImage picture(641, 401, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        completion.setFrozen(picture);
        RegionOverlayHooks::Services services;
        services.recording = &recording;
        services.canAnnotate = true;
        hooks = std::make_unique<RegionOverlayHooks>(overlay, frame, services);
        hooks->attach(handler, completion, setup);
        handler.setHooks(hooks->handlerHooks());
        handler.attachFrozen();
        completion.setHooks(hooks->completionHooks());
        keys = std::make_unique<Keys>(handler, nullptr, nullptr, 8);
        keys->setHooks(hooks->keyHooks(*keys));
    }

    // A region committed into the inline stage, as a finished drag does.
    void annotate()
    {
        completion.setComposition(
            CaptureComposition(CaptureComposition::Layer::backdrop(*completion.croppedImage(region), region)));
        hooks->beginAnnotation(region, *completion.croppedImage(region));
        log.clear();
    }

    QStringList take() { return std::exchange(log, {}); }
};

RegionKey key(quint32 code, quint64 flags = 0, QString characters = {})
{
    return {code, flags, std::move(characters)};
}

}  // namespace

TEST(RegionOverlayHooks, KeysAndButtonsReachTheirParts)
{
    Session s;
    s.annotate();
    EXPECT_EQ(s.handler.committedSelection(), region);

    // Return copies and Ctrl+S saves through the stage; Ctrl+/ toggles the hint panel.
    s.keys->keyDown(key(Keys::returnKey));
    s.keys->performKeyEquivalent(key(1, Flag::command, QStringLiteral("s")));
    s.keys->performKeyEquivalent(key(44, Flag::command, QStringLiteral("/")));
    EXPECT_EQ(s.take(), (QStringList{"finishStage 0", "finishStage 1", "toggleHints"}));

    // The stage's finish reports the region on the screen, y up.
    s.overlay.stageActions.onFinish(AnnotationFinished{});
    EXPECT_EQ(s.take(), QStringList{"finish done 740,50 201x99"});
    // Once the session ended, a late finish reports nothing.
    s.overlay.active = false;
    s.overlay.stageActions.onFinish(AnnotationFinished{});
    EXPECT_TRUE(s.take().isEmpty());
    s.overlay.active = true;

    // The stage's scroll button hands the region to scroll capture.
    s.overlay.stageActions.onSwitchToScrollCapture();
    EXPECT_EQ(s.take(), QStringList{"scroll 740,50 201x99"});

    // Ctrl+R arms the committed region: the stage goes, the bar comes, the
    // previews are asked, and Return starts the recording with the bar's options.
    s.keys->performKeyEquivalent(key(15, Flag::command, QStringLiteral("r")));
    EXPECT_EQ(s.handler.mode(), RegionSessionMode::record);
    EXPECT_EQ(s.take(), (QStringList{"endCamera", "endEffects", "closeStage", "openBar 100,50 201x99 window -1",
                                     "endCamera", "effects 740,50 201x99", "began"}));
    s.keys->keyDown(key(Keys::returnKey));
    EXPECT_EQ(s.take(), QStringList{"record 740,50 201x99 window 7 gif 1 pin 1"});
    // Escape ends the session cancelled.
    s.keys->keyDown(key(Keys::escapeKey));
    EXPECT_EQ(s.take(), QStringList{"finish cancelled -"});
}

TEST(RegionOverlayHooks, ArmedBarCallbacksReachThePreviews)
{
    Session s;
    s.annotate();
    s.overlay.stageActions.onSwitchToRecording();
    s.take();

    s.overlay.barActions.onCameraChanged(true);
    s.overlay.barActions.onEffectsChanged();
    s.overlay.barActions.onCameraMenu();
    // The menu had the keyboard: the overlay takes it back.
    EXPECT_EQ(s.take(),
              (QStringList{"showCamera 740,50 201x99", "effects 740,50 201x99", "cameraMenu", "retakeKeyboard"}));

    // A drag of the region hides the bar and the previews, which then follow it.
    s.hooks->handlerHooks().hideChrome();
    s.hooks->handlerHooks().commitRegionResize(QRectF(90, 40, 211, 109));
    s.hooks->handlerHooks().showChrome();
    EXPECT_EQ(s.take(), (QStringList{"barHidden 1", "previewsHidden 1", "barRegion 90,40 211x109",
                                     "follow 730,40 211x109", "barHidden 0", "previewsHidden 0"}));

    // Back to a screenshot: the previews end before the bar goes, and the
    // stage opens on the region's picture.
    s.overlay.barActions.onSwitchToScreenshot();
    EXPECT_EQ(s.handler.mode(), RegionSessionMode::annotate);
    EXPECT_EQ(s.take(),
              (QStringList{"endCamera", "endEffects", "closeBar", "openStage 90,40 211x109 image 211x109", "began"}));
}

TEST(RegionOverlayHooks, TearDownEndsThePreviewsBeforeTheStageAndBar)
{
    // Annotating: the stage goes, nothing is asked of the recording.
    Session annotating;
    annotating.annotate();
    annotating.hooks->tearDown();
    EXPECT_EQ(annotating.take(), QStringList{"closeStage"});

    // Armed: the previews end first, then the bar.
    Session armed;
    armed.annotate();
    armed.overlay.stageActions.onSwitchToRecording();
    armed.overlay.barActions.onCameraChanged(true);
    armed.take();
    armed.hooks->tearDown();
    armed.hooks->detach();
    EXPECT_EQ(armed.take(), (QStringList{"endCamera", "endEffects", "closeBar"}));

    // A late call from a part of the ended session reaches nothing.
    RegionSelectionHandler::Hooks late = armed.hooks->handlerHooks();
    late.removeWindow(5);
    late.appendOfferedWindow();
    late.commitRegionResize(region);
    armed.hooks->startRecording();
    armed.hooks->switchToScreenshot();
    EXPECT_TRUE(armed.take().isEmpty());
}

TEST(RegionOverlayHooks, AResizedAnnotatedRegionGivesTheStageItsNewPicture)
{
    Session s;
    s.annotate();
    s.hooks->handlerHooks().commitRegionResize(QRectF(100, 50, 61, 1));
    EXPECT_EQ(s.handler.committedSelection(), QRectF(100, 50, 61, 1));
    // The corner radius shrinks to fit a 1-point-high region.
    EXPECT_LE(s.handler.cornerRadius(), 0.5);
    EXPECT_EQ(s.take(), (QStringList{"dropBarPlace", "stageRegion 100,50 201x99 -> 100,50 61x1 image 61x1"}));
}

TEST(RegionOverlayHooks, APickerSwitchedToAScreenshotOpensTheEditorAndReturnCopies)
{
    // The armed bar's screenshot button and Ctrl+R both switch.
    const std::vector<std::pair<const char*, std::function<void(Session&)>>> switches{
        {"bar", [](Session& s) { s.overlay.barActions.onSwitchToScreenshot(); }},
        {"ctrl+r", [](Session& s) { s.keys->performKeyEquivalent(key(15, Flag::command, QStringLiteral("r"))); }},
    };
    for (const auto& [name, switchToScreenshot] : switches) {
        SCOPED_TRACE(name);
        // A session started to pick what to record, its window's region armed.
        Session s(RegionSessionMode::record);
        s.hooks->beginRecordArming(region, 7);
        ASSERT_TRUE(s.overlay.hasArmedBar());
        s.take();

        switchToScreenshot(s);
        EXPECT_EQ(s.handler.mode(), RegionSessionMode::annotate);
        EXPECT_EQ(s.take(), (QStringList{"endCamera", "endEffects", "closeBar", "openStage 100,50 201x99 image 201x99",
                                         "began"}));
        EXPECT_TRUE(s.overlay.hasStage()) << "the region has the editor, not nothing";
        EXPECT_EQ(s.handler.cornerRadius(), 8.0);

        // Return copies through the editor, whose finish reports the region, not a recording.
        s.keys->keyDown(key(Keys::returnKey));
        EXPECT_EQ(s.take(), QStringList{"finishStage 0"});
        s.overlay.stageActions.onFinish(AnnotationFinished{});
        EXPECT_EQ(s.take(), QStringList{"finish done 740,50 201x99"});
    }
}
