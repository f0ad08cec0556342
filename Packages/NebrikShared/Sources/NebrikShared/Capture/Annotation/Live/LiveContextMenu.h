#pragma once
// The right-click menu of a live canvas as plain values: what the host offers
// (the environment), what was clicked and the canvas's state (the context),
// the menu as a tree of nodes, the action a chosen row asks for, the size
// presets, and the host's side of the contract. `LiveContextMenu::nodes`
// builds the rows from a context; the widget layer shows them. Main thread only
// (titles are looked up through L).
#include "LiveAnnotationTool.h"

#include "NebrikAnnotation/RGBAColor.h"
#include "Platform/Enum/RawEnum.h"

#include <QList>
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>
#include <variant>

namespace NebrikShared {

class LiveAnnotationCanvasView;

// The screens a presentation covers.
enum class PresentationScope : std::uint8_t { currentScreen, allScreens };

enum class LiveSizePreset : std::uint8_t { thin, regular, bold, heavy };
Platform::RawTexts<u"thin", u"regular", u"bold", u"heavy"> rawValues(LiveSizePreset);

namespace LiveSizePresets {
double multiplier(LiveSizePreset preset);
QString titleKey(LiveSizePreset preset);
// base × multiplier, rounded half away from zero.
double value(LiveSizePreset preset, double base);
// The first preset strictly closer to `size` than max(0.15 × base, 1); none for
// a base that is not positive or a size no preset is near.
std::optional<LiveSizePreset> matching(double size, double base);
const QList<LiveSizePreset>& allCases();
}  // namespace LiveSizePresets

struct LiveContextMenuAction {
    enum class Kind : std::uint8_t {
        color,
        tool,
        backdrop,
        effect,
        snapshot,
        size,
        toggleMagnifier,
        passthrough,
        exitPresentation,
        resetToolbarPosition,
        toggleScope,
        undo,
        redo,
        clearScreen,
        editLabel,
        removeLeader,
        duplicate,
        bringToFront,
        sendToBack,
        deleteSelection,
        deselect
    };
    Kind kind = Kind::undo;
    // The payload of the kinds that carry one; the others leave them as they are.
    NebrikAnnotation::RGBAColor color;
    LiveAnnotationTool tool = LiveAnnotationTool::pen;
    LiveAnnotationBackdrop backdrop = LiveAnnotationBackdrop::none;
    int effect = 0;
    bool withBackground = false;
    LiveSizePreset size = LiveSizePreset::regular;

    bool operator==(const LiveContextMenuAction&) const = default;

    static LiveContextMenuAction of(Kind kind) { return {kind}; }
    static LiveContextMenuAction ofColor(const NebrikAnnotation::RGBAColor& color);
    static LiveContextMenuAction ofTool(LiveAnnotationTool tool);
    static LiveContextMenuAction ofBackdrop(LiveAnnotationBackdrop backdrop);
    static LiveContextMenuAction ofEffect(int id);
    static LiveContextMenuAction ofSnapshot(bool withBackground);
    static LiveContextMenuAction ofSize(LiveSizePreset preset);
    // Whether the host carries it out rather than the canvas.
    bool isHostAction() const;
};
Platform::RawTexts<u"color", u"tool", u"backdrop", u"effect", u"snapshot", u"size", u"toggleMagnifier", u"passthrough",
                   u"exitPresentation", u"resetToolbarPosition", u"toggleScope", u"undo", u"redo", u"clearScreen",
                   u"editLabel", u"removeLeader", u"duplicate", u"bringToFront", u"sendToBack", u"delete", u"deselect">
    rawValues(LiveContextMenuAction::Kind);

struct LiveContextMenuKey {
    QString key;  // lower case for letters
    Qt::KeyboardModifiers modifiers;
    bool operator==(const LiveContextMenuKey&) const = default;
    static LiveContextMenuKey escape() { return {QString(QChar(0x1B)), {}}; }
    static LiveContextMenuKey deleteKey() { return {QString(QChar(0x08)), {}}; }
};

struct LiveContextMenuNode {
    struct Action {
        LiveContextMenuAction action;
        bool operator==(const Action&) const = default;
    };
    struct Submenu {
        QList<LiveContextMenuNode> children;
        // Compared once the node is complete (below): clang will not default it over an incomplete element.
        bool operator==(const Submenu& other) const;
    };
    struct ColorStrip {
        NebrikAnnotation::RGBAColor current;
        bool operator==(const ColorStrip&) const = default;
    };
    struct Separator {
        bool operator==(const Separator&) const = default;
    };
    using Content = std::variant<Action, Submenu, ColorStrip, Separator>;

    QString title;
    Content content = Separator{};
    bool isOn = false;
    bool isEnabled = false;
    std::optional<LiveContextMenuKey> keyEquivalent;
    std::optional<QString> symbol;

    bool operator==(const LiveContextMenuNode&) const = default;
    static LiveContextMenuNode separator() { return {}; }
    std::optional<LiveContextMenuAction> action() const;
    bool isSeparator() const { return std::holds_alternative<Separator>(content); }
    const QList<LiveContextMenuNode>* children() const;
};

inline bool LiveContextMenuNode::Submenu::operator==(const Submenu& other) const
{
    return children == other.children;
}

struct LiveContextMenuEffectRow {
    int id = 0;
    QString title;  // localised by the host
    bool isOn = false;
    std::optional<LiveContextMenuKey> keyEquivalent;
    bool operator==(const LiveContextMenuEffectRow&) const = default;
    // "1" to "9" for the first nine rows.
    static std::optional<LiveContextMenuKey> digitKey(int index);
};

struct LiveContextMenuEnvironment {
    QList<LiveAnnotationTool> tools;
    LiveAnnotationBackdrop backdrop = LiveAnnotationBackdrop::none;
    bool offersBackdrop = false;
    QList<LiveContextMenuEffectRow> effects;
    std::optional<bool> magnifier;
    bool offersPassthrough = false;
    bool offersExit = false;
    bool offersToolbarReset = false;
    std::optional<PresentationScope> scope;
    bool offersSnapshot = false;
    bool operator==(const LiveContextMenuEnvironment&) const = default;
};

struct LiveContextMenuContext {
    struct Selection {
        int count = 0;
        bool hasEditableLabel = false;
        bool hasLeader = false;
        bool hasSizeableStroke = false;
        bool operator==(const Selection&) const = default;
    };
    struct Canvas {
        bool operator==(const Canvas&) const = default;
    };
    struct Toolbar {
        bool operator==(const Toolbar&) const = default;
    };
    using Target = std::variant<Selection, Canvas, Toolbar>;

    Target target = Canvas{};
    LiveAnnotationTool tool = LiveAnnotationTool::pen;
    NebrikAnnotation::RGBAColor color;
    std::optional<LiveSizePreset> sizePreset;
    bool hasInk = false;
    bool canUndo = false;
    bool canRedo = false;
    LiveContextMenuEnvironment environment;

    LiveContextMenuContext() = default;
    // `canUndo` falls back to `hasInk` when not given.
    LiveContextMenuContext(Target target, LiveAnnotationTool tool, const NebrikAnnotation::RGBAColor& color,
                           std::optional<LiveSizePreset> sizePreset, bool hasInk, std::optional<bool> canUndo,
                           bool canRedo, LiveContextMenuEnvironment environment);
    bool operator==(const LiveContextMenuContext&) const = default;
};

// What a live canvas asks of the program that shows it. The canvas holds its
// host by a weak reference, so a host outlives its canvases or clears it.
class LiveContextMenuHost {
public:
    virtual ~LiveContextMenuHost() = default;
    // Nothing: no menu now.
    virtual std::optional<LiveContextMenuEnvironment> contextMenuEnvironment(LiveAnnotationCanvasView& canvas) = 0;
    virtual void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) = 0;
    virtual void contextMenuDidClose(LiveAnnotationCanvasView& canvas) { Q_UNUSED(canvas) }
};

namespace LiveContextMenu {
// red, yellow, green, blue, white, black.
const QList<NebrikAnnotation::RGBAColor>& palette();
QList<LiveContextMenuNode> nodes(const LiveContextMenuContext& context);
// "present.color.red" … for a palette colour (all four components equal),
// "present.color.custom" otherwise.
QString colorTitleKey(const NebrikAnnotation::RGBAColor& color);
}  // namespace LiveContextMenu

}  // namespace NebrikShared
