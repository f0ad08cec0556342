// Pointer gestures: what a press starts, each drag step, and the release that
// ends the gesture with at most one undo step.
#include "NebrikShared/Capture/Annotation/Editor/AnnotationPointerGestures.h"

#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/PathSimplify.h"
#include "NebrikAnnotation/ToolDraft.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

namespace NebrikShared {

using NebrikAnnotation::AnnotationDocument;
using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationKind;
using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationTool;
using NebrikAnnotation::Geometry;

namespace {

bool isCornerHandle(const NebrikAnnotation::Handle& handle)
{
    using NebrikAnnotation::RectHandle;
    return handle.type == NebrikAnnotation::Handle::Type::rect &&
           (handle.rectHandle == RectHandle::topLeft || handle.rectHandle == RectHandle::topRight ||
            handle.rectHandle == RectHandle::bottomRight || handle.rectHandle == RectHandle::bottomLeft);
}

// A drawn shape too small to be meant. A path whose points all coincide (a
// click without movement) counts as a single point.
bool isDegenerate(const Geometry& geometry)
{
    if (const auto* segment = geometry.asSegment())
        return std::hypot(segment->to.x() - segment->from.x(), segment->to.y() - segment->from.y()) < 3;
    if (const auto* r = geometry.asRect())
        return std::abs(r->rect.width()) < 3 || std::abs(r->rect.height()) < 3;
    if (const auto* path = geometry.asPath()) {
        const QList<QPointF>& points = path->points;
        return points.size() < 2 ||
               std::all_of(points.begin(), points.end(), [&](const QPointF& p) { return p == points.first(); });
    }
    return false;
}

}  // namespace

AnnotationPointerGestures::AnnotationPointerGestures(AnnotationDocumentAccess& editor, AnnotationGestureState& gesture,
                                                     AnnotationSelection& selection, AnnotationEditHistory& history,
                                                     AnnotationStyleState& style, AnnotationInlineEdits& inlineEdits,
                                                     Platform::Scheduler& scheduler)
    : m_editor(editor)
    , m_gesture(gesture)
    , m_selection(selection)
    , m_history(history)
    , m_style(style)
    , m_inlineEdits(inlineEdits)
    , m_scheduler(scheduler)
{}

AnnotationPointerGestures::~AnnotationPointerGestures()
{
    m_gesture.curveTick.cancel();
}

qsizetype AnnotationPointerGestures::indexOf(const QUuid& id) const
{
    const QList<AnnotationElement>& elements = document().elements;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements.at(i).id == id)
            return i;
    }
    return -1;
}

std::optional<AnnotationElement> AnnotationPointerGestures::element(const QUuid& id) const
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return document().elements.at(index);
}

// --- Press ----------------------------------------------------------------

void AnnotationPointerGestures::pointerDown(QPointF point, bool constrained, bool fromCenter, bool additive)
{
    m_gesture.constrained = constrained;
    m_gesture.fromCenter = fromCenter;
    m_gesture.baseline = document().snapshot();
    m_gesture.moveAxisHorizontal.reset();

    std::optional<QUuid> hit;
    if (m_editor.tool() != AnnotationTool::crop)
        hit = NebrikAnnotation::HitTesting::topmost(document().elements, point, hitTolerance);

    if (hit) {
        const std::optional<AnnotationElement> picked = element(*hit);
        if (!picked) {
            m_editor.notify();
            return;
        }
        if (additive) {
            if (picked->kind.is(AnnotationKindCase::magnifier)) {
                m_selection.setCoSelected({});
                m_selection.setPrimary(*hit);
                m_gesture.lensPanID = *hit;
                m_gesture.lensPanLast = point;
                m_editor.showStyle(*picked);
                m_editor.notify();
                return;
            }
            if (m_selection.all().contains(*hit)) {
                if (m_selection.primary() == *hit) {
                    QList<QUuid> co = m_selection.coSelected();
                    const std::optional<QUuid> next =
                        co.isEmpty() ? std::nullopt : std::optional<QUuid>(co.takeFirst());
                    m_selection.setCoSelected(co);
                    m_selection.setPrimary(next);
                } else {
                    QList<QUuid> co = m_selection.coSelected();
                    co.removeAll(*hit);
                    m_selection.setCoSelected(co);
                }
                m_editor.notify();
                return;
            }
            if (m_selection.primary() && *m_selection.primary() != *hit) {
                QList<QUuid> co = m_selection.coSelected();
                co.append(*m_selection.primary());
                m_selection.setCoSelected(co);
            }
        } else if (m_selection.all().contains(*hit)) {
            QList<QUuid> co = m_selection.coSelected();
            if (m_selection.primary() && *m_selection.primary() != *hit && !co.contains(*m_selection.primary()))
                co.append(*m_selection.primary());
            co.removeAll(*hit);
            m_selection.setCoSelected(co);
        } else {
            m_selection.setCoSelected({});
            if (const std::optional<AnnotationTool> t = AnnotationStyleCommands::tool(picked->kind);
                t && *t != m_editor.tool())
                m_editor.setTool(*t, false);
        }
        m_selection.setPrimary(*hit);
        prepareMove(point);
        m_editor.showStyle(*picked);
        m_editor.notify();
        return;
    }

    if (additive) {
        m_gesture.marqueeStart = point;
        m_gesture.marqueeBaseline =
            AnnotationGestureState::MarqueeBaseline{m_selection.primary(), m_selection.coSelected()};
        m_editor.notify();
        return;
    }

    m_selection.setPrimary(std::nullopt);
    m_selection.setCoSelected({});
    switch (m_editor.tool()) {
    case AnnotationTool::select:
    case AnnotationTool::text:
    case AnnotationTool::watermark: break;
    case AnnotationTool::crop: m_gesture.cropStart = point; break;
    case AnnotationTool::stepBadge:
        if (std::optional<AnnotationElement> badge =
                NebrikAnnotation::ToolDraft::element(m_editor.tool(), point, point, m_editor.currentStyle(),
                                                     m_editor.nextStepLabel(), false, false, QUuid::createUuid())) {
            const QUuid id = badge->id;
            AnnotationDocument changed = document();
            changed.elements.append(std::move(*badge));
            m_editor.setDocument(std::move(changed));
            m_gesture.draftID = id;
            m_gesture.draftStart = point;
            m_selection.setPrimary(id);
            m_gesture.resetBend(point);
        }
        break;
    default:
        if (std::optional<AnnotationElement> draft =
                NebrikAnnotation::ToolDraft::element(m_editor.tool(), point, point, m_editor.currentStyle(),
                                                     QStringLiteral("1"), false, false, QUuid::createUuid())) {
            const QUuid id = draft->id;
            m_editor.insert(std::move(*draft));
            m_gesture.draftID = id;
            m_gesture.draftStart = point;
            m_gesture.resetBend(point);
        }
        break;
    }
    m_editor.notify();
}

void AnnotationPointerGestures::prepareMove(QPointF point)
{
    m_gesture.moveStart = point;
    m_gesture.moveOriginalGeometries.clear();
    m_gesture.moveOriginalMidPoints.clear();
    for (const QUuid& id : m_selection.all()) {
        const qsizetype index = indexOf(id);
        if (index < 0)
            continue;
        const AnnotationElement& e = document().elements.at(index);
        if (!e.kind.is(AnnotationKindCase::watermark))
            m_gesture.moveOriginalGeometries.insert(id, e.geometry);
        if (e.style.midPoints && !e.style.midPoints->isEmpty() && !e.geometry.asPoint())
            m_gesture.moveOriginalMidPoints.insert(id, *e.style.midPoints);
    }
    if (m_selection.primary() && m_selection.coSelected().isEmpty()) {
        const qsizetype index = indexOf(*m_selection.primary());
        if (index >= 0 && document().elements.at(index).kind.is(AnnotationKindCase::watermark))
            m_gesture.watermarkMove =
                AnnotationGestureState::WatermarkMove{*m_selection.primary(), point,
                                                      document().elements.at(index).style.watermarkOffset};
    }
}

bool AnnotationPointerGestures::beginSelectionMove(QPointF point)
{
    if (m_selection.all().isEmpty())
        return false;
    m_gesture.baseline = document().snapshot();
    m_gesture.moveAxisHorizontal.reset();
    prepareMove(point);
    return true;
}

void AnnotationPointerGestures::beginResize(const Handle& handle)
{
    if (!m_selection.primary())
        return;
    const std::optional<AnnotationElement> selected = element(*m_selection.primary());
    if (!selected)
        return;
    m_gesture.baseline = document().snapshot();
    m_gesture.activeHandle = handle;
    m_gesture.resizeOriginalElement = selected;
}

void AnnotationPointerGestures::beginRotation()
{
    if (m_selection.primary())
        m_gesture.baseline = document().snapshot();
}

void AnnotationPointerGestures::beginLensPan(QPointF point)
{
    if (!m_selection.primary())
        return;
    const std::optional<AnnotationElement> selected = element(*m_selection.primary());
    if (!selected || !selected->kind.is(AnnotationKindCase::magnifier))
        return;
    m_gesture.baseline = document().snapshot();
    m_gesture.lensPanID = m_selection.primary();
    m_gesture.lensPanLast = point;
}

void AnnotationPointerGestures::beginTextDraft(QPointF point)
{
    m_gesture.baseline = document().snapshot();
    AnnotationElement text{QUuid::createUuid(), AnnotationKind::text(QString()), Geometry::point(point),
                           m_editor.currentStyle()};
    const QUuid id = text.id;
    AnnotationDocument changed = document();
    changed.elements.append(std::move(text));
    m_editor.setDocument(std::move(changed));
    m_gesture.draftID = id;
    m_gesture.draftStart = point;
    m_selection.setPrimary(id);
    m_gesture.resetBend(point);
    m_editor.notify();
}

// --- Drag -----------------------------------------------------------------

void AnnotationPointerGestures::pointerDragged(QPointF point, bool constrained, bool fromCenter)
{
    m_gesture.constrained = constrained;
    m_gesture.fromCenter = fromCenter;
    if (m_gesture.lensPanID && m_gesture.lensPanLast) {
        panLens(*m_gesture.lensPanID, *m_gesture.lensPanLast, point);
        m_gesture.lensPanLast = point;
    } else if (m_gesture.watermarkMove) {
        const QSizeF moved = lockedMoveOffset(QSizeF(point.x() - m_gesture.watermarkMove->grab.x(),
                                                     point.y() - m_gesture.watermarkMove->grab.y()),
                                              m_gesture.constrained);
        const QSizeF offset = clampWatermarkOffset(m_gesture.watermarkMove->offset + moved);
        m_editor.mutate(m_gesture.watermarkMove->id, [&](AnnotationElement& e) { e.style.watermarkOffset = offset; });
    } else if (m_gesture.marqueeStart) {
        const QRectF rect = NebrikAnnotation::ToolDraft::rect(*m_gesture.marqueeStart, point);
        m_gesture.marqueeRect = rect;
        applyMarqueeSelection(rect);
    } else if (m_gesture.cropStart) {
        AnnotationDocument changed = document();
        changed.cropRect = NebrikAnnotation::ToolDraft::rect(*m_gesture.cropStart, point);
        m_editor.setDocument(std::move(changed));
    } else if (m_gesture.draftID && m_gesture.draftStart) {
        updateDraft(*m_gesture.draftID, *m_gesture.draftStart, point);
    } else if (m_gesture.moveStart && !m_gesture.moveOriginalGeometries.isEmpty()) {
        dragMove(point);
    }
    m_editor.notify();
}

void AnnotationPointerGestures::dragMove(QPointF point)
{
    const QSizeF d =
        lockedMoveOffset(QSizeF(point.x() - m_gesture.moveStart->x(), point.y() - m_gesture.moveStart->y()),
                         m_gesture.constrained);
    // Each step starts from the geometry at the start of the move, so a long
    // drag gathers no error. One pass over the elements and one write of the
    // document per step; only the first element with an id moves.
    // Local handles of the starting values: the loop writes elements, which the
    // compiler cannot tell apart from the gesture state held by reference.
    const QHash<QUuid, Geometry> originals = m_gesture.moveOriginalGeometries;
    const QHash<QUuid, QList<QPointF>> originalMidPoints = m_gesture.moveOriginalMidPoints;
    qsizetype remaining = originals.size();
    QSet<QUuid> done;
    for (AnnotationElement& e : document().elements) {
        if (remaining == 0)
            break;
        const auto original = originals.constFind(e.id);
        if (original == originals.cend() || done.contains(e.id))
            continue;
        done.insert(e.id);
        --remaining;
        e.geometry = NebrikAnnotation::ToolDraft::translate(*original, d);
        if (const auto midPoints = originalMidPoints.constFind(e.id); midPoints != originalMidPoints.cend()) {
            QList<QPointF> moved;
            moved.reserve(midPoints->size());
            for (const QPointF& p : *midPoints)
                moved.append(p + QPointF(d.width(), d.height()));
            e.style.midPoints = std::move(moved);
        }
    }
    m_editor.announceDocument();
}

QSizeF AnnotationPointerGestures::lockedMoveOffset(QSizeF offset, bool constrained)
{
    if (!constrained) {
        m_gesture.moveAxisHorizontal.reset();
        return offset;
    }
    const double dx = offset.width(), dy = offset.height();
    if (!m_gesture.moveAxisHorizontal) {
        if (!(std::abs(dx) > 0.5 || std::abs(dy) > 0.5))
            return offset;
        m_gesture.moveAxisHorizontal = std::abs(dy) <= std::abs(dx);
    }
    return *m_gesture.moveAxisHorizontal ? QSizeF(dx, 0) : QSizeF(0, dy);
}

std::optional<NebrikAnnotation::Handle> AnnotationPointerGestures::updateResize(QPointF point, bool constrained,
                                                                                bool fromCenter)
{
    if (!m_gesture.activeHandle || !m_selection.primary() || !m_gesture.resizeOriginalElement)
        return std::nullopt;
    const AnnotationElement& original = *m_gesture.resizeOriginalElement;
    if (original.kind.is(AnnotationKindCase::magnifier)) {
        fromCenter = true;
        if (isCornerHandle(*m_gesture.activeHandle))
            constrained = true;
    }
    const AnnotationElement resized = NebrikAnnotation::HandleLayout::resizeRotated(original, *m_gesture.activeHandle,
                                                                                    point, constrained, fromCenter);
    const qsizetype index = indexOf(*m_selection.primary());
    if (index >= 0) {
        AnnotationDocument changed = document();
        changed.elements[index] = resized;
        m_editor.setDocument(std::move(changed));
    }
    if (resized.kind.is(AnnotationKindCase::text) || resized.kind.is(AnnotationKindCase::stepBadge)) {
        m_style.setTextFontSize(resized.style.fontSize);
    } else if (resized.kind.is(AnnotationKindCase::watermark)) {
        m_style.setTextFontSize(resized.style.fontSize);
        m_style.setWatermarkAngle(resized.style.watermarkAngle);
        m_style.setWatermarkSpacing(resized.style.watermarkSpacing);
    }
    m_editor.notify();
    if (m_gesture.activeHandle->type == Handle::Type::rect) {
        if (const auto* r = original.geometry.asRect()) {
            const QPointF local = NebrikAnnotation::ElementRotation::toLocal(point, original);
            return Handle::box(NebrikAnnotation::HandleLayout::effectiveHandle(m_gesture.activeHandle->rectHandle,
                                                                               r->rect.normalized(), local));
        }
    }
    return m_gesture.activeHandle;
}

void AnnotationPointerGestures::updateRotation(double degrees)
{
    if (!m_selection.primary())
        return;
    const std::optional<double> rotation = degrees == 0 ? std::nullopt : std::optional<double>(degrees);
    m_editor.mutate(*m_selection.primary(), [&](AnnotationElement& e) { e.style.rotation = rotation; });
    m_editor.notify();
}

void AnnotationPointerGestures::setLensZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return;
    const double z = zoom < 1 ? 1 : std::round(std::min(zoom, 8.0) * 10) / 10;
    if (z == m_style.magnifierZoom())
        return;
    m_style.setMagnifierZoom(z);
    m_editor.mutateSelection([z](AnnotationElement& e) {
        if (e.kind.is(AnnotationKindCase::magnifier))
            e.style.magnifierZoom = z;
    });
    m_editor.notify();
    m_editor.persistDefaults();
}

// --- Release --------------------------------------------------------------

void AnnotationPointerGestures::pointerUp()
{
    const std::optional<QUuid> draft = m_gesture.draftID;
    if (m_gesture.marqueeStart) {
        m_gesture.marqueeStart.reset();
        m_gesture.marqueeBaseline.reset();
        m_gesture.marqueeRect.reset();
    }
    if (m_gesture.lensPanID) {
        m_gesture.lensPanID.reset();
        m_gesture.lensPanLast.reset();
    }
    if (m_gesture.activeHandle) {
        m_gesture.activeHandle.reset();
        m_gesture.resizeOriginalElement.reset();
    } else if (m_gesture.cropStart) {
        const std::optional<QRectF>& crop = document().cropRect;
        if (crop && (std::abs(crop->width()) < 4 || std::abs(crop->height()) < 4)) {
            AnnotationDocument changed = document();
            changed.cropRect = m_gesture.baseline ? m_gesture.baseline->cropRect : std::nullopt;
            m_editor.setDocument(std::move(changed));
        }
        m_gesture.cropStart.reset();
    } else if (draft && indexOf(*draft) >= 0) {
        releaseDraft(*draft);
    }
    finishDraftCurveAnimation();
    m_history.close(m_gesture.baseline);
    if (draft && indexOf(*draft) >= 0)
        m_selection.setPrimary(*draft);
    m_gesture.draftID.reset();
    m_gesture.draftStart.reset();
    m_gesture.moveStart.reset();
    m_gesture.moveOriginalGeometries.clear();
    m_gesture.moveOriginalMidPoints.clear();
    m_gesture.watermarkMove.reset();
    m_gesture.moveAxisHorizontal.reset();
    m_editor.notify();
}

// Drops a degenerate draft; thins a freehand stroke (a highlighter keeps its points).
void AnnotationPointerGestures::releaseDraft(const QUuid& id)
{
    const AnnotationElement& drafted = document().elements.at(indexOf(id));
    if (isDegenerate(drafted.geometry)) {
        AnnotationDocument changed = document();
        changed.elements.removeIf([&](const AnnotationElement& e) { return e.id == id; });
        m_editor.setDocument(std::move(changed));
        return;
    }
    if (!drafted.kind.is(AnnotationKindCase::freehand))
        return;
    const auto* path = drafted.geometry.asPath();
    if (!path)
        return;
    QList<QPointF> simplified =
        NebrikAnnotation::PathSimplify::simplify(path->points, NebrikAnnotation::PathSimplify::freehandTolerance);
    if (simplified.size() != path->points.size())
        m_editor.mutate(id, [&](AnnotationElement& e) { e.geometry = Geometry::path(std::move(simplified)); });
}

std::optional<AnnotationPointerGestures::TextDraftEdit> AnnotationPointerGestures::promoteTextDraftToEdit()
{
    if (!m_gesture.draftID)
        return std::nullopt;
    const std::optional<AnnotationElement> drafted = element(*m_gesture.draftID);
    if (!drafted || !drafted->kind.is(AnnotationKindCase::text) || !drafted->geometry.asPoint())
        return std::nullopt;
    const QUuid id = *m_gesture.draftID;
    m_gesture.draftID.reset();
    m_gesture.draftStart.reset();
    m_inlineEdits.beginDraftedText(id);
    m_selection.setPrimary(id);
    m_editor.notify();
    return TextDraftEdit{QString(), drafted->geometry.asPoint()->point, drafted->style.fontSize};
}

}  // namespace NebrikShared
