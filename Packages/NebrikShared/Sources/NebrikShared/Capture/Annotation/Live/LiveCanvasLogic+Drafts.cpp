// Drafting a new element: it joins the document at the press and is reshaped
// by every drag; arrows and lines bend as the pointer swerves, eased in at
// 60 Hz; at the release it is kept (strokes simplified, its lifetime begun) or
// dropped below a minimum size.
#include "LiveCanvasLogic.h"
#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/PathSimplify.h"
#include "NebrikAnnotation/ToolDraft.h"

#include <QLineF>

namespace NebrikShared {

using namespace NebrikAnnotation;
using LiveCanvasGesture::Draft;

namespace {

constexpr double angleStep = 30;
constexpr double angleTolerance = 2;
constexpr double smallestSegment = 3;
constexpr double smallestSide = 3;
constexpr double strokeTolerance = 0.75;
constexpr double approachFactor = 0.22;
constexpr double settleGap = 0.5;

bool bendsWithCurve(const AnnotationKind& kind)
{
    switch (kind.kindCase()) {
    case AnnotationKindCase::text:
    case AnnotationKindCase::stepBadge:
    case AnnotationKindCase::watermark:
    case AnnotationKindCase::image:
    case AnnotationKindCase::translatedText: return false;
    default: return true;
    }
}

}  // namespace

void LiveCanvasLogic::startDraft(QPointF p, LiveCanvasModifiers modifiers)
{
    const std::optional<AnnotationTool> engine = LiveAnnotationTools::engineTool(tool);
    if (!engine)
        return;
    const std::optional<AnnotationElement> element =
        ToolDraft::element(*engine, p, p, currentStyle(tool), nextStepLabel(), modifiers.shift, modifiers.option,
                           QUuid::createUuid());
    if (!element)
        return;
    m_document.elements.append(*element);
    m_history.markChanged();
    m_drag = Draft{element->id, p, p};
    m_bendGesture.reset(p);
    m_draftCurveTarget = m_draftCurveDisplayed = 0;
    setTimer(LiveCanvasTimer::bendAnimation, false);
}

void LiveCanvasLogic::updateDraftModifiers(bool constrained, bool fromCenter)
{
    const auto* draft = std::get_if<Draft>(&m_drag);
    if (!draft)
        return;
    updateDraft(draft->last, constrained, fromCenter);
    redraw();
}

void LiveCanvasLogic::updateDraft(QPointF c, bool constrained, bool fromCenter)
{
    const auto* draft = std::get_if<Draft>(&m_drag);
    AnnotationElement* drafted = draft ? mutableElement(draft->id) : nullptr;
    if (!drafted)
        return;
    if (const auto* path = drafted->geometry.asPath()) {
        QList<QPointF> points = path->points;
        if (!constrained || points.isEmpty())
            points.append(c);
        else
            points = {points.first(), ToolDraft::snappedToAngle(points.first(), c, angleStep, angleTolerance)};
        drafted->geometry = Geometry::path(points);
        m_history.markChanged();
        return;
    }
    if (drafted->kind.is(AnnotationKindCase::stepBadge)) {
        const QPointF centre = LeaderSupport::center(*drafted);
        const double distance = QLineF(centre, c).length();
        if (constrained)
            c = ToolDraft::snappedToAngle(centre, c, angleStep, angleTolerance);
        drafted->style.leaderTip = distance < leaderMinimum ? std::nullopt : std::optional<QPointF>(c);
        m_history.markChanged();
        return;
    }
    const std::optional<AnnotationTool> engine = LiveAnnotationTools::engineTool(tool);
    if (!engine)
        return;
    const std::optional<AnnotationElement> rebuilt =
        ToolDraft::element(*engine, draft->start, c, drafted->style, QStringLiteral("1"), constrained, fromCenter,
                           drafted->id);
    if (!rebuilt)
        return;
    *drafted = *rebuilt;
    m_history.markChanged();
    if (const auto* segment = drafted->geometry.asSegment()) {
        if (constrained) {
            m_bendGesture.pinStraight(c);
            m_draftCurveTarget = 0;
        } else {
            m_draftCurveTarget = m_bendGesture.update(segment->from, segment->to, c);
        }
        drafted->style.curvature = m_draftCurveDisplayed;
        ensureDraftCurveAnimation();
    }
}

void LiveCanvasLogic::ensureDraftCurveAnimation()
{
    if (!isTimerRunning(LiveCanvasTimer::bendAnimation) && m_draftCurveTarget != m_draftCurveDisplayed)
        setTimer(LiveCanvasTimer::bendAnimation, true);
}

void LiveCanvasLogic::stepDraftCurveAnimation()
{
    const auto* draft = std::get_if<Draft>(&m_drag);
    AnnotationElement* drafted = draft ? mutableElement(draft->id) : nullptr;
    if (!drafted || !bendsWithCurve(drafted->kind)) {
        setTimer(LiveCanvasTimer::bendAnimation, false);
        return;
    }
    const double gap = m_draftCurveTarget - m_draftCurveDisplayed;
    if (std::abs(gap) < settleGap) {
        m_draftCurveDisplayed = m_draftCurveTarget;
        setTimer(LiveCanvasTimer::bendAnimation, false);
    } else {
        m_draftCurveDisplayed += approachFactor * gap;
    }
    drafted->style.curvature = m_draftCurveDisplayed;
    m_history.markChanged();
    redraw();
}

void LiveCanvasLogic::finishDraftCurveAnimation()
{
    setTimer(LiveCanvasTimer::bendAnimation, false);
    const auto* draft = std::get_if<Draft>(&m_drag);
    AnnotationElement* drafted = draft ? mutableElement(draft->id) : nullptr;
    if (drafted && bendsWithCurve(drafted->kind) && m_draftCurveDisplayed != m_draftCurveTarget) {
        m_draftCurveDisplayed = m_draftCurveTarget;
        drafted->style.curvature = m_draftCurveDisplayed;
        m_history.markChanged();
    }
}

void LiveCanvasLogic::finishDraft()
{
    finishDraftCurveAnimation();
    const auto* draft = std::get_if<Draft>(&m_drag);
    if (AnnotationElement* drafted = draft ? mutableElement(draft->id) : nullptr) {
        bool keep = true;
        if (const auto* segment = drafted->geometry.asSegment()) {
            keep = QLineF(segment->from, segment->to).length() >= smallestSegment;
        } else if (const auto* rect = drafted->geometry.asRect()) {
            const QRectF box = rect->rect.normalized();
            keep = box.width() >= smallestSide || box.height() >= smallestSide;
        } else if (const auto* path = drafted->geometry.asPath()) {
            keep = path->points.size() >= 2;
            if (keep) {
                drafted->geometry = Geometry::path(PathSimplify::simplify(path->points, strokeTolerance));
                m_history.markChanged();
            }
        }
        if (!keep) {
            if (const std::optional<AnnotationSnapshot> before = m_history.abandonGesture())
                m_document.apply(*before);
        } else {
            m_lifetime.stamp(drafted->id);
        }
    }
}

}  // namespace NebrikShared
