// A sticker's wheel and pinches on their own, over a session at (100, 100,
// 300 × 200) and a sticker of plain fields: which steps and pinches it takes,
// and what they change.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWheel.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StickerTestEnvironment.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

struct WheelRig {
    Platform::ManualScheduler clock;
    PinnedContentPayload payload;
    PinnedImageSessionController session{{300, 200}, 1, clock};
    QObject owner;
    bool editing = false;
    bool frontmost = true;
    int reveals = 0;
    PinnedStickerWheel wheel;

    explicit WheelRig(PinnedContentPayload content)
        : payload(std::move(content))
        , wheel(payload, session, nullptr, owner,
                {
                    .hasWindow = [] { return true; },
                    .isEditing = [this] { return editing; },
                    .pointerRegion = [this] { return session.frame(); },
                    .isFrontmostAt = [this](QPointF) { return frontmost; },
                    .revealControls = [this] { ++reveals; },
                })
    {
        session.setFrame({100, 100, 300, 200});
        session.setVisible(true);
        if (const auto* text = payload.get<PinnedTextPayload>())
            session.text().setInitial(text->text, text->isCode);
    }
};

TEST(PinnedStickerWheelPart, EachStepIsTakenOnlyOverTheStickerWithItsModifier)
{
    enum class Change : std::uint8_t { none, opacity, zoom };
    struct Case {
        const char* name;
        bool note = false;
        bool editing = false;
        Qt::KeyboardModifiers modifiers;
        QPointF pointer{250, 200};
        double deltaY = -1;
        Change change;
    };
    const Case cases[] = {
        {.name = "Ctrl fades", .modifiers = Qt::ControlModifier, .change = Change::opacity},
        {.name = "Ctrl beside the sticker: not ours",
         .modifiers = Qt::ControlModifier,
         .pointer = {450, 200},
         .change = Change::none},
        {.name = "no step at all", .modifiers = Qt::ControlModifier, .deltaY = 0, .change = Change::none},
        {.name = "Alt zooms a note", .note = true, .modifiers = Qt::AltModifier, .change = Change::zoom},
        {.name = "Alt over a picture: not ours", .modifiers = Qt::AltModifier, .change = Change::none},
        {.name = "a plain step goes on", .change = Change::none},
        {.name = "the editor keeps it quiet",
         .editing = true,
         .modifiers = Qt::ControlModifier,
         .change = Change::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelRig rig(c.note ? textPayload(QStringLiteral("note")) : imagePayload({300, 200}));
        rig.editing = c.editing;
        const double opacity = rig.session.opacity(), scale = rig.session.scale();
        EXPECT_EQ(rig.wheel.wheel({c.deltaY, false, c.modifiers, c.pointer}), c.change != Change::none);
        EXPECT_EQ(rig.session.opacity() != opacity, c.change == Change::opacity);
        EXPECT_EQ(rig.session.scale() != scale, c.change == Change::zoom);
        EXPECT_EQ(rig.reveals, c.change == Change::none ? 0 : 1);
    }
}

TEST(PinnedStickerWheelPart, APinchZoomsOnlyAVisibleUncoveredStickerThatCanBeSeen)
{
    WheelRig rig(imagePayload({300, 200}));
    const QPointF over(250, 200);
    EXPECT_FALSE(rig.wheel.magnify(0, over));
    EXPECT_FALSE(rig.wheel.magnify(0.1, {450, 200}));
    rig.frontmost = false;
    EXPECT_FALSE(rig.wheel.magnify(0.1, over));
    rig.frontmost = true;
    rig.editing = true;
    EXPECT_FALSE(rig.wheel.magnify(0.1, over));
    rig.editing = false;
    rig.session.setOpacity(0);
    EXPECT_FALSE(rig.wheel.magnify(0.1, over));
    EXPECT_EQ(rig.session.scale(), 1);
    rig.session.setOpacity(1);
    EXPECT_TRUE(rig.wheel.magnify(0.1, over));
    EXPECT_GT(rig.session.scale(), 1);
}

}  // namespace
