#include "LiveDrafting.h"

#include "NebrikAnnotation/LeaderSupport.h"
#include "NebrikAnnotation/PathSimplify.h"
#include "NebrikAnnotation/ToolDraft.h"

#include <QLineF>

namespace NebrikShared {

using namespace NebrikAnnotation;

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

void LiveDrafting::begin(QPointF point)
{
    m_bend.reset(point);
    m_target = m_displayed = 0;
    m_setBendTicking(false);
}

bool LiveDrafting::reshape(AnnotationElement& drafted, std::optional<AnnotationTool> engine, QPointF start, QPointF c,
                           bool constrained, bool fromCenter)
{
    if (const auto* path = drafted.geometry.asPath()) {
        QList<QPointF> points = path->points;
        if (!constrained || points.isEmpty())
            points.append(c);
        else
            points = {points.first(), ToolDraft::snappedToAngle(points.first(), c, angleStep, angleTolerance)};
        drafted.geometry = Geometry::path(points);
        return true;
    }
    if (drafted.kind.is(AnnotationKindCase::stepBadge)) {
        const QPointF centre = LeaderSupport::center(drafted);
        const double distance = QLineF(centre, c).length();
        if (constrained)
            c = ToolDraft::snappedToAngle(centre, c, angleStep, angleTolerance);
        drafted.style.leaderTip = distance < leaderMinimum ? std::nullopt : std::optional<QPointF>(c);
        return true;
    }
    if (!engine)
        return false;
    const std::optional<AnnotationElement> rebuilt =
        ToolDraft::element(*engine, start, c, drafted.style, QStringLiteral("1"), constrained, fromCenter, drafted.id);
    if (!rebuilt)
        return false;
    drafted = *rebuilt;
    if (const auto* segment = drafted.geometry.asSegment()) {
        if (constrained) {
            m_bend.pinStraight(c);
            m_target = 0;
        } else {
            m_target = m_bend.update(segment->from, segment->to, c);
        }
        drafted.style.curvature = m_displayed;
        if (m_target != m_displayed)
            m_setBendTicking(true);
    }
    return true;
}

bool LiveDrafting::stepBend(AnnotationElement* drafted)
{
    if (!drafted || !bendsWithCurve(drafted->kind)) {
        m_setBendTicking(false);
        return false;
    }
    const double gap = m_target - m_displayed;
    if (std::abs(gap) < settleGap) {
        m_displayed = m_target;
        m_setBendTicking(false);
    } else {
        m_displayed += approachFactor * gap;
    }
    drafted->style.curvature = m_displayed;
    return true;
}

LiveDrafting::Outcome LiveDrafting::finish(AnnotationElement* drafted)
{
    m_setBendTicking(false);
    Outcome outcome;
    if (!drafted)
        return outcome;
    if (bendsWithCurve(drafted->kind) && m_displayed != m_target) {
        m_displayed = m_target;
        drafted->style.curvature = m_displayed;
        outcome.changed = true;
    }
    outcome.keep = true;
    if (const auto* segment = drafted->geometry.asSegment()) {
        outcome.keep = QLineF(segment->from, segment->to).length() >= smallestSegment;
    } else if (const auto* rect = drafted->geometry.asRect()) {
        const QRectF box = rect->rect.normalized();
        outcome.keep = box.width() >= smallestSide || box.height() >= smallestSide;
    } else if (const auto* path = drafted->geometry.asPath()) {
        outcome.keep = path->points.size() >= 2;
        if (outcome.keep) {
            drafted->geometry = Geometry::path(PathSimplify::simplify(path->points, strokeTolerance));
            outcome.changed = true;
        }
    }
    return outcome;
}

}  // namespace NebrikShared
