// The camera menu as values: its items for given options and capabilities,
// its labels, and what each command does to the options.
#include "NebrikShared/Capture/Recording/RecordingCameraMenu.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using Node = RecordingCameraMenuNode;
using Action = RecordingCameraAction;

namespace {

// A compact picture of the top level: "S" separator, "A:<title>" action,
// "M:<title>" submenu.
QStringList outline(const QList<Node>& nodes)
{
    QStringList out;
    for (const Node& node : nodes) {
        switch (node.content) {
        case Node::Content::separator: out << "S"; break;
        case Node::Content::submenu: out << "M:" + node.title.section(RecordingCameraMenu::joiner, 0, 0); break;
        case Node::Content::action: out << "A:" + node.title; break;
        case Node::Content::hint: out << "H:" + node.title; break;
        }
    }
    return out;
}

const Node& top(const QList<Node>& nodes, const QString& key)
{
    for (const Node& node : nodes)
        if (node.title.startsWith(L(key)))
            return node;
    static const Node none;
    ADD_FAILURE() << "no item " << key.toStdString();
    return none;
}

QStringList onItems(const Node& submenu)
{
    QStringList on;
    for (const Node& child : submenu.children)
        if (child.isOn)
            on << child.title;
    return on;
}

}  // namespace

TEST(RecordingCameraMenu, TopLevelItemsByCamerasAndCenterStage)
{
    const QString size = "M:" + L("record.camera.size"), zoom = "M:" + L("record.camera.zoom"),
                  shape = "M:" + L("record.camera.shape"), position = "M:" + L("record.camera.position"),
                  background = "M:" + L("record.camera.background"), mirror = "A:" + L("record.camera.mirror"),
                  border = "M:" + L("record.camera.border"), shadow = "A:" + L("record.camera.shadow"),
                  device = "M:" + L("record.camera.device"), stage = "A:" + L("record.camera.centerStage"),
                  reset = "A:" + L("record.camera.resetFraming");
    const QStringList common{size, zoom, shape, position, background, "S", mirror, border, shadow};
    const QList<std::pair<QString, QString>> one{{"a", "Cam A"}}, two{{"a", "Cam A"}, {"b", "Cam B"}};
    struct Case {
        const char* what;
        RecordingCameraCapabilities capabilities;
        QStringList tail;
    };
    const Case cases[] = {
        {"no camera", RecordingCameraCapabilities::make({}, 500, false), {"S", reset}},
        {"one camera", RecordingCameraCapabilities::make(one, 500, false), {"S", reset}},
        {"one camera, Center Stage", RecordingCameraCapabilities::make(one, 500, true), {"S", stage, "S", reset}},
        {"two cameras", RecordingCameraCapabilities::make(two, 500, false), {"S", device, "S", reset}},
        {"two cameras, Center Stage",
         RecordingCameraCapabilities::make(two, 500, true),
         {"S", device, stage, "S", reset}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<Node> nodes = RecordingCameraMenu::nodes({}, c.capabilities);
        EXPECT_EQ(outline(nodes), common + c.tail);
        for (const Node& node : nodes) {
            if (node.content == Node::Content::submenu) {
                EXPECT_FALSE(node.isOn);
            } else if (node.content != Node::Content::action) {
                EXPECT_FALSE(node.isOn || node.isEnabled);
            }
        }
    }
    EXPECT_EQ(RecordingCameraMenu::nodes({}, {}).size(), 11);
}

TEST(RecordingCameraMenu, CameraSubmenuListsTheDefaultThenEachCamera)
{
    RecordingCameraOptions options;
    options.deviceID = "b";
    // A repeated id keeps its first name; an id without a name shows the id.
    RecordingCameraCapabilities capabilities =
        RecordingCameraCapabilities::make({{"a", "Cam A"}, {"b", "Cam B"}, {"a", "Again"}}, 500, false);
    capabilities.cameraOrder.append("c");
    // A copy: the list the menu returns ends with this statement.
    const Node device = top(RecordingCameraMenu::nodes(options, capabilities), "record.camera.device");
    ASSERT_EQ(device.children.size(), 4);
    EXPECT_EQ(device.children[0].title, L("record.camera.device.default"));
    EXPECT_EQ(device.children[0].action, Action::ofDevice(std::nullopt));
    EXPECT_EQ(device.children[1].title, "Cam A");
    EXPECT_EQ(device.children[3].title, "c");
    EXPECT_EQ(onItems(device), QStringList{"Cam B"});
}

TEST(RecordingCameraMenu, SizeItemsAndLabels)
{
    const auto sizeMenu = [](double size, double maximum = 500) {
        RecordingCameraOptions options;
        options.size = size;
        return top(RecordingCameraMenu::nodes(options, RecordingCameraCapabilities::make({}, maximum, false)),
                   "record.camera.size");
    };
    const QString joined = L("record.camera.size") + RecordingCameraMenu::joiner;
    EXPECT_EQ(sizeMenu(0).title, joined + L("record.camera.size.auto"));
    EXPECT_EQ(onItems(sizeMenu(0)), QStringList{L("record.camera.size.auto")});
    EXPECT_EQ(sizeMenu(160.4).title, joined + L("record.camera.size.medium"));
    EXPECT_EQ(onItems(sizeMenu(160.4)), QStringList{L("record.camera.size.medium")});
    EXPECT_EQ(sizeMenu(150).title, joined + L("record.camera.size.custom", 150));
    EXPECT_TRUE(onItems(sizeMenu(150)).isEmpty());
    EXPECT_EQ(sizeMenu(150.9).title, joined + L("record.camera.size.custom", 150));

    const Node limited = sizeMenu(0, 200);
    ASSERT_EQ(limited.children.size(), 5);
    EXPECT_EQ(limited.children[0].content, Node::Content::hint);
    EXPECT_EQ(limited.children[2].action, Action::ofSize(120));
    EXPECT_TRUE(limited.children[2].isEnabled);
    EXPECT_TRUE(limited.children[3].isEnabled);
    EXPECT_FALSE(limited.children[4].isEnabled);  // 220 > 200
    for (const Node& child : top(RecordingCameraMenu::nodes({}, {}), "record.camera.size").children.mid(1))
        EXPECT_TRUE(child.isEnabled);
}

TEST(RecordingCameraMenu, ZoomItemsAndLabels)
{
    const std::pair<double, const char*> labels[] = {{1, "1x"},     {1.25, "1.2x"}, {1.5, "1.5x"}, {2, "2x"},
                                                     {2.5, "2.5x"}, {1.005, "1x"},  {1.3, "1.3x"}};
    for (const auto& [zoom, label] : labels)
        EXPECT_EQ(RecordingCameraMenu::zoomLabel(zoom), label) << zoom;

    const auto zoomMenu = [](double zoom) {
        RecordingCameraOptions options;
        options.zoom = zoom;
        return top(RecordingCameraMenu::nodes(options, {}), "record.camera.zoom");
    };
    EXPECT_EQ(zoomMenu(1.25).title, L("record.camera.zoom") + RecordingCameraMenu::joiner + "1.2x");
    EXPECT_EQ(onItems(zoomMenu(1.25)), QStringList{"1.2x"});
    EXPECT_TRUE(onItems(zoomMenu(1.3)).isEmpty());
    EXPECT_EQ(onItems(zoomMenu(1.005)), QStringList{"1x"});
}

TEST(RecordingCameraMenu, ChromeBackgroundAndResetFollowTheOptions)
{
    RecordingCameraOptions options;
    options.background = RecordingCameraBackground::remove;
    QList<Node> nodes = RecordingCameraMenu::nodes(options, {});
    EXPECT_FALSE(top(nodes, "record.camera.border").isEnabled);
    EXPECT_FALSE(top(nodes, "record.camera.shadow").isEnabled);
    EXPECT_FALSE(top(nodes, "record.camera.resetFraming").isEnabled);
    options.background = RecordingCameraBackground::blur;
    options.pan = {0, 0.2};
    nodes = RecordingCameraMenu::nodes(options, {});
    EXPECT_TRUE(top(nodes, "record.camera.border").isEnabled);
    EXPECT_TRUE(top(nodes, "record.camera.shadow").isEnabled);
    EXPECT_TRUE(top(nodes, "record.camera.resetFraming").isEnabled);

    // Without person detection, blur and removal are offered disabled under
    // a hint that says why; a stored blur still shows as the current choice.
    const Node& background = top(nodes, "record.camera.background");
    ASSERT_EQ(background.children.size(), 4);
    EXPECT_EQ(background.children[0].content, Node::Content::hint);
    EXPECT_EQ(background.children[0].title, L("record.camera.hint.background"));
    EXPECT_TRUE(background.children[1].isEnabled);
    EXPECT_FALSE(background.children[2].isEnabled);
    EXPECT_FALSE(background.children[3].isEnabled);
    EXPECT_EQ(onItems(background), QStringList{L("record.camera.background.blur")});

    RecordingCameraCapabilities capable;
    capable.backgroundEffectsSupported = true;
    const Node offered = top(RecordingCameraMenu::nodes(options, capable), "record.camera.background");
    ASSERT_EQ(offered.children.size(), 3);
    for (const Node& child : offered.children)
        EXPECT_TRUE(child.isEnabled);
}

TEST(RecordingCameraMenu, ApplyingCommands)
{
    RecordingCameraOptions options;
    options.zoom = 1.5;
    options.pan = {0.3, -0.2};
    options.deviceID = "a";
    using RecordingCameraMenu::apply;
    EXPECT_EQ(apply(Action::ofZoom(3), options).zoom, 2.5);
    EXPECT_EQ(apply(Action::ofZoom(0.5), options).zoom, 1);
    EXPECT_EQ(apply(Action::of(RecordingCameraCorner::topLeft), options), options);
    EXPECT_EQ(apply(Action::of(Action::Kind::toggleShadow), apply(Action::of(Action::Kind::toggleShadow), options)),
              options);

    RecordingCameraOptions reset = options;
    reset.zoom = 1;
    reset.pan = {};
    EXPECT_EQ(apply(Action::of(Action::Kind::resetFraming), options), reset);

    const RecordingCameraOptions other = apply(Action::ofDevice(std::nullopt), options);
    EXPECT_FALSE(other.deviceID);
    EXPECT_EQ(other.zoom, 1.5);
    EXPECT_EQ(other.pan, QPointF(0.3, -0.2));

    EXPECT_EQ(apply(Action::ofSize(0), options).size, 0);
    EXPECT_EQ(apply(Action::of(RecordingCameraShape::wide), options).shape, RecordingCameraShape::wide);
    EXPECT_TRUE(apply(Action::of(Action::Kind::toggleMirror), options).mirrored);
    EXPECT_TRUE(apply(Action::of(Action::Kind::toggleCenterStage), options).centerStage);
    EXPECT_EQ(apply(Action::of(RecordingCameraBorder::none), options).border, RecordingCameraBorder::none);
    EXPECT_EQ(apply(Action::of(RecordingCameraBackground::blur), options).background, RecordingCameraBackground::blur);
}

TEST(RecordingCameraMenu, AMenuFromAButtonNearTheBottomOpensAboveIt)
{
    // A 1440 by 900 screen whose lowest 40 points are a panel.
    const QList<std::pair<QRectF, QRectF>> screens{{QRectF(0, 0, 1440, 900), QRectF(0, 40, 1440, 860)}};
    using RecordingCameraMenu::location;
    EXPECT_EQ(location({100, 600, 30, 20}, 300, screens), QPointF(100, 596));
    // 300 points below y 46 would reach under the panel: above, 4 points away.
    EXPECT_EQ(location({100, 50, 30, 20}, 300, screens), QPointF(100, 374));
    // On no screen the floor is 0.
    EXPECT_EQ(location({3000, 200, 30, 20}, 150, screens), QPointF(3000, 196));
    EXPECT_EQ(location({3000, 100, 30, 20}, 150, screens), QPointF(3000, 274));
}
