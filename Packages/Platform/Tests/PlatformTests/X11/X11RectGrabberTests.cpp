// Where a composed grab finds the bare desktop's colour: a point of the
// picture that no window covers and none of the program's own windows stained.
#include "Platform/X11/X11RectGrabber.h"

#include <gtest/gtest.h>

using Platform::X11RectGrabber;

TEST(X11RectGrabber, TheBareDesktopIsAPointNoWindowCoversNorAStain)
{
    struct Case {
        const char* name;
        QRect area;
        std::vector<QRect> covering, stains;
        std::optional<QPoint> expected;
    };
    const Case cases[] = {
        {"nothing on it: the first grid point", {0, 0, 100, 50}, {}, {}, QPoint(4, 4)},
        {"the grid follows the area", {640, 0, 640, 800}, {}, {}, QPoint(644, 4)},
        {"a window over the top rows", {0, 0, 100, 50}, {{0, 0, 100, 20}}, {}, QPoint(4, 20)},
        // Where our toolbar lay the picture shows the toolbar, not the desktop.
        {"a stain beside a window", {0, 0, 100, 50}, {{0, 0, 50, 50}}, {{50, 0, 50, 20}}, QPoint(52, 20)},
        {"covered everywhere", {0, 0, 100, 50}, {{0, 0, 60, 50}, {60, 0, 40, 50}}, {}, std::nullopt},
        {"bare only under a stain", {0, 0, 100, 50}, {{0, 0, 100, 40}}, {{0, 40, 100, 10}}, std::nullopt},
        {"a window of odd size leaves a sliver", {0, 0, 100, 50}, {{0, 0, 97, 50}}, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11RectGrabber::bareDesktopPoint(c.area, c.covering, c.stains), c.expected) << c.name;
    // A finer grid finds the sliver.
    EXPECT_EQ(X11RectGrabber::bareDesktopPoint({0, 0, 100, 50}, {{0, 0, 97, 50}}, {}, 2), QPoint(97, 1));
}
