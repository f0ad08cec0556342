// The sticker chrome without a display: which controls each kind of sticker
// gets, the row's layout and hover presence, the texts beside its sliders, and
// the reveal logic that shows, keeps and hides it, including the fully
// transparent sticker that lets clicks through until Command or the chrome
// reveals it.
#include "FakeControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageChromeButtonAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsConfiguration.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Shared/UI/PlaybackTime.h"
#include "PinnedImageFixtures.h"
#include "StickerTestEnvironment.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Panel = PinnedImageControlsOverlay::Panel;
using Testing::FakeOverlay;

namespace {

PinnedContentPayload image(bool animated = false, bool video = false)
{
    PinnedImagePayload payload;
    payload.image = PinnedImageFixtures::quartered(40, 30);
    payload.data = animated ? PinnedImageFixtures::gif(3) : PinnedImageFixtures::png(40, 30);
    if (video)
        payload.videoPath = QStringLiteral("/tmp/clip.mp4");
    return payload;
}

}  // namespace

TEST(PinnedImageChromeTexts, SliderLabelsAndDurationsRoundHalvesAwayFromZero)
{
    using namespace PinnedImageChromeButtonAppearance;
    EXPECT_EQ(opacityPercentText(0.125), "13%");
    EXPECT_EQ(opacityPercentText(0.004), "0%");
    EXPECT_EQ(opacityPercentText(0.75), "75%");
    EXPECT_EQ(fontSizeText(10.5), "11px");
    EXPECT_EQ(fontSizeText(24), "24px");
    EXPECT_EQ(opacityPercentText(std::nan("")), "0%");
    // A capsule of n buttons: 20n + 5(n − 1) + 12.
    EXPECT_EQ(capsuleWidth(3), 82);
    EXPECT_EQ(capsuleWidth(1), 32);

    struct Case {
        double seconds;
        const char* text;
    };
    const Case durations[] = {{0, "0:00"},       {62.5, "1:03"}, {65, "1:05"},
                              {59.4, "0:59"},    {59.5, "1:00"}, {3725, "62:05"},
                              {4500, "75:00"},   {-3, "0:00"},   {std::nan(""), "0:00"},
                              {INFINITY, "0:00"}};
    for (const Case& c : durations)
        EXPECT_EQ(PlaybackTime::durationString(c.seconds), c.text) << c.seconds;
}

TEST(PinnedImageControlsConfiguration, EachKindGetsItsPanelsAndButtons)
{
    using C = PinnedImageControlsConfiguration;
    using B = C::Button;
    struct Case {
        const char* name;
        PinnedContentPayload payload;
        bool recogniser;
        C expected;
    };
    const Case cases[] = {
        {.name = "still image",
         .payload = image(),
         .recogniser = true,
         .expected = {C::Leading::transform, true, C::Middle::opacity, {B::edit, B::copy, B::close}}},
        {.name = "still image, no recogniser",
         .payload = image(),
         .recogniser = false,
         .expected = {C::Leading::transform, false, C::Middle::opacity, {B::edit, B::copy, B::close}}},
        {.name = "animated image",
         .payload = image(true),
         .recogniser = true,
         .expected = {C::Leading::transform, true, C::Middle::opacity, {B::copy, B::close}}},
        {.name = "video",
         .payload = image(false, true),
         .recogniser = true,
         .expected = {C::Leading::video, false, C::Middle::opacity, {B::copy, B::close}}},
        {.name = "text",
         .payload = PinnedTextPayload{QStringLiteral("hi"), QString(), false},
         .recogniser = true,
         .expected = {C::Leading::textEdit, false, C::Middle::textCenter, {B::fontSizeToggle, B::copy, B::close}}},
        {.name = "pdf",
         .payload = PinnedPDFPayload{QStringLiteral("/a.pdf")},
         .recogniser = true,
         .expected = {C::Leading::browse, false, C::Middle::opacity, {B::copy, B::close}}},
        {.name = "document",
         .payload = PinnedDocumentPayload{QStringLiteral("/a.odt")},
         .recogniser = true,
         .expected = {C::Leading::browse, false, C::Middle::opacity, {B::copy, B::close}}},
        {.name = "file",
         .payload = PinnedFilePayload{QStringLiteral("/a.zip")},
         .recogniser = true,
         .expected = {C::Leading::none, false, C::Middle::opacity, {B::copy, B::close}}},
        {.name = "audio",
         .payload = PinnedAudioPayload{QStringLiteral("/a.wav")},
         .recogniser = true,
         .expected = {C::Leading::none, false, C::Middle::opacity, {B::copy, B::close}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C::forPayload(c.payload, c.recogniser, true), c.expected) << c.name;
    // Without an editor there is nothing for the edit button to open.
    EXPECT_EQ(C::forPayload(image(), true, false).trailing, (QList<B>{B::copy, B::close}));
}

TEST(PinnedImageControlsOverlay, TheRowSitsAboveTheStickerAndReportsPresence)
{
    FakeOverlay overlay;
    QList<bool> presence;
    int moves = 0;
    overlay.onPointerPresenceChanged = [&](bool present) { presence.append(present); };
    overlay.onPointerMoved = [&] { ++moves; };

    // A wide sticker: spread, 8 pt inside each side, 6 pt above the top.
    const QRectF wide(100, 100, 600, 400);
    overlay.show(wide);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.panelFrames().leading, QRectF(108, 506, 57, 32));
    EXPECT_EQ(overlay.panelFrames().center, QRectF(325, 506, 150, 32));
    EXPECT_EQ(overlay.panelFrames().trailing, QRectF(635, 506, 57, 32));
    EXPECT_EQ(overlay.strip, QRectF(108, 506, 584, 32));
    EXPECT_EQ(overlay.interactionFrame(wide), QRectF(100, 100, 600, 438));

    // A narrow one without a leading panel: the packed block keeps the leading
    // gap and, overhanging by more than 8 pt, is centred on the sticker.
    overlay.withLeading = false;
    overlay.reposition(QRectF(0, 0, 120, 80));
    EXPECT_EQ(overlay.panelFrames().center.x(), std::round(60 - (0 + 8 + 150 + 8 + 57) / 2.0 + 8));

    overlay.setHovered(Panel::middle, true);
    overlay.setHovered(Panel::strip, true);
    overlay.setHovered(Panel::middle, false);
    EXPECT_EQ(presence, (QList<bool>{true, true, true}));
    EXPECT_EQ(moves, 3);
    // Hiding clears the flags silently; the next hover reports afresh.
    overlay.hide();
    EXPECT_FALSE(overlay.isHovered(Panel::strip));
    EXPECT_EQ(presence.size(), 3);
    // The frames of the last layout still count after hiding.
    EXPECT_EQ(overlay.interactionFrame(QRectF(0, 0, 120, 80)).height(), 80 + 6 + 32);

    overlay.reveal(0.5, wide);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.alpha, 0.5);
    overlay.reveal(0.001, wide);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(overlay.alpha, 0);
    // Hidden, it is not laid out when the sticker moves.
    const int layouts = overlay.layouts;
    overlay.reposition(wide.translated(10, 0));
    EXPECT_EQ(overlay.layouts, layouts);
}

namespace {

// A sticker's reveal logic over a fake chrome, a hand-driven clock and a
// pointer the test places.
struct RevealFixture {
    Platform::ManualScheduler clock;
    PinnedImageSessionController session{QSizeF(300, 200), 1.0, clock};
    FakeOverlay overlay;
    QPointF pointer{-500, -500};
    bool command = false;
    bool editing = false;
    bool ignoresMouse = false;
    bool hoverMonitor = false;
    int zoomHides = 0;
    bool zoomShown = false;
    // How often the pointer's place was asked for (a round trip to the X server).
    int pointerAsked = 0;
    PinnedChromeRevealController controller{session,
                                            overlay,
                                            {.hasWindow = [] { return true; },
                                             .isWindowVisible = [] { return true; },
                                             .pointerLocation =
                                                 [this] {
                                                     ++pointerAsked;
                                                     return pointer;
                                                 },
                                             .isCommandHeld = [this] { return command; },
                                             .isEditing = [this] { return editing; },
                                             .hideZoomDisplay =
                                                 [this] {
                                                     ++zoomHides;
                                                     zoomShown = false;
                                                 },
                                             .isZoomDisplayShown = [this] { return zoomShown; },
                                             .setIgnoresMouseEvents = [this](bool on) { ignoresMouse = on; },
                                             .setPointerHoverMonitor = [this](bool on) { hoverMonitor = on; }},
                                            clock};

    RevealFixture()
    {
        session.setFrame(QRectF(100, 100, 300, 200));
        overlay.onPointerMoved = [this] { controller.chromePointerMoved(); };
        overlay.onPointerPresenceChanged = [this](bool inside) { controller.chromePointerPresenceChanged(inside); };
        overlay.onDragStateChanged = [this](bool active) { controller.chromeDragStateChanged(active); };
    }
    void setOpacity(double opacity)
    {
        session.setOpacity(opacity);
        controller.opacityDidChange(session.opacity());
    }
    const QPointF onSticker{250, 200};
    const QPointF onChrome{250, 320};
    const QPointF outside{700, 700};
};

}  // namespace

TEST(PinnedChromeReveal, TheChromeShowsStaysAndHidesAsThePointerAndTimerSay)
{
    struct Case {
        const char* name;
        std::function<void(RevealFixture&)> steps;
        bool visible;
    };
    const Case cases[] = {
        {"a transient reveal hides 1 s later",
         [](RevealFixture& f) {
             f.controller.revealControlsTransiently();
             f.clock.advance(0.99);
             EXPECT_TRUE(f.overlay.isVisible());
             f.clock.advance(0.02);
         },
         false},
        {"a new reveal restarts the second",
         [](RevealFixture& f) {
             f.controller.revealControlsTransiently();
             f.clock.advance(0.8);
             f.controller.revealControlsTransiently();
             f.clock.advance(0.8);
         },
         true},
        {"the timer leaves it while the pointer is on it",
         [](RevealFixture& f) {
             f.controller.revealControlsTransiently();
             f.overlay.setHovered(Panel::trailing, true);
             f.clock.advance(5);
         },
         true},
        {"the timer leaves it during a chrome drag; the drag ending outside hides it",
         [](RevealFixture& f) {
             f.controller.revealControlsTransiently();
             f.overlay.dragStateChanged(true);
             f.pointer = f.outside;
             f.clock.advance(5);
             EXPECT_TRUE(f.overlay.isVisible());
             f.overlay.dragStateChanged(false);
         },
         false},
        {"a proximity reveal starts no timer",
         [](RevealFixture& f) {
             f.controller.updateChromeReveal(0.4);
             f.clock.advance(5);
             EXPECT_EQ(f.overlay.alpha, 0.4);
         },
         true},
        {"a proximity reveal cancels a running timer",
         [](RevealFixture& f) {
             f.controller.revealControlsTransiently();
             f.controller.updateChromeReveal(1.0);
             f.clock.advance(5);
         },
         true},
        {"a tiny alpha hides",
         [](RevealFixture& f) {
             f.controller.updateChromeReveal(1.0);
             f.controller.updateChromeReveal(0.001);
         },
         false},
        {"a tiny alpha leaves it while the pointer is on it",
         [](RevealFixture& f) {
             f.controller.updateChromeReveal(1.0);
             f.overlay.setHovered(Panel::middle, true);
             f.controller.updateChromeReveal(0);
         },
         true},
        {"leaving the sticker hides chrome and zoom display at once",
         [](RevealFixture& f) {
             f.controller.updateChromeReveal(1.0);
             f.pointer = f.outside;
             f.controller.hideTransientUIIfPointerOutside();
             EXPECT_EQ(f.zoomHides, 1);
         },
         false},
        {"leaving the sticker onto its chrome keeps it",
         [](RevealFixture& f) {
             f.controller.updateChromeReveal(1.0);
             f.pointer = f.onChrome;
             f.controller.hideTransientUIIfPointerOutside();
         },
         true},
        {"a transform animation hides it and ignores reveals until it ends",
         [](RevealFixture& f) {
             f.controller.updateChromeReveal(1.0);
             f.session.setFrame(f.session.frame());
             f.controller.transformAnimationWillStart();
             EXPECT_FALSE(f.overlay.isVisible());
             EXPECT_EQ(f.zoomHides, 1);
             f.controller.transformAnimationDidFinish();
             EXPECT_TRUE(f.controller.hasPendingHide());
         },
         false},
        {"reveal alpha is ignored while the editor runs",
         [](RevealFixture& f) {
             f.editing = true;
             f.controller.updateChromeReveal(1.0);
         },
         false},
    };
    for (const Case& c : cases) {
        RevealFixture f;
        c.steps(f);
        EXPECT_EQ(f.overlay.isVisible(), c.visible) << c.name;
    }
}

TEST(PinnedChromeReveal, APointerLeavingAStickerIsPlacedOnlyWhenSomethingShowsThatItWouldHide)
{
    // A sticker pinned over another makes the one below report a leave: with
    // nothing of its own shown it asks the X server nothing.
    struct Case {
        const char* name;
        std::function<void(RevealFixture&)> shown;
        int asked;
        int zoomHides;
    };
    const Case cases[] = {
        {"nothing shown", [](RevealFixture&) {}, 0, 0},
        {"after its chrome went by itself",
         [](RevealFixture& f) {
             f.controller.revealControlsTransiently();
             f.clock.advance(1.5);
         },
         0, 0},
        {"the zoom display alone", [](RevealFixture& f) { f.zoomShown = true; }, 1, 1},
        {"the chrome", [](RevealFixture& f) { f.controller.updateChromeReveal(1.0); }, 1, 1},
        {"a hide still to come",
         [](RevealFixture& f) {
             f.controller.revealControlsTransiently();
             f.overlay.hide();
         },
         1, 1},
    };
    for (const Case& c : cases) {
        RevealFixture f;
        c.shown(f);
        f.pointer = f.outside;
        const int before = f.pointerAsked;
        f.controller.hideTransientUIIfPointerOutside();
        EXPECT_EQ(f.pointerAsked - before, c.asked) << c.name;
        EXPECT_EQ(f.zoomHides, c.zoomHides) << c.name;
        EXPECT_FALSE(f.overlay.isVisible()) << c.name;
        EXPECT_FALSE(f.zoomShown) << c.name;
    }
}

TEST(PinnedChromeReveal, AVisibleChromeFollowsTheStickerAndAHiddenOneIsNotLaidOut)
{
    RevealFixture f;
    f.controller.revealControlsTransiently();
    f.session.setFrame(QRectF(160, 100, 300, 200));
    f.controller.repositionControlsIfNeeded();
    EXPECT_EQ(f.overlay.panelFrames().leading.x(), 168);
    f.clock.advance(1.5);
    const int layouts = f.overlay.layouts;
    f.session.setFrame(QRectF(0, 0, 300, 200));
    f.controller.repositionControlsIfNeeded();
    EXPECT_EQ(f.overlay.layouts, layouts);
}

TEST(PinnedChromeReveal, ATransparentStickerPassesClicksUntilCommandOrItsChromeRevealsIt)
{
    RevealFixture f;
    f.setOpacity(0);
    EXPECT_TRUE(f.ignoresMouse);
    EXPECT_TRUE(f.hoverMonitor);

    // The pointer over its place shows the chrome; each movement inside
    // restarts the second; moving out hides chrome and zoom display at once.
    f.pointer = f.onSticker;
    f.controller.handleTransparentStickerPointerHover();
    EXPECT_TRUE(f.overlay.isVisible());
    EXPECT_TRUE(f.controller.pointerInsideTransparentSticker());
    f.clock.advance(0.7);
    f.controller.handleTransparentStickerPointerHover();
    f.clock.advance(0.7);
    EXPECT_TRUE(f.overlay.isVisible());
    f.pointer = f.outside;
    f.controller.handleTransparentStickerPointerHover();
    EXPECT_FALSE(f.overlay.isVisible());
    EXPECT_EQ(f.zoomHides, 1);
    EXPECT_FALSE(f.controller.pointerInsideTransparentSticker());

    // Onto the chrome: revealed and clickable; off it: passing clicks again.
    f.controller.revealControlsTransiently();
    f.pointer = f.onChrome;
    f.overlay.setHovered(Panel::middle, true);
    EXPECT_TRUE(f.session.isCommandRevealingTransparentSticker());
    EXPECT_FALSE(f.ignoresMouse);
    EXPECT_FALSE(f.hoverMonitor);
    f.pointer = f.outside;
    f.overlay.setHovered(Panel::middle, false);
    EXPECT_FALSE(f.session.isCommandRevealingTransparentSticker());
    EXPECT_TRUE(f.ignoresMouse);

    // Command reveals it wherever the pointer is; letting go ends that.
    f.controller.updateCommandTransparentReveal(true);
    EXPECT_TRUE(f.session.isCommandRevealingTransparentSticker());
    EXPECT_FALSE(f.ignoresMouse);
    f.controller.updateCommandTransparentReveal(false);
    EXPECT_FALSE(f.session.isCommandRevealingTransparentSticker());
    EXPECT_TRUE(f.ignoresMouse);

    // Faded to nothing while Command is held: revealed at once and until it is
    // released.
    f.setOpacity(0.5);
    f.command = true;
    f.setOpacity(0);
    EXPECT_TRUE(f.session.isCommandRevealingTransparentSticker());
    EXPECT_FALSE(f.ignoresMouse);

    // Any opacity above the threshold ends the reveal and the hover watching.
    f.setOpacity(0.2);
    EXPECT_FALSE(f.session.isCommandRevealingTransparentSticker());
    EXPECT_FALSE(f.ignoresMouse);
    EXPECT_FALSE(f.hoverMonitor);
    EXPECT_FALSE(f.controller.isHoverMonitorInstalled());
}

TEST(PinnedChromeReveal, TheEditorKeepsTheWindowClickableAndIgnoresHover)
{
    RevealFixture f;
    f.editing = true;
    f.setOpacity(0);
    EXPECT_FALSE(f.ignoresMouse);
    f.pointer = f.onSticker;
    f.controller.handleTransparentStickerPointerHover();
    EXPECT_FALSE(f.overlay.isVisible());
}

TEST(PinnedChromeReveal, ALostKeyEndsTextEditing)
{
    RevealFixture f;
    f.session.text().setInitial(QStringLiteral("note"), false);
    f.session.beginTextEditing();
    ASSERT_TRUE(f.session.isEditingText());
    f.controller.windowDidResignKey();
    EXPECT_FALSE(f.session.isEditingText());
}
