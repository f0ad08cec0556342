// The right-click menu as values: presets, keys, the context's fallback, and
// the rows the builder makes for each target.
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikAnnotation::RGBAColor;
using Kind = LiveContextMenuAction::Kind;
using Node = LiveContextMenuNode;

namespace {

// One line per top-level row: a separator as "-", a strip as "strip", an action
// by its kind, a submenu by its title.
QStringList outline(const QList<Node>& nodes)
{
    QStringList lines;
    for (const Node& node : nodes) {
        if (node.isSeparator())
            lines << QStringLiteral("-");
        else if (std::holds_alternative<Node::ColorStrip>(node.content))
            lines << QStringLiteral("strip");
        else if (const std::optional<LiveContextMenuAction> action = node.action())
            lines << Platform::toRaw(action->kind);
        else
            lines << node.title;
    }
    return lines;
}

LiveContextMenuEnvironment everything()
{
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::presentationTools();
    environment.offersBackdrop = true;
    environment.effects = {{1, QStringLiteral("Zoom"), false, LiveContextMenuEffectRow::digitKey(0)},
                           {2, QStringLiteral("Keys"), true, LiveContextMenuEffectRow::digitKey(1)}};
    environment.magnifier = false;
    environment.scope = PresentationScope::currentScreen;
    environment.offersSnapshot = true;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    return environment;
}

LiveContextMenuContext canvasContext(LiveContextMenuEnvironment environment,
                                     LiveAnnotationTool tool = LiveAnnotationTool::pen,
                                     std::optional<LiveSizePreset> preset = LiveSizePreset::regular)
{
    return {LiveContextMenuContext::Canvas{},
            tool,
            RGBAColor::redColor(),
            preset,
            true,
            false,
            false,
            std::move(environment)};
}

QString sizeTitle(const QString& choice)
{
    return L(QStringLiteral("present.menu.size")) + QStringLiteral(" \u00B7 ") + L(choice);
}

}  // namespace

TEST(LiveContextMenu, PresetsMatchWithinAStrictTolerance)
{
    struct Case {
        double size, base;
        std::optional<LiveSizePreset> expected;
    };
    const Case cases[] = {
        {3, 4, std::nullopt},  // thin 2 and regular 4 are both exactly 1 away
        {2.5, 4, LiveSizePreset::thin},
        {4.9, 4, LiveSizePreset::regular},
        {5, 4, std::nullopt},
        {35, 18, LiveSizePreset::bold},  // tolerance 2.7
        {31, 18, std::nullopt},
        {36, 28, std::nullopt},
        {4, 0, std::nullopt},
        {-4, -4, std::nullopt},
        {std::nan(""), 4, std::nullopt},
        {4, std::nan(""), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveSizePresets::matching(c.size, c.base), c.expected) << c.size << " against " << c.base;

    const auto values = [](double base) {
        QList<double> out;
        for (LiveSizePreset preset : LiveSizePresets::allCases())
            out << LiveSizePresets::value(preset, base);
        return out;
    };
    EXPECT_EQ(values(6), (QList<double>{3, 6, 12, 18}));
    EXPECT_EQ(values(5), (QList<double>{3, 5, 10, 15}));  // halves away from zero
    EXPECT_EQ(LiveSizePresets::titleKey(LiveSizePreset::heavy), QStringLiteral("present.size.heavy"));
}

TEST(LiveContextMenu, ValuesKeysAndTheContextsUndoFallback)
{
    EXPECT_EQ(LiveContextMenuEffectRow::digitKey(0), (LiveContextMenuKey{QStringLiteral("1"), {}}));
    EXPECT_EQ(LiveContextMenuEffectRow::digitKey(8), (LiveContextMenuKey{QStringLiteral("9"), {}}));
    EXPECT_EQ(LiveContextMenuEffectRow::digitKey(9), std::nullopt);
    EXPECT_EQ(LiveContextMenuEffectRow::digitKey(-1), std::nullopt);

    const LiveContextMenuContext fallback(LiveContextMenuContext::Canvas{}, LiveAnnotationTool::pen,
                                          RGBAColor::redColor(), std::nullopt, true, std::nullopt, false, {});
    EXPECT_TRUE(fallback.canUndo);
    const LiveContextMenuContext given(LiveContextMenuContext::Canvas{}, LiveAnnotationTool::pen, RGBAColor::redColor(),
                                       std::nullopt, true, false, false, {});
    EXPECT_FALSE(given.canUndo);

    EXPECT_NE(LiveContextMenuAction::ofColor(RGBAColor::redColor()),
              LiveContextMenuAction::ofColor(RGBAColor::redColor().withAlpha(0.5)));
    EXPECT_NE(LiveContextMenuAction::ofSnapshot(true), LiveContextMenuAction::ofSnapshot(false));
    EXPECT_EQ(Node::separator().action(), std::nullopt);
    EXPECT_FALSE(Node::separator().isEnabled);
    const Node undo{QString(), Node::Action{LiveContextMenuAction::of(Kind::undo)}, false, true};
    EXPECT_EQ(undo.action(), LiveContextMenuAction::of(Kind::undo));
}

TEST(LiveContextMenu, CanvasMenuOfAHostThatOffersEverything)
{
    const QList<Node> nodes = LiveContextMenu::nodes(canvasContext(everything()));
    QStringList expected{QStringLiteral("clearScreen"), QStringLiteral("-")};
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("tool");
    expected << QStringLiteral("-") << sizeTitle(QStringLiteral("present.size.regular")) << QStringLiteral("-")
             << QStringLiteral("undo") << QStringLiteral("redo") << QStringLiteral("-")
             << L(QStringLiteral("present.menu.backdrop")) + QStringLiteral(" \u00B7 ") +
                    L(QStringLiteral("present.backdrop.none"))
             << L(QStringLiteral("present.bar.effects")) << QStringLiteral("toggleMagnifier")
             << QStringLiteral("toggleScope") << QStringLiteral("-") << L(QStringLiteral("present.menu.snapshot"))
             << QStringLiteral("-") << QStringLiteral("strip") << QStringLiteral("-") << QStringLiteral("passthrough")
             << QStringLiteral("exitPresentation");
    EXPECT_EQ(outline(nodes), expected);

    // Tools: in the host's order, the current one checked, letters and symbols.
    for (int i = 0; i < 10; ++i) {
        const Node& tool = nodes[2 + i];
        const LiveAnnotationTool offered = LiveAnnotationTools::presentationTools()[i];
        EXPECT_EQ(tool.action(), LiveContextMenuAction::ofTool(offered));
        EXPECT_EQ(tool.isOn, offered == LiveAnnotationTool::pen);
        EXPECT_EQ(tool.keyEquivalent, (LiveContextMenuKey{QString(LiveAnnotationTools::shortcutKey(offered)), {}}));
        EXPECT_EQ(tool.symbol, LiveAnnotationTools::symbol(offered));
    }
    EXPECT_EQ(nodes[0].keyEquivalent, (LiveContextMenuKey{QStringLiteral("e"), Qt::ShiftModifier}));
    EXPECT_EQ(nodes[15].keyEquivalent, (LiveContextMenuKey{QStringLiteral("z"), Qt::ControlModifier}));
    EXPECT_FALSE(nodes[15].isEnabled);  // nothing to undo
    EXPECT_EQ(nodes[21].title, L(QStringLiteral("present.menu.scopeAll")));
    EXPECT_EQ(nodes[21].symbol, QStringLiteral("rectangle.on.rectangle"));
    // The effects keep the host's titles, checks and keys.
    const QList<Node>& effects = *nodes[19].children();
    ASSERT_EQ(effects.size(), 2);
    EXPECT_EQ(effects[1].title, QStringLiteral("Keys"));
    EXPECT_TRUE(effects[1].isOn);
    EXPECT_EQ(effects[1].action(), LiveContextMenuAction::ofEffect(2));
    EXPECT_EQ(effects[1].keyEquivalent, LiveContextMenuEffectRow::digitKey(1));
    // The snapshot submenu: the camera, and the two rows with their keys.
    const Node& snapshot = nodes[23];
    EXPECT_EQ(snapshot.symbol, QStringLiteral("camera"));
    ASSERT_EQ(snapshot.children()->size(), 2);
    EXPECT_EQ(snapshot.children()->at(1).action(), LiveContextMenuAction::ofSnapshot(false));
    EXPECT_EQ(snapshot.children()->at(1).keyEquivalent,
              (LiveContextMenuKey{QStringLiteral("s"), Qt::ShiftModifier | Qt::ControlModifier}));
}

TEST(LiveContextMenu, CanvasMenusOfSmallerHosts)
{
    // No tools: two separators in a row; nothing else offered: it ends with the strip.
    EXPECT_EQ(outline(LiveContextMenu::nodes(canvasContext({}))),
              (QStringList{QStringLiteral("clearScreen"), QStringLiteral("-"), QStringLiteral("-"),
                           sizeTitle(QStringLiteral("present.size.regular")), QStringLiteral("-"),
                           QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("-"),
                           QStringLiteral("strip")}));
    // Snapshots alone: a separator and the submenu.
    LiveContextMenuEnvironment snapshots;
    snapshots.offersSnapshot = true;
    const QStringList withSnapshots = outline(LiveContextMenu::nodes(canvasContext(snapshots)));
    EXPECT_EQ(withSnapshots.mid(7, 2), (QStringList{QStringLiteral("-"), L(QStringLiteral("present.menu.snapshot"))}));
    // The laser: the size submenu is there but disabled, titled as custom.
    const QList<Node> laser = LiveContextMenu::nodes(canvasContext({}, LiveAnnotationTool::laser, std::nullopt));
    EXPECT_EQ(laser[3].title, sizeTitle(QStringLiteral("present.size.custom")));
    EXPECT_FALSE(laser[3].isEnabled);
    for (const Node& preset : *laser[3].children())
        EXPECT_FALSE(preset.isOn);
    // No ink: clear screen is shown, disabled.
    LiveContextMenuContext empty = canvasContext({});
    empty.hasInk = false;
    EXPECT_FALSE(LiveContextMenu::nodes(empty)[0].isEnabled);
}

TEST(LiveContextMenu, ElementAndToolbarMenus)
{
    struct Case {
        LiveContextMenuContext::Selection selection;
        QStringList top;
        bool sizeEnabled;
    };
    const QStringList tail{QStringLiteral("-"),          QStringLiteral("duplicate"), QStringLiteral("bringToFront"),
                           QStringLiteral("sendToBack"), QStringLiteral("delete"),    QStringLiteral("-"),
                           QStringLiteral("strip"),      QStringLiteral("-"),         QStringLiteral("deselect")};
    const Case cases[] = {
        // One badge with a leader.
        {{1, true, true, true}, {QStringLiteral("editLabel"), QStringLiteral("removeLeader")}, true},
        // Two texts.
        {{2, false, false, true}, {}, true},
        // Nothing sizeable.
        {{1, false, false, false}, {}, false},
    };
    for (const Case& c : cases) {
        const LiveContextMenuContext context(c.selection, LiveAnnotationTool::pen, RGBAColor::blueColor(), std::nullopt,
                                             true, true, true, everything());
        const QList<Node> nodes = LiveContextMenu::nodes(context);
        QStringList expected{sizeTitle(QStringLiteral("present.size.custom"))};
        expected << c.top << tail;
        EXPECT_EQ(outline(nodes), expected);
        EXPECT_EQ(nodes[0].isEnabled, c.sizeEnabled);
        for (const Node& node : nodes)
            EXPECT_FALSE(node.isOn);
        EXPECT_EQ(nodes.last().keyEquivalent, LiveContextMenuKey::escape());
        EXPECT_EQ(nodes[nodes.size() - 5].keyEquivalent, LiveContextMenuKey::deleteKey());
        EXPECT_EQ(nodes[nodes.size() - 3].content, Node::Content(Node::ColorStrip{RGBAColor::blueColor()}));
    }

    LiveContextMenuEnvironment passthrough;
    passthrough.offersPassthrough = true;
    const LiveContextMenuContext toolbar(LiveContextMenuContext::Toolbar{}, LiveAnnotationTool::pen,
                                         RGBAColor::redColor(), std::nullopt, false, std::nullopt, false, passthrough);
    EXPECT_EQ(outline(LiveContextMenu::nodes(toolbar)), QStringList{QStringLiteral("passthrough")});
    LiveContextMenuContext all = toolbar;
    all.environment = everything();
    all.environment.offersToolbarReset = true;
    all.environment.scope = PresentationScope::allScreens;
    const QList<Node> rows = LiveContextMenu::nodes(all);
    EXPECT_EQ(outline(rows), (QStringList{QStringLiteral("resetToolbarPosition"), QStringLiteral("toggleScope"),
                                          L(QStringLiteral("present.menu.snapshot")), QStringLiteral("passthrough")}));
    EXPECT_EQ(rows[1].title, L(QStringLiteral("present.menu.scopeCurrent")));
    all.environment = {};
    EXPECT_TRUE(LiveContextMenu::nodes(all).isEmpty());
}

TEST(LiveContextMenu, ColorTitleKeysNameOnlyExactPaletteColours)
{
    const QStringList names{QStringLiteral("red"),  QStringLiteral("yellow"), QStringLiteral("green"),
                            QStringLiteral("blue"), QStringLiteral("white"),  QStringLiteral("black")};
    ASSERT_EQ(LiveContextMenu::palette().size(), 6);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(LiveContextMenu::colorTitleKey(LiveContextMenu::palette()[i]),
                  QStringLiteral("present.color.") + names[i]);
    EXPECT_EQ(LiveContextMenu::colorTitleKey(RGBAColor::redColor().withAlpha(0.5)),
              QStringLiteral("present.color.custom"));
    EXPECT_EQ(LiveContextMenu::colorTitleKey({0.5, 0.5, 0.5, 1}), QStringLiteral("present.color.custom"));
}
