// The stacking band a window's kind, state and owner put it in.
#include "Platform/X11/X11WindowList.h"

#include <gtest/gtest.h>

using namespace Platform;
namespace Layer = X11WindowLayer;

TEST(X11WindowLayer, FollowsTheWindowsKindAndState)
{
    struct Case {
        const char* name;
        Layer::Traits traits;
        int layer;
    };
    const Case cases[] = {
        {"plain", {}, Layer::normal},
        {"override-redirect", {.overrideRedirect = true}, Layer::popUpMenu},
        {"popup menu", {.types = {"_NET_WM_WINDOW_TYPE_POPUP_MENU"}}, Layer::popUpMenu},
        {"dropdown", {.types = {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"}}, Layer::popUpMenu},
        {"combo", {.types = {"_NET_WM_WINDOW_TYPE_COMBO"}}, Layer::popUpMenu},
        {"tooltip", {.types = {"_NET_WM_WINDOW_TYPE_TOOLTIP"}}, Layer::popUpMenu},
        {"menu", {.types = {"_NET_WM_WINDOW_TYPE_MENU"}}, Layer::popUpMenu},
        {"dock", {.types = {"_NET_WM_WINDOW_TYPE_DOCK"}}, Layer::dock},
        {"above", {.states = {"_NET_WM_STATE_ABOVE"}}, Layer::floating},
        {"utility", {.types = {"_NET_WM_WINDOW_TYPE_UTILITY"}}, Layer::floating},
        {"transient", {.transient = true}, Layer::floating},
        {"desktop", {.types = {"_NET_WM_WINDOW_TYPE_DESKTOP"}}, Layer::desktop},
        {"screen saver over everything", {.overrideRedirect = true, .screenSaver = true}, Layer::screenSaver},
        {"a dock kept above stays a dock",
         {.types = {"_NET_WM_WINDOW_TYPE_DOCK"}, .states = {"_NET_WM_STATE_ABOVE"}},
         Layer::dock},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Layer::of(c.traits), c.layer) << c.name;
    EXPECT_LT(Layer::desktop, 0);
}
