// The camera bubble's pointer handling without a window: presses, drags, pans,
// the menu click and the wheel.
#include "NebrikShared/Capture/Recording/RecordingCameraBubblePointer.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Pointer = RecordingCameraBubblePointer;

namespace {

struct Recorder {
    Pointer pointer;
    QStringList events;
    bool pannable = true;
    Recorder()
    {
        // A 180 by 180 box with its 160 by 160 picture.
        pointer.setPicture({10, 10, 160, 160});
        pointer.onDragBegan = [this] { events << "began"; };
        pointer.onDrag = [this](QSizeF m) { events << QStringLiteral("drag %1,%2").arg(m.width()).arg(m.height()); };
        pointer.onDragEnded = [this] { events << "ended"; };
        pointer.onPan = [this](QSizeF m) { events << QStringLiteral("pan %1,%2").arg(m.width()).arg(m.height()); };
        pointer.canPan = [this] { return pannable; };
        pointer.onMenu = [this] { events << "menu"; };
    }
};

}  // namespace

TEST(RecordingCameraBubblePointer, PressesInTheShadowMarginDoNothing)
{
    Recorder r;
    EXPECT_FALSE(r.pointer.press({5, 90}, {0, 0}, false));
    r.pointer.move({50, 50});
    r.pointer.rightPress({175, 90});
    EXPECT_TRUE(r.events.isEmpty());
    EXPECT_EQ(r.pointer.hover({5, 5}, false), Pointer::Cursor::arrow);
    r.pointer.rightPress({90, 90});
    EXPECT_EQ(r.events, QStringList{"menu"});
}

TEST(RecordingCameraBubblePointer, DragsReportTheWholeMovementAndPansEachStep)
{
    Recorder r;
    EXPECT_EQ(r.pointer.press({90, 90}, {500, 300}, false), Pointer::Cursor::closedHand);
    r.pointer.move({510, 300});
    r.pointer.move({530, 290});
    EXPECT_EQ(r.pointer.release(), Pointer::Cursor::openHand);
    EXPECT_EQ(r.events, (QStringList{"began", "drag 10,0", "drag 30,-10", "ended"}));

    r.events.clear();
    EXPECT_EQ(r.pointer.press({90, 90}, {500, 300}, true), Pointer::Cursor::crosshair);
    r.pointer.move({510, 300});
    r.pointer.move({530, 290});
    r.pointer.release();
    EXPECT_EQ(r.events, (QStringList{"pan 10,0", "pan 20,-10"}));

    // A picture that cannot pan: Option-press drags the bubble.
    r.events.clear();
    r.pannable = false;
    EXPECT_EQ(r.pointer.press({90, 90}, {0, 0}, true), Pointer::Cursor::closedHand);
    EXPECT_EQ(r.pointer.hover({90, 90}, true), Pointer::Cursor::openHand);
    r.pointer.release();
    EXPECT_EQ(r.events, (QStringList{"began", "ended"}));
}

TEST(RecordingCameraBubblePointer, WheelSteps)
{
    using Step = Pointer::ScrollStep;
    struct Case {
        const char* what;
        QPointF pixel, angle;
        bool option, shift;
        std::optional<Step> step;
    };
    const Case cases[] = {
        {"a wheel notch", {}, {0, 120}, false, false, Step{false, 6}},
        {"with Shift", {}, {0, 120}, false, true, Step{false, 1.5}},
        {"zoom", {}, {0, 120}, true, false, Step{true, 0.05}},
        {"fine zoom", {}, {0, 120}, true, true, Step{true, 0.0125}},
        {"a notch down", {}, {0, -120}, false, false, Step{false, -6}},
        {"precise", {0, 10}, {0, 80}, false, false, Step{false, 5}},
        {"precise zoom", {0, 10}, {0, 80}, true, false, Step{true, 0.04}},
        {"horizontal only", {}, {120, 0}, true, false, Step{true, 0.05}},
        {"nothing", {}, {}, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Step> step = Pointer::scrollStep(c.pixel, c.angle, c.option, c.shift);
        ASSERT_EQ(step.has_value(), c.step.has_value()) << c.what;
        if (step) {
            EXPECT_EQ(step->zoom, c.step->zoom) << c.what;
            EXPECT_DOUBLE_EQ(step->amount, c.step->amount) << c.what;
        }
    }
}
