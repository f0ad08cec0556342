// The element being drawn: its shape follows the pointer, and the bend of an
// arrow or a callout leader eases towards what the bend gesture asks for.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationPointerGestures.h"

#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/ToolDraft.h"

#include <cmath>

namespace NebrikShared {

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationTool;
using NebrikAnnotation::Geometry;

namespace {

bool bends(const NebrikAnnotation::AnnotationKind& kind)
{
    return kind.is(AnnotationKindCase::arrow) || kind.is(AnnotationKindCase::text) ||
           kind.is(AnnotationKindCase::stepBadge);
}

}  // namespace

void AnnotationPointerGestures::updateDraft(const QUuid& id, QPointF start, QPointF current)
{
    const qsizetype index = indexOf(id);
    if (index >= 0) {
        AnnotationElement& e = document().elements[index];
        switch (e.kind.kindCase()) {
        case AnnotationKindCase::freehand:
        case AnnotationKindCase::highlighter:
            if (const auto* path = e.geometry.asPath()) {
                QList<QPointF> points = path->points;
                if (m_gesture.constrained && !points.isEmpty()) {
                    const QPointF first = points.first();
                    points = {first, NebrikAnnotation::ToolDraft::snappedToAngle(first, current, 30, 2)};
                } else {
                    points.append(current);
                }
                e.geometry = Geometry::path(std::move(points));
            }
            break;
        case AnnotationKindCase::text:
        case AnnotationKindCase::stepBadge:
            if (e.geometry.asPoint()) {
                const QPointF m = NebrikAnnotation::LeaderSupport::center(e);
                const QPointF tip =
                    m_gesture.constrained ? NebrikAnnotation::ToolDraft::snappedToAngle(m, current, 30, 2) : current;
                bool shows = false;
                if (e.kind.is(AnnotationKindCase::text)) {
                    const QRectF frame =
                        NebrikAnnotation::HandleLayout::textFrameBox(NebrikAnnotation::LeaderSupport::bodyRect(e),
                                                                     e.style.fontSize);
                    shows =
                        std::hypot(current.x() - start.x(), current.y() - start.y()) >= 10 && !frame.contains(current);
                } else {
                    shows = std::hypot(tip.x() - m.x(), tip.y() - m.y()) > 3;
                }
                double target = 0;
                if (shows) {
                    e.style.leaderTip = tip;
                    if (m_gesture.constrained)
                        m_gesture.bend.pinStraight(current);
                    else
                        target = m_gesture.bend.update(m, tip, current);
                } else {
                    e.style.leaderTip.reset();
                }
                m_gesture.curveTarget = target;
                e.style.curvature = m_gesture.curveDisplayed;
            }
            break;
        default: {
            const AnnotationTool drawing = AnnotationStyleCommands::tool(e.kind).value_or(m_editor.tool());
            const std::optional<AnnotationElement> shaped =
                NebrikAnnotation::ToolDraft::element(drawing, start, current, m_editor.currentStyle(),
                                                     QStringLiteral("1"), m_gesture.constrained, m_gesture.fromCenter,
                                                     e.id);
            if (!shaped)
                break;
            e.geometry = shaped->geometry;
            const auto* segment = e.geometry.asSegment();
            if (e.kind.is(AnnotationKindCase::arrow) && segment &&
                (!e.style.midPoints || e.style.midPoints->isEmpty())) {
                double target = 0;
                if (m_gesture.constrained)
                    m_gesture.bend.pinStraight(current);
                else
                    target = m_gesture.bend.update(segment->from, segment->to, current);
                m_gesture.curveTarget = target;
                e.style.curvature = m_gesture.curveDisplayed;
            }
            break;
        }
        }
        m_editor.announceDocument();
    }
    ensureDraftCurveAnimation();
}

void AnnotationPointerGestures::ensureDraftCurveAnimation()
{
    if (m_gesture.curveTick.isValid() || m_gesture.bendSettled())
        return;
    // Cancelled when this part goes.
    m_gesture.curveTick =
        m_scheduler.after(AnnotationGestureState::bendEasingInterval, [this] { stepDraftCurveAnimation(); });
}

void AnnotationPointerGestures::stepDraftCurveAnimation()
{
    // This tick has run; the next one is scheduled below when the easing goes on.
    m_gesture.curveTick = Platform::ScheduledAction();
    const qsizetype index = m_gesture.draftID ? indexOf(*m_gesture.draftID) : -1;
    if (index < 0 || !bends(document().elements.at(index).kind))
        return;
    const bool settled = m_gesture.stepBend();
    document().elements[index].style.curvature = m_gesture.curveDisplayed;
    m_editor.announceDocument();
    if (!settled)
        ensureDraftCurveAnimation();
    m_editor.notify();
}

void AnnotationPointerGestures::finishDraftCurveAnimation()
{
    m_gesture.stopBendEasing();
    const qsizetype index = m_gesture.draftID ? indexOf(*m_gesture.draftID) : -1;
    if (index < 0 || !bends(document().elements.at(index).kind) || m_gesture.curveDisplayed == m_gesture.curveTarget)
        return;
    m_gesture.curveDisplayed = m_gesture.curveTarget;
    document().elements[index].style.curvature = m_gesture.curveTarget;
    m_editor.announceDocument();
}

}  // namespace NebrikShared
