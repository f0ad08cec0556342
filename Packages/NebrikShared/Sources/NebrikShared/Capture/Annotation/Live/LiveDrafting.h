#pragma once
// Shaping a drafted element on the live canvas: reshaped by every drag, arrows
// and lines bending as the pointer swerves, the bend eased in at 60 Hz; at the
// release kept (strokes simplified) or found too small. The canvas owns the
// element and the undo history; this owns the bend.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/DraftBendGesture.h"

#include <QPointF>
#include <functional>
#include <optional>

namespace NebrikShared {

class LiveDrafting {
public:
    // A badge's leader shows once the pointer is this far from its centre.
    static constexpr double leaderMinimum = 12;

    // `setBendTicking`: the 60 Hz bend step is wanted or no longer.
    explicit LiveDrafting(std::function<void(bool running)> setBendTicking)
        : m_setBendTicking(std::move(setBendTicking))
    {}

    // A press: the bend starts straight.
    void begin(QPointF point);
    // The pointer at `to`: strokes gain a point (only their end, snapped to
    // 30°, when constrained), badges a leader; other kinds are drafted anew
    // from `start` by `engine`. False when nothing changed.
    bool reshape(NebrikAnnotation::AnnotationElement& drafted, std::optional<NebrikAnnotation::AnnotationTool> engine,
                 QPointF start, QPointF to, bool constrained, bool fromCenter);
    // One step of the bend towards its aim; false when there was nothing to
    // step (no element, or one that does not bend), which stops the ticking.
    bool stepBend(NebrikAnnotation::AnnotationElement* drafted);
    struct Outcome {
        bool keep = false;
        bool changed = false;
    };
    // The release: the bend where it aimed, strokes simplified; not kept below
    // 3 points long or wide, or a stroke of one point.
    Outcome finish(NebrikAnnotation::AnnotationElement* drafted);

    double bendTarget() const { return m_target; }
    double bendDisplayed() const { return m_displayed; }

private:
    std::function<void(bool)> m_setBendTicking;
    NebrikAnnotation::DraftBendGesture m_bend;
    double m_target = 0;
    double m_displayed = 0;
};

}  // namespace NebrikShared
