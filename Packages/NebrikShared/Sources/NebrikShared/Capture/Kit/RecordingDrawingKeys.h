#pragma once
// The keys of drawing on a running recording as plain decisions: the draw
// key's flags for a build, whether those flags count as held, and what a key
// press does in each drawing mode. The drawing layer carries the decisions
// out. Pure functions; any thread.
//
// Two modifier vocabularies meet here. The draw key is physical, as its
// setting's labels say (control is Ctrl, option is Alt, command is Super), and
// is compared with the keyboard event's flags. The editing keys (undo, copy,
// select all, …) are the program's own shortcuts, read through
// Platform::CommandKey, where Command is Ctrl.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Input/KeyboardEvent.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <Qt>
#include <optional>

namespace NebrikShared {

enum class RecordingDrawingMode {
    off,        // clicks pass through to the programs below
    transient,  // drawing while the draw key is held
    locked,     // drawing until it is switched off
};

namespace RecordingDrawingKeys {

// The device-independent part of a keyboard event's flags, Caps Lock included.
inline constexpr quint64 deviceIndependentMask = 0xFFFF0000;

// The draw key's flag for the stored modifier; none for off and in App Store
// builds, which watch no keys outside their own windows.
std::optional<quint64> drawModifier(DoubleTapModifier modifier, const BuildTarget& target);

// Outside transient drawing the draw key counts as held only when the flags
// are exactly it; while drawing transiently, as long as they still hold it
// (Shift added mid-stroke keeps drawing).
bool isDrawKeyHeld(quint64 flags, quint64 drawModifier, bool transient);

// The flags as the program's own modifiers (Platform::CommandKey).
Qt::KeyboardModifiers programModifiers(quint64 flags);
// The physical modifiers Qt reports held now, as keyboard-event flags.
quint64 flagsOf(Qt::KeyboardModifiers physical);

struct Command {
    enum class Kind {
        none,
        cycleColor,  // `backward`
        escape,      // clears the selection, else ends locked drawing
        undo,
        redo,
        clear,
        selectAll,
        duplicate,
        copy,
        cut,
        paste,
        layer,  // `forward`, `toEdge`
        deleteSelection,
        nudge,         // `offset`
        selectTool,    // `tool`
        toggleEffect,  // `effect`: the row's id
    };
    Kind kind = Kind::none;
    bool backward = false;
    bool forward = false;
    bool toEdge = false;
    QPointF offset;
    LiveAnnotationTool tool = LiveAnnotationTool::pen;
    int effect = 0;
    bool operator==(const Command&) const = default;
};

struct KeyContext {
    RecordingDrawingMode mode = RecordingDrawingMode::off;
    bool hasSelection = false;
    QList<LiveContextMenuEffectRow> effects;
};

// What a key press does. `characters` are the key's own characters at its
// base level, whatever modifiers are held. A key with any modifier, Caps Lock
// included, that is none of the editing shortcuts does nothing; so does every
// key but Tab and Escape while drawing is off.
Command command(const Platform::KeyboardEvent& event, const QString& characters, const KeyContext& context);

}  // namespace RecordingDrawingKeys

}  // namespace NebrikShared
