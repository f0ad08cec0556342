#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"

#include "NebrikShared/Capture/Annotation/InlineTextField.h"
#include "NebrikShared/Capture/Annotation/RegionSelectionChrome.h"

#include "Platform/Input/CommandKey.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/ElementDrawing.h"
#include "NebrikAnnotation/ElementRotation.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/LeaderSupport.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace NebrikShared {

using namespace NebrikAnnotation;
namespace CK = Platform::CommandKey;
using Kind = AnnotationCanvasCursor::Kind;

namespace {

constexpr double hitTolerance = AnnotationCanvasPointer::hitTolerance;
constexpr double selectedRectMargin = 12;
constexpr double rotateZoneInner = 8;
constexpr double rotateZoneOuter = 18;
// Chrome reaching beyond an element's box: hovered handles (11), and a
// magnifier's ring swelling by up to 16 with its zoom label 8 above it.
constexpr double handleChromePad = 24;
constexpr double lensChromePad = 16 + 8 + 24 + 12;

QPointF cornerSign(RectHandle corner)
{
    switch (corner) {
    case RectHandle::topLeft: return {-1, -1};
    case RectHandle::topRight: return {1, -1};
    case RectHandle::bottomRight: return {1, 1};
    case RectHandle::bottomLeft: return {-1, 1};
    default: return {-1, 1};
    }
}

QPointF cornerOf(const QRectF& box, RectHandle corner)
{
    switch (corner) {
    case RectHandle::topLeft: return box.topLeft();
    case RectHandle::topRight: return {box.right(), box.top()};
    case RectHandle::bottomRight: return box.bottomRight();
    default: return {box.left(), box.bottom()};
    }
}

// The corner's outward direction in image (and view) space, y down.
QPointF outwardImageDirection(RectHandle corner, const AnnotationElement& element)
{
    const QPointF sign = cornerSign(corner);
    const double a = ElementRotation::degrees(element) * std::numbers::pi / 180;
    if (a == 0 || !std::isfinite(a))
        return sign;
    return {sign.x() * std::cos(a) - sign.y() * std::sin(a), sign.x() * std::sin(a) + sign.y() * std::cos(a)};
}

bool rotateZoneEligible(const AnnotationKind& kind)
{
    switch (kind.kindCase()) {
    case AnnotationKindCase::watermark:
    case AnnotationKindCase::arrow:
    case AnnotationKindCase::line:
    case AnnotationKindCase::highlighter: return false;
    default: return true;
    }
}

double halfSize(Handle::Type type)
{
    switch (type) {
    case Handle::Type::lensPan: return 11;
    case Handle::Type::lensZoom: return 9;
    default: return 7;
    }
}

bool isFinitePoint(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

}  // namespace

// --- Elements ---

std::optional<AnnotationElement> AnnotationCanvasLogic::element(const QUuid& id) const
{
    for (const AnnotationElement& candidate : m_editor.document().elements)
        if (candidate.id == id)
            return candidate;
    return std::nullopt;
}

void AnnotationCanvasLogic::dropStalePathEdit()
{
    if (m_pathEditID && !element(*m_pathEditID))
        m_pathEditID.reset();
}

std::optional<AnnotationElement> AnnotationCanvasLogic::selectedElement() const
{
    const std::optional<QUuid> id = m_editor.selectedID();
    return id ? element(*id) : std::nullopt;
}

QRectF AnnotationCanvasLogic::frameBox(const AnnotationElement& element)
{
    if (element.kind.is(AnnotationKindCase::text))
        return HandleLayout::textFrameBox(LeaderSupport::bodyRect(element), element.style.fontSize);
    if (element.kind.is(AnnotationKindCase::stepBadge))
        return LeaderSupport::bodyRect(element);
    return ElementBounds::visualBox(element);
}

bool AnnotationCanvasLogic::supportsPointInsertion(const AnnotationElement& element)
{
    if (element.geometry.asSegment() || element.kind.is(AnnotationKindCase::freehand))
        return true;
    return (element.kind.is(AnnotationKindCase::text) || element.kind.is(AnnotationKindCase::stepBadge)) &&
           element.style.leaderTip.has_value();
}

// --- Hit zones ---

QList<PlacedHandle> AnnotationCanvasLogic::worldHandles(const AnnotationElement& element) const
{
    const double degrees = ElementRotation::degrees(element);
    QList<PlacedHandle> handles = (m_pathEditID == element.id && element.geometry.asPath())
                                      ? HandleLayout::pathPointHandles(element)
                                      : HandleLayout::handles(element);
    if (degrees == 0 || !std::isfinite(degrees))
        return handles;
    const QPointF center = ElementRotation::center(element);
    const bool pointGeometry = element.geometry.asPoint() != nullptr;
    for (PlacedHandle& placed : handles) {
        const Handle::Type type = placed.handle.type;
        if (type == Handle::Type::lensPan || type == Handle::Type::lensZoom)
            continue;
        if (pointGeometry && type != Handle::Type::rect && type != Handle::Type::leaderSpawn)
            continue;
        placed.point = ElementRotation::rotate(placed.point, center, degrees);
    }
    return handles;
}

std::optional<Handle> AnnotationCanvasLogic::handleHit(QPointF view) const
{
    const std::optional<AnnotationElement> selected = selectedElement();
    if (!selected)
        return std::nullopt;
    const bool isMagnifier = selected->kind.is(AnnotationKindCase::magnifier);
    const bool lensDrag = isIn<LensPan>() || isIn<LensDialDrag>();
    for (const PlacedHandle& placed : worldHandles(*selected)) {
        const Handle::Type type = placed.handle.type;
        if (type == Handle::Type::lensPan || type == Handle::Type::lensZoom) {
            if (!isMagnifier || !(m_selectedRectHovered || lensDrag))
                continue;
        } else if (type == Handle::Type::cornerRadius) {
            const bool hot = m_hoveredHandle && m_hoveredHandle->type == Handle::Type::cornerRadius;
            if (lensDrag || !(m_selectedRectHovered || hot))
                continue;
        }
        const QPointF at = m_mapping.viewPoint(placed.point);
        const double half = halfSize(type);
        if (std::abs(view.x() - at.x()) <= half && std::abs(view.y() - at.y()) <= half)
            return placed.handle;
    }
    return std::nullopt;
}

double AnnotationCanvasLogic::outwardViewDegrees(RectHandle corner, const AnnotationElement& element)
{
    const QPointF d = outwardImageDirection(corner, element);
    // The view is y down; the angle is given y up.
    return std::atan2(-d.y(), d.x()) * 180 / std::numbers::pi;
}

std::optional<RectHandle> AnnotationCanvasLogic::rotateZoneHit(QPointF view) const
{
    if (m_inline.isOpen() || m_editor.allSelectedIDs().size() != 1)
        return std::nullopt;
    const std::optional<AnnotationElement> selected = selectedElement();
    if (!selected || !rotateZoneEligible(selected->kind))
        return std::nullopt;
    QRectF box;
    if (selected->kind.is(AnnotationKindCase::text))
        box = HandleLayout::textFrameBox(LeaderSupport::bodyRect(*selected), selected->style.fontSize);
    else if (selected->kind.is(AnnotationKindCase::stepBadge))
        box = LeaderSupport::bodyRect(*selected);
    else
        box = ElementBounds::visualBox(*selected);
    box = box.normalized();
    if (!(box.width() > 1 && box.height() > 1))
        return std::nullopt;
    for (RectHandle corner :
         {RectHandle::topLeft, RectHandle::topRight, RectHandle::bottomRight, RectHandle::bottomLeft}) {
        const QPointF w = m_mapping.viewPoint(ElementRotation::toWorld(cornerOf(box, corner), *selected));
        const QPointF d = view - w;
        const double length = std::hypot(d.x(), d.y());
        const QPointF out = outwardImageDirection(corner, *selected);
        if (length > rotateZoneInner && length <= rotateZoneOuter && d.x() * out.x() + d.y() * out.y() > 0)
            return corner;
    }
    return std::nullopt;
}

bool AnnotationCanvasLogic::updateSelectedRectHover(QPointF image)
{
    bool value = false;
    if (const std::optional<AnnotationElement> selected = selectedElement()) {
        if (const Geometry::Rect* rect = selected->geometry.asRect()) {
            const QRectF grown = rect->rect.normalized().adjusted(-selectedRectMargin, -selectedRectMargin,
                                                                  selectedRectMargin, selectedRectMargin);
            value = HitTesting::contains(grown, ElementRotation::toLocal(image, *selected));
        }
    }
    if (value == m_selectedRectHovered)
        return false;
    m_selectedRectHovered = value;
    return true;
}

bool AnnotationCanvasLogic::insertionSpot(const AnnotationElement& element, QPointF image) const
{
    if (element.kind.is(AnnotationKindCase::text) || element.kind.is(AnnotationKindCase::stepBadge))
        return HitTesting::isOverLeader(element, image, hitTolerance);
    return HitTesting::topmost(m_editor.document().elements, image, hitTolerance) == element.id;
}

// --- Hover and cursor ---

AnnotationCanvasLogic::HoverResult AnnotationCanvasLogic::pointerMoved(QPointF view, Qt::KeyboardModifiers modifiers,
                                                                       bool hostClaims)
{
    HoverResult result;
    if (m_inline.isOpen() || m_editor.ocrMode() || !isFinitePoint(view))
        return result;
    if (m_editor.spacePanActive()) {
        result.cursor = AnnotationCanvasCursor::of(Kind::openHand);
        return result;
    }
    if (hostClaims)
        return result;
    const AnnotationDocument& document = m_editor.document();
    if (m_cropRegionMode && document.cropRect) {
        // The host's crop chrome owns the cursor over its handles.
        if (RegionSelectionChrome::handleHit(m_mapping.viewRect(*document.cropRect), view, 10, 20, std::nullopt))
            return result;
    }
    const QPointF image = m_mapping.imagePoint(view);
    result.needsRedraw |= updateSelectedRectHover(image);
    const std::optional<Handle> handle = m_editor.selectedID() ? handleHit(view) : std::nullopt;
    if (handle != m_hoveredHandle) {
        m_hoveredHandle = handle;
        result.needsRedraw = true;
    }
    const std::optional<QUuid> hit = HitTesting::topmost(document.elements, image, hitTolerance);
    if (hit != m_hoveredID) {
        m_hoveredID = hit;
        result.needsRedraw = true;
    }
    if (!handle) {
        if (const std::optional<RectHandle> corner = rotateZoneHit(view)) {
            const AnnotationElement selected = *selectedElement();
            result.cursor = rotationCursor(*corner, selected);
            return result;
        }
    }
    result.cursor = chooseCursor(hit.has_value(), handle, modifiers, image);
    return result;
}

std::optional<AnnotationCanvasCursor>
AnnotationCanvasLogic::modifiersChanged(QPointF view, Qt::KeyboardModifiers modifiers, bool hostClaims) const
{
    if (m_inline.isOpen() || m_editor.ocrMode() || !isFinitePoint(view))
        return std::nullopt;
    if (!QRectF(QPointF(0, 0), m_mapping.viewSize()).contains(view) || hostClaims)
        return std::nullopt;
    const AnnotationDocument& document = m_editor.document();
    if (m_cropRegionMode && document.cropRect) {
        if (RegionSelectionChrome::handleHit(m_mapping.viewRect(*document.cropRect), view, 10, 20, std::nullopt))
            return std::nullopt;
    }
    // The rotation cursor already shown stays.
    if (!m_hoveredHandle && m_editor.selectedID() && rotateZoneHit(view))
        return std::nullopt;
    return chooseCursor(m_hoveredID.has_value(), m_hoveredHandle, modifiers, m_mapping.imagePoint(view));
}

AnnotationCanvasLogic::HoverResult AnnotationCanvasLogic::pointerExited()
{
    HoverResult result;
    if (m_hoveredID || m_hoveredHandle) {
        m_hoveredID.reset();
        m_hoveredHandle.reset();
        result.needsRedraw = true;
    }
    if (m_selectedRectHovered && !isIn<LensPan>() && !isIn<LensDialDrag>()) {
        m_selectedRectHovered = false;
        result.needsRedraw = true;
    }
    result.cursor = AnnotationCanvasCursor::of(Kind::arrow);
    return result;
}

AnnotationCanvasCursor AnnotationCanvasLogic::watermarkDialCursor() const
{
    const std::optional<AnnotationElement> selected = selectedElement();
    if (selected && selected->kind.is(AnnotationKindCase::watermark)) {
        for (const PlacedHandle& placed : HandleLayout::handles(*selected)) {
            if (placed.handle.type != Handle::Type::watermarkDial)
                continue;
            const QSizeF size = m_editor.document().pixelSize();
            const QSizeF offset = selected->style.watermarkOffset;
            const QPointF center =
                m_mapping.viewPoint({size.width() / 2 + offset.width(), size.height() / 2 + offset.height()});
            const QPointF dial = m_mapping.viewPoint(placed.point);
            const double degrees = std::atan2(-(dial.y() - center.y()), dial.x() - center.x()) * 180 / std::numbers::pi;
            return {Kind::rotation, AnnotationCanvasCursorKeys::rotationKey(degrees), {}, {}};
        }
    }
    return AnnotationCanvasCursor::of(Kind::arrow);
}

AnnotationCanvasCursor AnnotationCanvasLogic::rotationCursor(RectHandle corner, const AnnotationElement& element) const
{
    return {Kind::rotation, AnnotationCanvasCursorKeys::rotationKey(outwardViewDegrees(corner, element)), {}, {}};
}

AnnotationCanvasCursor AnnotationCanvasLogic::chooseCursor(bool overElement, const std::optional<Handle>& handle,
                                                           Qt::KeyboardModifiers modifiers,
                                                           std::optional<QPointF> pointerImage) const
{
    const bool option = CK::isOptionHeld(modifiers);
    const bool command = CK::isCommandHeld(modifiers);
    const std::optional<AnnotationElement> selected = selectedElement();
    if (handle) {
        switch (handle->type) {
        case Handle::Type::curveMid:
        case Handle::Type::midPoint:
            if (option)
                return AnnotationCanvasCursor::of(Kind::pointDelete);
            break;
        case Handle::Type::cornerRadius:
            return {Kind::cornerRadius,
                    AnnotationCanvasCursorKeys::cornerRadiusKey(selected ? ElementRotation::degrees(*selected) : 0),
                    {},
                    {}};
        case Handle::Type::leaderSpawn: return AnnotationCanvasCursor::of(Kind::leaderSpawn);
        case Handle::Type::watermarkDial: return watermarkDialCursor();
        case Handle::Type::lensPan: return AnnotationCanvasCursor::of(Kind::openHand);
        case Handle::Type::lensZoom: return AnnotationCanvasCursor::of(Kind::resizeHorizontal);
        default: break;
        }
        if (handle->type == Handle::Type::rect) {
            double rotation = 0;
            if (selected)
                rotation = selected->kind.is(AnnotationKindCase::watermark) ? selected->style.watermarkAngle
                                                                            : ElementRotation::degrees(*selected);
            if (const std::optional<int> key = AnnotationCanvasCursorKeys::resizeKey(handle->rectHandle, rotation))
                return {Kind::resize, *key, {}, {}};
        }
        return AnnotationCanvasCursor::of(Kind::arrow);
    }
    if (option && !command && selected && m_hoveredID == selected->id && supportsPointInsertion(*selected) &&
        pointerImage && insertionSpot(*selected, *pointerImage))
        return AnnotationCanvasCursor::of(Kind::pointAdd);
    if (overElement)
        return AnnotationCanvasCursor::of(Kind::openHand);
    if (command)
        return AnnotationCanvasCursor::of(Kind::marquee);
    return toolCursor();
}

AnnotationCanvasCursor AnnotationCanvasLogic::penCursor() const
{
    const double diameter = std::max(m_editor.lineWidth() * m_mapping.imageScale(), 4.0);
    return {Kind::pen, AnnotationCanvasCursorKeys::penDiameter(diameter), m_editor.strokeColor(), {}};
}

AnnotationCanvasCursor AnnotationCanvasLogic::toolCursor() const
{
    switch (m_editor.tool()) {
    case AnnotationTool::select: return AnnotationCanvasCursor::of(Kind::arrow);
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter: return penCursor();
    case AnnotationTool::text:
    case AnnotationTool::watermark: return AnnotationCanvasCursor::of(Kind::iBeam);
    case AnnotationTool::stepBadge: {
        const double diameter = 2 * std::max(m_editor.currentStyle().fontSize, 12.0) * m_mapping.imageScale();
        return {Kind::badge, AnnotationCanvasCursorKeys::badgeDiameter(diameter), m_editor.strokeColor(),
                AnnotationCanvasCursorKeys::badgeFirstLine(m_editor.nextStepLabel())};
    }
    default: return AnnotationCanvasCursor::of(Kind::crosshair);
    }
}

// --- Drawing support ---

double AnnotationCanvasLogic::dirtyPad(const AnnotationElement& element) const
{
    const AnnotationStyle& style = element.style;
    auto finiteAbs = [](double value) { return std::isfinite(value) ? std::abs(value) : 0.0; };
    double reach = finiteAbs(style.lineWidth) * 5 + 56;
    // The shadow reaches its offset plus three deviations of its blur, an
    // outline half its width beyond the stroke.
    const ElementDrawing::ShadowMetrics shadow = ElementDrawing::shadowMetrics(style, 5);
    const double shadowReach =
        std::hypot(finiteAbs(shadow.offset.width()), finiteAbs(shadow.offset.height())) + 3 * finiteAbs(shadow.blur);
    const double outlineReach = finiteAbs(style.outlineWidth.value_or(6)) + finiteAbs(style.lineWidth);
    reach = std::max(reach, shadowReach + outlineReach + finiteAbs(style.lineWidth));
    double chrome = handleChromePad;
    if (element.kind.is(AnnotationKindCase::magnifier))
        chrome += lensChromePad;
    return reach * m_mapping.imageScale() + chrome;
}

std::optional<QRectF> AnnotationCanvasLogic::interactionDirtyRect() const
{
    QSet<QUuid> ids;
    for (const QUuid& id : m_editor.allSelectedIDs())
        ids.insert(id);
    if (const std::optional<QUuid> draft = m_editor.draftID())
        ids.insert(*draft);
    std::optional<QRectF> result;
    if (const std::optional<QRectF> marquee = m_editor.marqueeRect())
        result = m_mapping.viewRect(*marquee).adjusted(-2, -2, 2, 2);
    if (!result && ids.isEmpty())
        return std::nullopt;
    const AnnotationDocument& document = m_editor.document();
    // A magnifier shows the redacted base: moving or restyling a mosaic or a
    // blur changes what every magnifier shows.
    bool touchesRedaction = false;
    for (const AnnotationElement& element : document.elements)
        if (ids.contains(element.id) &&
            (element.kind.is(AnnotationKindCase::mosaic) || element.kind.is(AnnotationKindCase::blur)))
            touchesRedaction = true;
    for (const AnnotationElement& element : document.elements) {
        const bool involved =
            ids.contains(element.id) || (touchesRedaction && element.kind.is(AnnotationKindCase::magnifier));
        if (!involved)
            continue;
        const QRectF visual = ElementBounds::visualBox(element);
        QRectF box = visual.united(ElementRotation::worldBounds(visual, element));
        const QRectF painted = ElementDrawing::paintBounds(element, document.pixelSize());
        if (!painted.isNull())
            box = box.united(painted);
        const double pad = dirtyPad(element);
        const QRectF v = m_mapping.viewRect(box).adjusted(-pad, -pad, pad, pad);
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()) || !std::isfinite(v.width()) || !std::isfinite(v.height()))
            return std::nullopt;
        result = result ? result->united(v) : v;
    }
    return result;
}

}  // namespace NebrikShared
