#pragma once
// The one pointer gesture a region session's overlay is in: none, dragging out
// a new region, or, on the committed region, resizing it by a handle, moving
// it, dragging its corner-radius grip, or a Command-press outside it that
// becomes a new region once the pointer leaves the press point. Reshaping the
// committed region carries where it goes and whether its chrome still hides
// once the pointer moves. Points are y up. Plain data; any thread.
#include "NebrikAnnotation/Handle.h"

#include <QPointF>
#include <QRectF>
#include <optional>
#include <variant>

namespace NebrikShared::RegionSelectionGesture {

// A new region's drag: Shift makes a square, Alt draws it about the start.
struct Drawing {
    QPointF start;
    QPointF current;
    bool constrained = false;
    bool fromCenter = false;
};

// What every reshaping of the committed region carries.
struct Reshape {
    // Where the region goes (the committed one until the pointer moves).
    QRectF pending;
    QPointF pressedAt;
    // The chrome hides once the pointer moves 2 points, once.
    bool chromeHideArmed = true;
};

struct Resizing {
    NebrikAnnotation::RectHandle handle;
    QRectF base;
    // Where the drag put the dragged edge (snapped), for the keyboard's next step.
    std::optional<QPointF> guidePoint;
    Reshape reshape;
};

struct Moving {
    QRectF base;
    QPointF grabbedAt;
    Reshape reshape;
};

struct Rounding {
    double baseRadius = 0;
    QPointF gripCentre;
    Reshape reshape;
};

// A Command-press outside the committed region, with its modifiers.
struct Reselecting {
    QPointF point;
    bool constrained = false;
    bool fromCenter = false;
};

using State = std::variant<std::monostate, Drawing, Resizing, Moving, Rounding, Reselecting>;

// The reshaping under way, if the gesture reshapes the committed region.
inline Reshape* reshape(State& state)
{
    if (auto* resizing = std::get_if<Resizing>(&state))
        return &resizing->reshape;
    if (auto* moving = std::get_if<Moving>(&state))
        return &moving->reshape;
    if (auto* rounding = std::get_if<Rounding>(&state))
        return &rounding->reshape;
    return nullptr;
}

inline const Reshape* reshape(const State& state)
{
    return reshape(const_cast<State&>(state));
}

}  // namespace NebrikShared::RegionSelectionGesture
