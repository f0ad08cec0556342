#include "LiveContextMenu.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/CommandKey.h"

#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::RGBAColor;
using Kind = LiveContextMenuAction::Kind;
using Node = LiveContextMenuNode;

namespace LiveSizePresets {

double multiplier(LiveSizePreset preset)
{
    switch (preset) {
    case LiveSizePreset::thin: return 0.5;
    case LiveSizePreset::regular: return 1;
    case LiveSizePreset::bold: return 2;
    case LiveSizePreset::heavy: return 3;
    }
    return 1;
}

QString titleKey(LiveSizePreset preset)
{
    return QStringLiteral("present.size.") + Platform::toRaw(preset);
}

double value(LiveSizePreset preset, double base)
{
    return std::round(base * multiplier(preset));
}

std::optional<LiveSizePreset> matching(double size, double base)
{
    if (!(base > 0))
        return std::nullopt;
    const double tolerance = std::max(0.15 * base, 1.0);
    for (LiveSizePreset preset : allCases())
        if (std::abs(value(preset, base) - size) < tolerance)
            return preset;
    return std::nullopt;
}

const QList<LiveSizePreset>& allCases()
{
    return Platform::allCases<LiveSizePreset>();
}

}  // namespace LiveSizePresets

LiveContextMenuAction LiveContextMenuAction::ofColor(const RGBAColor& color)
{
    LiveContextMenuAction action{Kind::color};
    action.color = color;
    return action;
}

LiveContextMenuAction LiveContextMenuAction::ofTool(LiveAnnotationTool tool)
{
    LiveContextMenuAction action{Kind::tool};
    action.tool = tool;
    return action;
}

LiveContextMenuAction LiveContextMenuAction::ofBackdrop(LiveAnnotationBackdrop backdrop)
{
    LiveContextMenuAction action{Kind::backdrop};
    action.backdrop = backdrop;
    return action;
}

LiveContextMenuAction LiveContextMenuAction::ofEffect(int id)
{
    LiveContextMenuAction action{Kind::effect};
    action.effect = id;
    return action;
}

LiveContextMenuAction LiveContextMenuAction::ofSnapshot(bool withBackground)
{
    LiveContextMenuAction action{Kind::snapshot};
    action.withBackground = withBackground;
    return action;
}

LiveContextMenuAction LiveContextMenuAction::ofSize(LiveSizePreset preset)
{
    LiveContextMenuAction action{Kind::size};
    action.size = preset;
    return action;
}

bool LiveContextMenuAction::isHostAction() const
{
    switch (kind) {
    case Kind::color:
    case Kind::tool:
    case Kind::backdrop:
    case Kind::effect:
    case Kind::snapshot:
    case Kind::toggleMagnifier:
    case Kind::passthrough:
    case Kind::exitPresentation:
    case Kind::resetToolbarPosition:
    case Kind::toggleScope: return true;
    default: return false;
    }
}

std::optional<LiveContextMenuAction> Node::action() const
{
    if (const auto* action = std::get_if<Action>(&content))
        return action->action;
    return std::nullopt;
}

const QList<Node>* Node::children() const
{
    if (const auto* submenu = std::get_if<Submenu>(&content))
        return &submenu->children;
    return nullptr;
}

std::optional<LiveContextMenuKey> LiveContextMenuEffectRow::digitKey(int index)
{
    if (index < 0 || index > 8)
        return std::nullopt;
    return LiveContextMenuKey{QString::number(index + 1), {}};
}

LiveContextMenuContext::LiveContextMenuContext(Target target, LiveAnnotationTool tool, const RGBAColor& color,
                                               std::optional<LiveSizePreset> sizePreset, bool hasInk,
                                               std::optional<bool> canUndo, bool canRedo,
                                               LiveContextMenuEnvironment environment)
    : target(target)
    , tool(tool)
    , color(color)
    , sizePreset(sizePreset)
    , hasInk(hasInk)
    , canUndo(canUndo.value_or(hasInk))
    , canRedo(canRedo)
    , environment(std::move(environment))
{}

namespace LiveContextMenu {

namespace {

constexpr Qt::KeyboardModifier command = Platform::CommandKey::command;
constexpr Qt::KeyboardModifier shift = Platform::CommandKey::shift;
const QString middleDot = QStringLiteral(" \u00B7 ");

Node row(const QString& titleKey, const LiveContextMenuAction& action, bool enabled = true, bool on = false,
         std::optional<LiveContextMenuKey> key = std::nullopt, std::optional<QString> symbol = std::nullopt)
{
    return {L(titleKey), Node::Action{action}, on, enabled, std::move(key), std::move(symbol)};
}

Node submenu(const QString& title, QList<Node> children, bool enabled = true,
             std::optional<QString> symbol = std::nullopt)
{
    return {title, Node::Submenu{std::move(children)}, false, enabled, std::nullopt, std::move(symbol)};
}

Node colorStrip(const RGBAColor& current)
{
    return {QString(), Node::ColorStrip{current}, false, true, std::nullopt, std::nullopt};
}

Node sizeNode(std::optional<LiveSizePreset> current, bool enabled)
{
    const QString chosen = current ? L(LiveSizePresets::titleKey(*current)) : L(QStringLiteral("present.size.custom"));
    QList<Node> children;
    for (LiveSizePreset preset : LiveSizePresets::allCases())
        children.append(
            row(LiveSizePresets::titleKey(preset), LiveContextMenuAction::ofSize(preset), true, current == preset));
    return submenu(L(QStringLiteral("present.menu.size")) + middleDot + chosen, children, enabled);
}

Node snapshotNode()
{
    return submenu(L(QStringLiteral("present.menu.snapshot")),
                   {row(QStringLiteral("present.snapshot.withBackground"), LiveContextMenuAction::ofSnapshot(true),
                        true, false, LiveContextMenuKey{QStringLiteral("s"), command}),
                    row(QStringLiteral("present.snapshot.inkOnly"), LiveContextMenuAction::ofSnapshot(false), true,
                        false, LiveContextMenuKey{QStringLiteral("s"), shift | command})},
                   true, QStringLiteral("camera"));
}

Node scopeNode(PresentationScope scope)
{
    return row(scope == PresentationScope::currentScreen ? QStringLiteral("present.menu.scopeAll")
                                                         : QStringLiteral("present.menu.scopeCurrent"),
               LiveContextMenuAction::of(Kind::toggleScope), true, false, std::nullopt,
               QStringLiteral("rectangle.on.rectangle"));
}

struct HostRows {
    QList<Node> body;
    QList<Node> exits;
};

HostRows hostRows(const LiveContextMenuEnvironment& environment)
{
    QList<Node> group;
    if (environment.offersBackdrop) {
        QList<Node> children;
        for (LiveAnnotationBackdrop backdrop : Platform::allCases<LiveAnnotationBackdrop>())
            children.append(row(LiveAnnotationBackdrops::titleKey(backdrop),
                                LiveContextMenuAction::ofBackdrop(backdrop), true, backdrop == environment.backdrop));
        group.append(submenu(L(QStringLiteral("present.menu.backdrop")) + middleDot +
                                 L(LiveAnnotationBackdrops::titleKey(environment.backdrop)),
                             children));
    }
    if (!environment.effects.isEmpty()) {
        QList<Node> children;
        for (const LiveContextMenuEffectRow& effect : environment.effects)
            children.append({effect.title, Node::Action{LiveContextMenuAction::ofEffect(effect.id)}, effect.isOn, true,
                             effect.keyEquivalent, std::nullopt});
        group.append(submenu(L(QStringLiteral("present.bar.effects")), children));
    }
    if (environment.magnifier)
        group.append(row(QStringLiteral("present.bar.magnifier"), LiveContextMenuAction::of(Kind::toggleMagnifier),
                         true, *environment.magnifier, LiveContextMenuKey{QStringLiteral("z"), {}}));
    if (environment.scope)
        group.append(scopeNode(*environment.scope));
    HostRows rows;
    if (!group.isEmpty())
        rows.body = QList<Node>{Node::separator()} + group;
    if (environment.offersSnapshot)
        rows.body << Node::separator() << snapshotNode();
    QList<Node> exits;
    if (environment.offersPassthrough)
        exits.append(row(QStringLiteral("present.menu.passthrough"), LiveContextMenuAction::of(Kind::passthrough)));
    if (environment.offersExit)
        exits.append(row(QStringLiteral("present.bar.exit"), LiveContextMenuAction::of(Kind::exitPresentation)));
    if (!exits.isEmpty())
        rows.exits = QList<Node>{Node::separator()} + exits;
    return rows;
}

QList<Node> canvasNodes(const LiveContextMenuContext& context)
{
    QList<Node> nodes;
    nodes << row(QStringLiteral("present.menu.clearScreen"), LiveContextMenuAction::of(Kind::clearScreen),
                 context.hasInk, false, LiveContextMenuKey{QStringLiteral("e"), shift});
    nodes << Node::separator();
    for (LiveAnnotationTool tool : context.environment.tools)
        nodes << row(LiveAnnotationTools::titleKey(tool), LiveContextMenuAction::ofTool(tool), true,
                     tool == context.tool, LiveContextMenuKey{QString(LiveAnnotationTools::shortcutKey(tool)), {}},
                     LiveAnnotationTools::symbol(tool));
    nodes << Node::separator();
    nodes << sizeNode(context.sizePreset, LiveAnnotationTools::createsElement(context.tool));
    nodes << Node::separator();
    nodes << row(QStringLiteral("record.bar.annotateUndo"), LiveContextMenuAction::of(Kind::undo), context.canUndo,
                 false, LiveContextMenuKey{QStringLiteral("z"), command});
    nodes << row(QStringLiteral("present.menu.redo"), LiveContextMenuAction::of(Kind::redo), context.canRedo, false,
                 LiveContextMenuKey{QStringLiteral("z"), shift | command});
    const HostRows host = hostRows(context.environment);
    nodes << host.body;
    nodes << Node::separator() << colorStrip(context.color);
    nodes << host.exits;
    return nodes;
}

QList<Node> elementNodes(const LiveContextMenuContext& context, const LiveContextMenuContext::Selection& selection)
{
    QList<Node> nodes;
    nodes << sizeNode(context.sizePreset, selection.hasSizeableStroke);
    if (selection.hasEditableLabel)
        nodes << row(QStringLiteral("present.menu.editLabel"), LiveContextMenuAction::of(Kind::editLabel));
    if (selection.hasLeader)
        nodes << row(QStringLiteral("present.menu.removeLeader"), LiveContextMenuAction::of(Kind::removeLeader));
    nodes << Node::separator();
    nodes << row(QStringLiteral("present.menu.duplicate"), LiveContextMenuAction::of(Kind::duplicate), true, false,
                 LiveContextMenuKey{QStringLiteral("d"), command});
    nodes << row(QStringLiteral("present.menu.bringToFront"), LiveContextMenuAction::of(Kind::bringToFront), true,
                 false, LiveContextMenuKey{QStringLiteral("]"), command});
    nodes << row(QStringLiteral("present.menu.sendToBack"), LiveContextMenuAction::of(Kind::sendToBack), true, false,
                 LiveContextMenuKey{QStringLiteral("["), command});
    nodes << row(QStringLiteral("present.menu.delete"), LiveContextMenuAction::of(Kind::deleteSelection), true, false,
                 LiveContextMenuKey::deleteKey());
    nodes << Node::separator() << colorStrip(context.color) << Node::separator();
    nodes << row(QStringLiteral("present.menu.deselect"), LiveContextMenuAction::of(Kind::deselect), true, false,
                 LiveContextMenuKey::escape());
    return nodes;
}

QList<Node> toolbarNodes(const LiveContextMenuContext& context)
{
    const LiveContextMenuEnvironment& environment = context.environment;
    QList<Node> nodes;
    if (environment.offersToolbarReset)
        nodes << row(QStringLiteral("present.menu.resetToolbar"),
                     LiveContextMenuAction::of(Kind::resetToolbarPosition));
    if (environment.scope)
        nodes << scopeNode(*environment.scope);
    if (environment.offersSnapshot)
        nodes << snapshotNode();
    if (environment.offersPassthrough)
        nodes << row(QStringLiteral("present.menu.passthrough"), LiveContextMenuAction::of(Kind::passthrough));
    return nodes;
}

}  // namespace

const QList<RGBAColor>& palette()
{
    return LiveAnnotationToolbarModel::palette();
}

QList<Node> nodes(const LiveContextMenuContext& context)
{
    if (const auto* selection = std::get_if<LiveContextMenuContext::Selection>(&context.target))
        return elementNodes(context, *selection);
    if (std::holds_alternative<LiveContextMenuContext::Toolbar>(context.target))
        return toolbarNodes(context);
    return canvasNodes(context);
}

QString colorTitleKey(const RGBAColor& color)
{
    static const char* const names[] = {"red", "yellow", "green", "blue", "white", "black"};
    const QList<RGBAColor> colors{RGBAColor::redColor(),  RGBAColor::yellowColor(), RGBAColor::greenColor(),
                                  RGBAColor::blueColor(), RGBAColor::whiteColor(),  RGBAColor::blackColor()};
    for (qsizetype i = 0; i < colors.size(); ++i)
        if (colors[i] == color)
            return QStringLiteral("present.color.") + QLatin1String(names[i]);
    return QStringLiteral("present.color.custom");
}

}  // namespace LiveContextMenu

}  // namespace NebrikShared
