// The camera and effects previews over an armed region, on a recording
// stand-in that writes down what it was asked: when each preview shows or
// ends, how the camera menu waits for the bubble or beeps, and what the
// tear-down ends before it removes the rest.
#include "Capture/Screenshot/RecordingHandOffStub.h"
#include "NebrikShared/Capture/Screenshot/RegionArmedPreviews.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

const QRectF region(100.5, 40, 333, 1);

// The recording's side: a camera that may show a window, a bar whose camera
// switch answers at once or later, and a log of every call.
struct FakeRecording {
    RecordingHandOffStub handOff;
    QStringList calls;
    bool cameraAvailable = true;
    bool cameraShown = false;
    bool cameraWanted = false;
    // Set: the bar's answer to switching the camera on waits here.
    bool answerLater = false;
    std::function<void(bool)> pendingAnswer;
    // The overlay's reaction to the bar's camera change.
    std::function<void(bool)> onCameraChanged;

    FakeRecording()
    {
        handOff.previews.showCamera = [this](const QRectF& r) {
            calls << QStringLiteral("showCamera %1,%2").arg(r.x()).arg(r.width());
            cameraShown = cameraAvailable;
        };
        handOff.previews.cameraHasWindow = [this] { return cameraShown; };
        handOff.previews.presentCameraMenu = [this] { calls << QStringLiteral("menu"); };
        handOff.previews.refreshEffects = [this](const QRectF& r) {
            calls << QStringLiteral("refreshEffects %1,%2").arg(r.x()).arg(r.width());
        };
        handOff.previews.follow = [this](const QRectF&) { calls << QStringLiteral("follow"); };
        handOff.previews.setHidden = [this](bool hidden, const QRectF&) {
            calls << (hidden ? QStringLiteral("hide") : QStringLiteral("show"));
        };
        handOff.previews.beep = [this] { calls << QStringLiteral("beep"); };
        handOff.endArmedCameraPreview_ = [this](bool force) {
            calls << (force ? QStringLiteral("endCamera forced") : QStringLiteral("endCamera"));
            cameraShown = false;
        };
        handOff.endArmedEffectsPreview_ = [this] { calls << QStringLiteral("endEffects"); };
        handOff.armedCamera_ = [this] { return cameraWanted; };
        handOff.setArmedCamera_ = [this](bool on) {
            calls << QStringLiteral("setCamera %1").arg(on);
            cameraWanted = on;
            // As the bar does: a camera that cannot be used is switched off again.
            const auto answer = [this, on](bool usable) {
                if (on && !usable) {
                    calls << QStringLiteral("beep");
                    cameraWanted = false;
                }
                if (onCameraChanged)
                    onCameraChanged(cameraWanted);
            };
            if (!on || !answerLater)
                answer(cameraAvailable || !on);
            else
                pendingAnswer = answer;
        };
    }
};

struct Overlay {
    bool recording = true;
    std::optional<QRectF> committed = region;
};

RegionArmedPreviews makePreviews(FakeRecording& fake, Overlay& overlay)
{
    RegionArmedPreviews::Session session;
    session.isRecording = [&overlay] { return overlay.recording; };
    session.region = [&overlay] { return overlay.committed; };
    return RegionArmedPreviews(&fake.handOff, std::move(session));
}

}  // namespace

TEST(RegionArmedPreviews, TheCameraShowsOnlyWhenWantedWhileRecordingARegion)
{
    struct Case {
        const char* name;
        bool enabled;
        bool recording;
        bool committed;
        QStringList calls;
    };
    const Case cases[] = {
        {"wanted", true, true, true, {"showCamera 100.5,333"}},
        {"not wanted", false, true, true, {"endCamera"}},
        {"annotating", true, false, true, {"endCamera"}},
        {"no committed region", true, true, false, {"endCamera"}},
    };
    for (const Case& c : cases) {
        FakeRecording fake;
        Overlay overlay{c.recording, c.committed ? std::optional(region) : std::nullopt};
        RegionArmedPreviews previews = makePreviews(fake, overlay);
        previews.updateCameraPreview(c.enabled);
        EXPECT_EQ(fake.calls, c.calls) << c.name;
        EXPECT_FALSE(previews.pendingCameraMenu()) << c.name;
    }
}

TEST(RegionArmedPreviews, TheEffectsShowOverARecordedRegionAndEndOtherwise)
{
    struct Case {
        const char* name;
        bool recording;
        bool committed;
        QStringList calls;
    };
    const Case cases[] = {
        {"armed", true, true, {"refreshEffects 100.5,333"}},
        {"annotating", false, true, {"endEffects"}},
        {"no committed region", true, false, {"endEffects"}},
    };
    for (const Case& c : cases) {
        FakeRecording fake;
        Overlay overlay{c.recording, c.committed ? std::optional(region) : std::nullopt};
        RegionArmedPreviews previews = makePreviews(fake, overlay);
        previews.refreshEffectsPreview();
        EXPECT_EQ(fake.calls, c.calls) << c.name;
    }
}

TEST(RegionArmedPreviews, TheCameraMenuOpensAtOnceOverAShownBubble)
{
    FakeRecording fake;
    Overlay overlay;
    RegionArmedPreviews previews = makePreviews(fake, overlay);
    fake.cameraWanted = true;
    previews.updateCameraPreview(true);
    fake.calls.clear();
    previews.presentCameraMenu();
    EXPECT_EQ(fake.calls, QStringList{"menu"});
    EXPECT_FALSE(previews.pendingCameraMenu());
}

TEST(RegionArmedPreviews, TheCameraMenuSwitchesTheCameraOnAndOpensOnceItsBubbleShows)
{
    FakeRecording fake;
    Overlay overlay;
    RegionArmedPreviews previews = makePreviews(fake, overlay);
    fake.onCameraChanged = [&](bool on) { previews.updateCameraPreview(on); };
    fake.answerLater = true;
    previews.presentCameraMenu();
    // Waiting for the bar's answer: nothing shows yet.
    EXPECT_EQ(fake.calls, QStringList{"setCamera 1"});
    EXPECT_TRUE(previews.pendingCameraMenu());
    fake.pendingAnswer(true);
    EXPECT_EQ(fake.calls, (QStringList{"setCamera 1", "showCamera 100.5,333", "menu"}));
    EXPECT_FALSE(previews.pendingCameraMenu());
}

TEST(RegionArmedPreviews, WithoutACameraTheMenuBeepsOnceAndWaitsNoLonger)
{
    // The camera off: the bar's own check beeps and switches it off again.
    {
        FakeRecording fake;
        fake.cameraAvailable = false;
        Overlay overlay;
        RegionArmedPreviews previews = makePreviews(fake, overlay);
        fake.onCameraChanged = [&](bool on) { previews.updateCameraPreview(on); };
        previews.presentCameraMenu();
        EXPECT_EQ(fake.calls, (QStringList{"setCamera 1", "beep", "endCamera"}));
        EXPECT_FALSE(previews.pendingCameraMenu());
        EXPECT_FALSE(fake.cameraWanted);
    }
    // The camera already wanted but no bubble comes: the overlay beeps.
    {
        FakeRecording fake;
        fake.cameraAvailable = false;
        fake.cameraWanted = true;
        Overlay overlay;
        RegionArmedPreviews previews = makePreviews(fake, overlay);
        previews.presentCameraMenu();
        EXPECT_EQ(fake.calls, (QStringList{"showCamera 100.5,333", "beep"}));
        EXPECT_FALSE(previews.pendingCameraMenu());
    }
    // A camera the bar allows but no bubble in the region (too small): one
    // beep, and a later switch on opens no menu.
    {
        FakeRecording fake;
        fake.answerLater = true;
        Overlay overlay;
        RegionArmedPreviews previews = makePreviews(fake, overlay);
        fake.onCameraChanged = [&](bool on) { previews.updateCameraPreview(on); };
        previews.presentCameraMenu();
        fake.cameraAvailable = false;
        fake.pendingAnswer(true);
        EXPECT_EQ(fake.calls, (QStringList{"setCamera 1", "showCamera 100.5,333", "beep"}));
        EXPECT_FALSE(previews.pendingCameraMenu());
        fake.cameraAvailable = true;
        fake.calls.clear();
        previews.updateCameraPreview(true);
        EXPECT_EQ(fake.calls, QStringList{"showCamera 100.5,333"});
    }
    // Outside the recording mode the camera cannot show: a beep, nothing waits.
    {
        FakeRecording fake;
        fake.cameraWanted = true;
        Overlay overlay{false, region};
        RegionArmedPreviews previews = makePreviews(fake, overlay);
        previews.presentCameraMenu();
        EXPECT_EQ(fake.calls, (QStringList{"endCamera", "beep"}));
        EXPECT_FALSE(previews.pendingCameraMenu());
    }
}

TEST(RegionArmedPreviews, TearDownEndsBothPreviewsUnforcedBeforeTheRestAndTwiceIsHarmless)
{
    FakeRecording fake;
    Overlay overlay;
    RegionArmedPreviews previews = makePreviews(fake, overlay);
    fake.cameraWanted = true;
    previews.updateCameraPreview(true);
    previews.refreshEffectsPreview();
    fake.calls.clear();
    const auto removeParts = [&] { fake.calls << QStringLiteral("stage and bar removed"); };
    previews.tearDownSessionUI(removeParts);
    EXPECT_EQ(fake.calls, (QStringList{"endCamera", "endEffects", "stage and bar removed"}));
    fake.calls.clear();
    previews.tearDownSessionUI(removeParts);
    EXPECT_EQ(fake.calls, (QStringList{"endCamera", "endEffects", "stage and bar removed"}));
}

TEST(RegionArmedPreviews, ThePreviewsFollowAndHideOnlyWhileARegionIsArmed)
{
    FakeRecording fake;
    Overlay overlay;
    RegionArmedPreviews previews = makePreviews(fake, overlay);
    previews.setHidden(true);
    previews.setHidden(false);
    previews.followRegion();
    EXPECT_EQ(fake.calls, (QStringList{"hide", "show", "follow"}));
    fake.calls.clear();
    overlay.recording = false;
    previews.setHidden(true);
    previews.followRegion();
    EXPECT_TRUE(fake.calls.isEmpty());
}
