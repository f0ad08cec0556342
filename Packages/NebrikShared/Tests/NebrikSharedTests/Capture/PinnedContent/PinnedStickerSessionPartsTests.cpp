// The plain parts behind a sticker's session: its text, its opacity, the
// transform host and the run on it, where its window stands among the screens,
// and its turns and flips.
#include "FakeStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerOpacity.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerOrientation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerText.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerScreenPlace.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerTransformRun.h"
#include "Platform/Geometry/ScreenList.h"
#include "SessionTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace NebrikShared;

namespace {

class StillHost final : public PinnedImageTransformAnimating {
public:
    ~StillHost() override { notifyGone(); }
    void applyViewportUnitRect(const std::optional<QRectF>&) override {}
    void animateRotation90Clockwise(const QRectF&, std::function<void()>, std::function<void()>) override {}
    void animateFlipHorizontal(std::function<void()>) override {}
    void animateFlipVertical(std::function<void()>) override {}
    void commitDisplayedTransform(int, bool, bool) override {}
};

}  // namespace

TEST(PinnedStickerTextPart, OnlyTheFirstTextIsTakenAndCodeStartsSmaller)
{
    PinnedStickerText text;
    EXPECT_FALSE(text.setCode(true)) << "no code flag before the sticker is a text sticker";
    EXPECT_FALSE(text.isCode());
    EXPECT_TRUE(text.setInitial(QStringLiteral("int main() {}"), true));
    EXPECT_TRUE(text.isTextSticker());
    EXPECT_TRUE(text.isCode());
    EXPECT_EQ(text.fontSize(), 13.0);
    EXPECT_FALSE(text.setInitial(QStringLiteral("later"), false));
    EXPECT_EQ(text.content(), QStringLiteral("int main() {}"));
    EXPECT_TRUE(text.isCode()) << "a refused second text leaves the flag";
    EXPECT_TRUE(text.setCode(false));
    EXPECT_FALSE(text.setCode(false));

    // An empty first text still makes a text sticker, which takes the next one.
    PinnedStickerText empty;
    EXPECT_TRUE(empty.setInitial({}, false));
    EXPECT_TRUE(empty.isTextSticker());
    EXPECT_EQ(empty.fontSize(), 15.0);
    EXPECT_TRUE(empty.setInitial(QStringLiteral("note"), false));
    EXPECT_EQ(empty.content(), QStringLiteral("note"));
}

TEST(PinnedStickerTextPart, FontSizesAreClampedAndTinyChangesAreNone)
{
    struct Case {
        double requested;
        double expected;
        bool changes;
    };
    const Case cases[] = {
        {15.00005, 15.0, false}, {15.001, 15.001, true},   {4, 10, true},
        {250, 100, true},        {std::nan(""), 10, true}, {-std::numeric_limits<double>::infinity(), 10, true},
    };
    for (const Case& c : cases) {
        PinnedStickerText text;
        EXPECT_EQ(text.setFontSize(c.requested), c.changes) << c.requested;
        EXPECT_DOUBLE_EQ(text.fontSize(), c.expected) << c.requested;
    }
}

TEST(PinnedStickerTextPart, RestoringTouchesOnlyATextSticker)
{
    PinnedStickerText image;
    EXPECT_FALSE(image.restore(40.0, true));
    EXPECT_EQ(image.fontSize(), 15.0);
    EXPECT_FALSE(image.isCode());

    PinnedStickerText note;
    note.setInitial(QStringLiteral("note"), false);
    EXPECT_TRUE(note.restore(400.0, true));
    EXPECT_EQ(note.fontSize(), 100.0);
    EXPECT_TRUE(note.isCode());
    EXPECT_FALSE(note.restore(100.0, std::nullopt));
    EXPECT_TRUE(note.isCode());
}

// A fully transparent sticker can be revealed while Command is held; any
// visible opacity ends that, a change too small to count does not.
TEST(PinnedStickerOpacityPart, OpacityIsClampedAndAVisibleOneEndsTheReveal)
{
    struct Case {
        double requested;
        double expected;
        bool changes;
        bool stillRevealing;
    };
    const Case cases[] = {
        {0.0001, 0, false, true},
        {0.00015, 0.00015, true, false},
        {-1, 0, false, true},
        {std::nan(""), 0, false, true},
        {0.5, 0.5, true, false},
        {2, 1, true, false},
        {std::numeric_limits<double>::infinity(), 1, true, false},
    };
    for (const Case& c : cases) {
        PinnedStickerOpacity opacity;
        opacity.set(0);
        EXPECT_TRUE(opacity.setCommandRevealing(true));
        EXPECT_EQ(opacity.set(c.requested), c.changes) << c.requested;
        EXPECT_DOUBLE_EQ(opacity.value(), c.expected) << c.requested;
        EXPECT_EQ(opacity.isCommandRevealing(), c.stillRevealing) << c.requested;
    }
    PinnedStickerOpacity plain;
    EXPECT_FALSE(plain.set(0.99995)) << "a change of 0.0001 or less is none";
    EXPECT_EQ(plain.value(), 1.0);
    EXPECT_FALSE(plain.setCommandRevealing(false));
}

TEST(PinnedStickerTransformRunPart, AGoneHostIsLookedUpAgainWhenAsked)
{
    PinnedStickerTransformRun run;
    EXPECT_EQ(run.host(), nullptr);
    auto first = std::make_unique<StillHost>();
    run.setHost(first.get());
    EXPECT_EQ(run.host(), first.get());
    StillHost replacement;
    int lookups = 0;
    run.resolve = [&]() -> PinnedImageTransformAnimating* {
        ++lookups;
        return &replacement;
    };
    EXPECT_EQ(run.host(), first.get());
    EXPECT_EQ(lookups, 0) << "a living host is not looked up again";
    first.reset();
    EXPECT_EQ(run.host(), &replacement);
    EXPECT_EQ(run.host(), &replacement);
    EXPECT_EQ(lookups, 1);
}

TEST(PinnedStickerTransformRunPart, AHostGoingMidRunEndsOnlyTheCurrentRun)
{
    using Phase = PinnedStickerTransformRun::Phase;
    PinnedStickerTransformRun run;
    auto host = std::make_unique<StillHost>();
    run.setHost(host.get());
    int gone = 0;
    const quint64 first = run.begin(*host, {Phase::spinning, {0, 0, 30, 20}, {5, -5, 20, 30}}, [&] { ++gone; });
    EXPECT_TRUE(run.isRunning());
    EXPECT_TRUE(run.isCurrent(first));
    run.markSpun();
    EXPECT_EQ(run.running()->phase, Phase::spun);
    run.end();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(run.isCurrent(first)) << "late callbacks of an ended run are stale";

    // A flip never becomes spun; its host going reports once and is forgotten.
    const quint64 second = run.begin(*host, {Phase::flipping, {}, {}}, [&] { ++gone; });
    EXPECT_NE(second, first);
    run.markSpun();
    EXPECT_EQ(run.running()->phase, Phase::flipping);
    host.reset();
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(run.host(), nullptr);
}

TEST(PinnedStickerTransformRunPart, AReplacedHostGoingLeavesItsSuccessorAndARunThatEnded)
{
    using Phase = PinnedStickerTransformRun::Phase;
    int gone = 0;
    auto old = std::make_unique<StillHost>();
    StillHost successor;
    {
        PinnedStickerTransformRun run;
        run.setHost(old.get());
        run.begin(*old, {Phase::flipping, {}, {}}, [&] { ++gone; });
        run.setHost(&successor);
        run.end();
        run.begin(successor, {Phase::flipping, {}, {}}, [&] { ++gone; });
        old.reset();
        EXPECT_EQ(gone, 0) << "the old host's run is over";
        EXPECT_EQ(run.host(), &successor);
    }
    // A host that outlives the run no longer calls into it.
    EXPECT_FALSE(successor.lifetime().lock()->onGone);
}

TEST(PinnedStickerScreenPlacePart, APointTakesTheFirstScreenThatHoldsItAndTheTopAndRightEdgesAreOutside)
{
    Platform::FixedScreenList screens{{{QStringLiteral("left"), {0, 0, 1000, 800}, {0, 0, 1000, 776}, 1.0},
                                       {QStringLiteral("right"), {1000, 0, 641, 481}, {1000, 0, 641, 457}, 2.0}},
                                      {1200.5, 10}};
    PinnedStickerScreenPlace place;
    EXPECT_EQ(place.screenFrame({10, 10}), std::nullopt) << "no screens, no screen";
    EXPECT_EQ(place.pointerLocation(), QPointF());
    place.setScreens(&screens);
    struct Case {
        QPointF point;
        std::optional<QRectF> frame;
        std::optional<QRectF> visible;
    };
    const Case cases[] = {
        {{0, 0}, QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 776)},
        {{1000, 480.5}, QRectF(1000, 0, 641, 481), QRectF(1000, 0, 641, 457)},
        {{999.9, 800}, std::nullopt, std::nullopt},
        {{1641, 10}, std::nullopt, std::nullopt},
        {{-1, 10}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place.screenFrame(c.point), c.frame) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(place.visibleFrameAround(c.point), c.visible) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(place.pointerLocation(), QPointF(1200.5, 10));
}

TEST(PinnedStickerScreenPlacePart, TheTextureLimitFollowsTheWindowsBackingScale)
{
    PinnedStickerScreenPlace place;
    EXPECT_EQ(place.backingScale(), 2.0) << "without a window";
    EXPECT_EQ(place.maxWindowLength(), 6000.0);
    FakeStickerWindow window(1.5);
    place.setWindow(&window);
    EXPECT_EQ(place.window(), &window);
    EXPECT_EQ(place.maxWindowLength(), 8000.0);
}

TEST(PinnedStickerScreenPlacePart, AZoomWithoutAnAnchorTakesThePointerOverTheFrameElseItsCentre)
{
    Platform::FixedScreenList screens{{{QStringLiteral("main"), {0, 0, 1000, 800}, {0, 0, 1000, 776}, 1.0}}};
    FakeStickerWindow window(1.0);
    PinnedStickerScreenPlace place;
    place.setScreens(&screens);
    EXPECT_TRUE(place.setFrame({100, 100, 301, 201}));
    EXPECT_FALSE(place.setFrame({100, 100, 301, 201}));
    struct Case {
        bool hasWindow;
        QPointF pointer;
        std::optional<QPointF> given;
        QPointF expected;
    };
    const QPointF centre(250.5, 200.5);
    const Case cases[] = {
        {true, {150, 150}, std::nullopt, {150, 150}},
        {true, {100, 100}, std::nullopt, {100, 100}},
        // The top and right edges are outside the frame.
        {true, {150, 301}, std::nullopt, centre},
        {true, {401, 150}, std::nullopt, centre},
        {true, {900, 700}, QPointF(3, 4), {3, 4}},
        // Without a window the pointer is the anchor wherever it is.
        {false, {900, 700}, std::nullopt, {900, 700}},
    };
    for (const Case& c : cases) {
        place.setWindow(c.hasWindow ? &window : nullptr);
        screens.setPointer(c.pointer);
        EXPECT_EQ(place.zoomAnchor(c.given), c.expected) << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST(PinnedStickerOrientationPart, TurnsWrapAndOddTurnsExchangeTheSides)
{
    for (const auto& [turns, normal] : {std::pair{0, 0}, {3, 3}, {4, 0}, {7, 3}, {-1, 3}, {-6, 2}})
        EXPECT_EQ(PinnedStickerOrientation::normalizedTurns(turns), normal) << turns;
    PinnedStickerOrientation orientation{3, false, false};
    EXPECT_EQ(orientation.nextClockwiseTurns(), 0);
    orientation.toggleFlip(true);
    EXPECT_EQ(orientation, (PinnedStickerOrientation{3, true, false}));
    orientation.toggleFlip(false);
    orientation.toggleFlip(true);
    EXPECT_EQ(orientation, (PinnedStickerOrientation{3, false, true}));
    EXPECT_EQ(PinnedStickerOrientation::turned({301, 1}, 1), QSizeF(1, 301));
    EXPECT_EQ(PinnedStickerOrientation::turned({301, 1}, 2), QSizeF(301, 1));
}

// The modes that change what a click does belong to stickers of different kinds,
// so the session holds one at a time; ending one that is not held leaves the
// held one alone.
TEST(PinnedStickerSessionModes, OneInteractionModeAtATime)
{
    SessionFixture f({300, 200}, {100, 100, 300, 200});
    int changes = 0;
    QObject::connect(&f.session, &PinnedContentSession::changed, [&] { ++changes; });
    f.session.beginTextEditing();
    EXPECT_EQ(f.session.mode(), PinnedStickerMode::editingText);
    f.session.beginTextEditing();
    EXPECT_EQ(changes, 1) << "an unchanged mode publishes nothing";
    f.session.finishImageTextSelection();
    f.session.setBrowsingContent(false);
    EXPECT_TRUE(f.session.isEditingText());
    f.session.beginImageTextSelection();
    EXPECT_TRUE(f.session.isSelectingImageText());
    EXPECT_FALSE(f.session.isEditingText());
    f.session.setBrowsingContent(true);
    EXPECT_TRUE(f.session.isBrowsingContent());
    EXPECT_FALSE(f.session.isSelectingImageText());
    f.session.finishTextEditing();
    EXPECT_TRUE(f.session.isBrowsingContent());
    f.session.setBrowsingContent(false);
    EXPECT_EQ(f.session.mode(), PinnedStickerMode::none);
    EXPECT_EQ(changes, 4);
}
