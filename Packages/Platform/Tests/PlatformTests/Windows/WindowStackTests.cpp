// The order in which our higher-level windows are raised again after one of our
// windows came up.
#include "Platform/Windows/WindowStack.h"

#include "TestSupport/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using Platform::StackedWindow;
using Platform::WindowLevel;
using Platform::WindowStack;

namespace {

using TestSupport::PrintTo;

class FakeWindow final : public StackedWindow {
public:
    FakeWindow(QString name, WindowLevel level, bool visible, QStringList& log)
        : name(std::move(name)), level(level), visible(visible), m_log(log)
    {}
    WindowLevel stackLevel() const override { return level; }
    bool isStackVisible() const override { return visible; }
    void raiseAlone() override
    {
        m_log << name;
        // A native raise may come back as "raised" (an activation, an expose).
        if (stack)
            stack->raised(*this);
    }

    QString name;
    WindowLevel level;
    bool visible;
    WindowStack* stack = nullptr;

private:
    QStringList& m_log;
};

struct Window {
    const char* name;
    WindowLevel level;
    bool visible = true;
};

struct RestackCase {
    const char* name;
    // Added in this order, which is also the order they first came up.
    std::vector<Window> windows;
    // Reported as raised before the one under test, in this order.
    QStringList earlierRaises;
    QString raised;
    // The native raises the stack makes in answer.
    QStringList expected;
};

class Restacking : public ::testing::TestWithParam<RestackCase> {};

TEST_P(Restacking, RaisesTheHigherLevelsInOrder)
{
    const RestackCase& c = GetParam();
    WindowStack stack;
    QStringList log;
    std::vector<std::unique_ptr<FakeWindow>> windows;
    const auto find = [&](const QString& name) -> FakeWindow& {
        for (const auto& w : windows)
            if (w->name == name)
                return *w;
        ADD_FAILURE() << "no window " << name.toStdString();
        return *windows.front();
    };
    for (const Window& w : c.windows) {
        windows.push_back(std::make_unique<FakeWindow>(w.name, w.level, w.visible, log));
        windows.back()->stack = &stack;
        stack.add(*windows.back());
    }
    for (const QString& name : c.earlierRaises)
        stack.raised(find(name));
    log.clear();

    stack.raised(find(c.raised));
    EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Restacking,
    ::testing::Values(RestackCase{.name = "aStickerBringsEveryHigherLevelBackLowestFirst",
                                  .windows = {{"overlay", WindowLevel::overlay},
                                              {"dialog", WindowLevel::dialog},
                                              {"chrome", WindowLevel::chrome},
                                              {"settings", WindowLevel::settings},
                                              {"other sticker", WindowLevel::sticker},
                                              {"sticker", WindowLevel::sticker}},
                                  .earlierRaises = {},
                                  .raised = "sticker",
                                  .expected = {"chrome", "settings", "dialog", "overlay"}},
                      RestackCase{.name = "withinALevelTheLastRaisedStaysOnTop",
                                  .windows = {{"chrome 1", WindowLevel::chrome},
                                              {"chrome 2", WindowLevel::chrome},
                                              {"s", WindowLevel::sticker}},
                                  .earlierRaises = {"chrome 2", "chrome 1"},
                                  .raised = "s",
                                  .expected = {"chrome 2", "chrome 1"}},
                      RestackCase{.name = "aHigherLevelWindowLeavesLowerOnesAndItsOwnLevelAlone",
                                  .windows = {{"chrome", WindowLevel::chrome},
                                              {"settings", WindowLevel::settings},
                                              {"other settings", WindowLevel::settings},
                                              {"overlay", WindowLevel::overlay}},
                                  .earlierRaises = {},
                                  .raised = "settings",
                                  .expected = {"overlay"}},
                      RestackCase{.name = "aNormalWindowLeavesTheStickersToTheWindowManager",
                                  .windows = {{"sticker", WindowLevel::sticker},
                                              {"chrome", WindowLevel::chrome},
                                              {"main", WindowLevel::normal}},
                                  .earlierRaises = {},
                                  .raised = "main",
                                  .expected = {"chrome"}},
                      RestackCase{.name = "hiddenWindowsAreLeftAlone",
                                  .windows = {{"chrome", WindowLevel::chrome, false},
                                              {"dialog", WindowLevel::dialog},
                                              {"s", WindowLevel::sticker}},
                                  .earlierRaises = {},
                                  .raised = "s",
                                  .expected = {"dialog"}},
                      RestackCase{.name = "captureLevelsKeepTheirOrderBetweenDialogsAndOverlays",
                                  .windows = {{"overlay", WindowLevel::overlay},
                                              {"camera preview", WindowLevel::cameraPreview},
                                              {"effects preview", WindowLevel::effectsPreview},
                                              {"region overlay", WindowLevel::regionOverlay},
                                              {"magnifier", WindowLevel::magnifier},
                                              {"presentation chrome", WindowLevel::presentationChrome},
                                              {"presentation", WindowLevel::presentation},
                                              {"recording chrome", WindowLevel::recordingChrome},
                                              {"camera", WindowLevel::camera},
                                              {"effects", WindowLevel::effects},
                                              {"dialog", WindowLevel::dialog},
                                              {"sticker", WindowLevel::sticker}},
                                  .earlierRaises = {},
                                  .raised = "sticker",
                                  .expected = {"dialog", "effects", "camera", "recording chrome", "presentation",
                                               "presentation chrome", "magnifier", "region overlay", "effects preview",
                                               "camera preview", "overlay"}},
                      RestackCase{.name = "aRegionOverlayLeavesTheLowerCaptureLevelsAlone",
                                  .windows = {{"camera", WindowLevel::camera},
                                              {"camera preview", WindowLevel::cameraPreview},
                                              {"region overlay", WindowLevel::regionOverlay}},
                                  .earlierRaises = {},
                                  .raised = "region overlay",
                                  .expected = {"camera preview"}},
                      RestackCase{.name = "theTopLevelRaisesNothing",
                                  .windows = {{"sticker", WindowLevel::sticker}, {"overlay", WindowLevel::overlay}},
                                  .earlierRaises = {},
                                  .raised = "overlay",
                                  .expected = {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowStack, ForgetsRemovedWindowsAndIgnoresUnknownOnes)
{
    WindowStack stack;
    QStringList log;
    FakeWindow sticker("sticker", WindowLevel::sticker, true, log);
    FakeWindow chrome("chrome", WindowLevel::chrome, true, log);
    FakeWindow stranger("stranger", WindowLevel::sticker, true, log);
    stack.add(sticker);
    stack.add(chrome);
    stack.add(chrome);  // once only
    stack.raised(sticker);
    EXPECT_EQ(log, QStringList{"chrome"});

    log.clear();
    stack.raised(stranger);
    EXPECT_TRUE(log.isEmpty());

    stack.remove(chrome);
    EXPECT_FALSE(stack.contains(chrome));
    stack.raised(sticker);
    EXPECT_TRUE(log.isEmpty());
}

TEST(WindowStack, ALevelChangeCountsAtTheNextRaise)
{
    WindowStack stack;
    QStringList log;
    FakeWindow a("a", WindowLevel::sticker, true, log);
    FakeWindow b("b", WindowLevel::sticker, true, log);
    stack.add(a);
    stack.add(b);
    stack.raised(a);
    EXPECT_TRUE(log.isEmpty());

    // b becomes a dialog: from now on it is kept over the stickers.
    b.level = WindowLevel::dialog;
    stack.raised(a);
    EXPECT_EQ(log, QStringList{"b"});
}

}  // namespace
