#include "SketchAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"

#include "NebrikAnnotation/ElementBounds.h"
#include "NebrikAnnotation/HandleLayout.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/StepBadgeLabel.h"
#include "NebrikAnnotation/ToolDraft.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared::Testing {

using namespace NebrikAnnotation;

namespace {

const QList<RGBAColor> palette{RGBAColor::redColor(),  RGBAColor::yellowColor(), RGBAColor::greenColor(),
                               RGBAColor::blueColor(), RGBAColor::whiteColor(),  RGBAColor::blackColor()};

AnnotationElement withGeometry(AnnotationElement element, Geometry geometry)
{
    element.geometry = std::move(geometry);
    return element;
}

}  // namespace

SketchAnnotationEditor::SketchAnnotationEditor(AnnotationDocument document, Platform::Scheduler& scheduler)
    : m_document(std::move(document)), m_engine(std::make_unique<MosaicEngine>(m_document.base)), m_scheduler(scheduler)
{}

AnnotationElement* SketchAnnotationEditor::find(const QUuid& id)
{
    for (AnnotationElement& element : m_document.elements)
        if (element.id == id)
            return &element;
    return nullptr;
}

AnnotationElement* SketchAnnotationEditor::selected()
{
    return m_selected ? find(*m_selected) : nullptr;
}

void SketchAnnotationEditor::beginBaseline()
{
    m_baseline = m_document.snapshot();
}

void SketchAnnotationEditor::commit()
{
    if (m_baseline && !(*m_baseline == m_document.snapshot()))
        m_undo.record(*m_baseline);
    m_baseline.reset();
}

void SketchAnnotationEditor::touchStyleGesture()
{
    // A burst of changes is one step, closed 0.6 s after the last.
    if (!m_styleBaseline)
        m_styleBaseline = m_document.snapshot();
    m_styleClose.cancel();
    m_styleClose = m_scheduler.after(0.6, [this] { endStyleGesture(); });
}

void SketchAnnotationEditor::setDocumentCropRect(const std::optional<QRectF>& rect)
{
    m_document.cropRect = rect;
    changed();
}

void SketchAnnotationEditor::setSelectedID(const std::optional<QUuid>& id)
{
    m_selected = id;
    changed();
}

QList<QUuid> SketchAnnotationEditor::allSelectedIDs() const
{
    QList<QUuid> ids = m_co;
    if (m_selected && !ids.contains(*m_selected))
        ids.append(*m_selected);
    return ids;
}

void SketchAnnotationEditor::setTool(AnnotationTool tool)
{
    m_tool = tool;
    changed();
}

QString SketchAnnotationEditor::nextStepLabel() const
{
    QString last;
    for (const AnnotationElement& element : m_document.elements)
        if (element.kind.is(AnnotationKindCase::stepBadge))
            last = *element.kind.string();
    return last.isEmpty() ? QStringLiteral("1") : StepBadgeLabel::next(last);
}

std::optional<AnnotationElement> SketchAnnotationEditor::existingWatermark() const
{
    for (const AnnotationElement& element : m_document.elements)
        if (element.kind.is(AnnotationKindCase::watermark))
            return element;
    return std::nullopt;
}

QUuid SketchAnnotationEditor::insertImage(const AnnotationImage& image, const std::optional<QPointF>& at)
{
    beginBaseline();
    const QRectF place = AnnotationImageImport::placement(image.pixelSize(), m_document.pixelSize(), at, 1);
    const AnnotationElement element = AnnotationImageImport::element(image, place);
    m_document.elements.append(element);
    m_selected = element.id;
    m_co.clear();
    commit();
    changed();
    return element.id;
}

void SketchAnnotationEditor::cycleColor(bool backward)
{
    const qsizetype index = std::max<qsizetype>(0, palette.indexOf(m_style.strokeColor));
    m_style.strokeColor = palette[(index + (backward ? palette.size() - 1 : 1)) % palette.size()];
    beginBaseline();
    for (const QUuid& id : allSelectedIDs())
        if (AnnotationElement* element = find(id))
            element->style.strokeColor = m_style.strokeColor;
    commit();
    changed();
}

void SketchAnnotationEditor::deleteSelected()
{
    const QList<QUuid> ids = allSelectedIDs();
    if (ids.isEmpty())
        return;
    beginBaseline();
    m_document.elements.removeIf([&](const AnnotationElement& element) { return ids.contains(element.id); });
    m_selected.reset();
    m_co.clear();
    commit();
    changed();
}

void SketchAnnotationEditor::nudgeSelected(double dx, double dy)
{
    touchStyleGesture();
    for (const QUuid& id : allSelectedIDs())
        if (AnnotationElement* element = find(id))
            element->geometry = ToolDraft::translate(element->geometry, QSizeF(dx, dy));
    changed();
}

void SketchAnnotationEditor::clearSelection()
{
    m_selected.reset();
    m_co.clear();
    changed();
}

void SketchAnnotationEditor::cancelTextEdit()
{
    if (m_baseline)
        m_document.apply(*m_baseline);
    m_baseline.reset();
    m_editingText.reset();
    if (m_selected && !find(*m_selected))
        m_selected.reset();
    changed();
}

void SketchAnnotationEditor::cancelWatermarkEdit()
{
    if (m_baseline)
        m_document.apply(*m_baseline);
    m_baseline.reset();
    m_editingWatermark.reset();
    if (m_selected && !find(*m_selected))
        m_selected.reset();
    changed();
}

void SketchAnnotationEditor::cancelBadgeEdit()
{
    if (m_baseline)
        m_document.apply(*m_baseline);
    m_baseline.reset();
    m_editingBadge.reset();
    changed();
}

void SketchAnnotationEditor::selectAll()
{
    m_co.clear();
    for (const AnnotationElement& element : m_document.elements)
        m_co.append(element.id);
    m_selected = m_co.isEmpty() ? std::nullopt : std::optional<QUuid>(m_co.last());
    changed();
}

void SketchAnnotationEditor::performUndo()
{
    endStyleGesture();
    if (const auto snapshot = m_undo.undo(m_document.snapshot()))
        m_document.apply(*snapshot);
    changed();
}

void SketchAnnotationEditor::performRedo()
{
    if (const auto snapshot = m_undo.redo(m_document.snapshot()))
        m_document.apply(*snapshot);
    changed();
}

void SketchAnnotationEditor::duplicateSelected()
{
    beginBaseline();
    QList<QUuid> copies;
    for (const QUuid& id : allSelectedIDs())
        if (const AnnotationElement* element = find(id)) {
            AnnotationElement copy = *element;
            copy.id = QUuid::createUuid();
            copy.geometry = ToolDraft::translate(copy.geometry, QSizeF(16, 16));
            m_document.elements.append(copy);
            copies.append(copy.id);
        }
    m_co = copies;
    m_selected = copies.isEmpty() ? std::nullopt : std::optional<QUuid>(copies.last());
    commit();
    changed();
}

bool SketchAnnotationEditor::copySelected(qint64)
{
    m_clipboard.clear();
    for (const QUuid& id : allSelectedIDs())
        if (const AnnotationElement* element = find(id))
            m_clipboard.append(*element);
    return !m_clipboard.isEmpty();
}

bool SketchAnnotationEditor::pasteElement()
{
    if (m_clipboard.isEmpty())
        return false;
    beginBaseline();
    for (AnnotationElement copy : m_clipboard) {
        copy.id = QUuid::createUuid();
        copy.geometry = ToolDraft::translate(copy.geometry, QSizeF(16, 16));
        m_document.elements.append(copy);
        m_selected = copy.id;
    }
    commit();
    changed();
    return true;
}

void SketchAnnotationEditor::moveSelected(bool forward)
{
    AnnotationElement* element = selected();
    if (!element)
        return;
    beginBaseline();
    const qsizetype index = element - m_document.elements.data();
    const qsizetype to = std::clamp<qsizetype>(index + (forward ? 1 : -1), 0, m_document.elements.size() - 1);
    m_document.elements.move(index, to);
    commit();
    changed();
}

void SketchAnnotationEditor::moveSelectedToEdge(bool front)
{
    AnnotationElement* element = selected();
    if (!element)
        return;
    beginBaseline();
    const qsizetype index = element - m_document.elements.data();
    m_document.elements.move(index, front ? m_document.elements.size() - 1 : 0);
    commit();
    changed();
}

std::optional<double> SketchAnnotationEditor::adjustOpacity(const QUuid& id, double amount)
{
    AnnotationElement* element = find(id);
    if (!element)
        return std::nullopt;
    touchStyleGesture();
    element->style.opacity = std::clamp(element->style.opacity + amount * 0.03, 0.0, 1.0);
    m_style.opacity = element->style.opacity;
    changed();
    return element->style.opacity;
}

void SketchAnnotationEditor::adjustLeaderWidth(const QUuid& id, double amount)
{
    AnnotationElement* element = find(id);
    if (!element || !element->style.leaderTip ||
        !(element->kind.is(AnnotationKindCase::text) || element->kind.is(AnnotationKindCase::stepBadge)))
        return;
    touchStyleGesture();
    element->style.leaderWidth = std::clamp(element->style.resolvedLeaderWidth() + amount, 1.5, 60.0);
    changed();
}

double SketchAnnotationEditor::adjustEditingFontSize(double amount)
{
    const std::optional<QUuid> id =
        m_editingText ? m_editingText : (m_editingWatermark ? m_editingWatermark : m_editingBadge);
    AnnotationElement* element = id ? find(*id) : nullptr;
    const double base = element ? element->style.fontSize : m_textFontSize;
    m_textFontSize = std::clamp(base + 2 * amount, 10.0, 200.0);
    if (element) {
        element->style.fontSize = m_textFontSize;
        changed();
    }
    return m_textFontSize;
}

void SketchAnnotationEditor::adjustPrimaryProperty(double amount)
{
    bool any = false;
    for (const QUuid& id : allSelectedIDs()) {
        AnnotationElement* element = find(id);
        if (!element)
            continue;
        if (!any)
            touchStyleGesture();
        any = true;
        AnnotationStyle& s = element->style;
        switch (element->kind.kindCase()) {
        case AnnotationKindCase::text:
        case AnnotationKindCase::stepBadge:
        case AnnotationKindCase::watermark: s.fontSize = std::clamp(s.fontSize + 2 * amount, 8.0, 200.0); break;
        case AnnotationKindCase::translatedText: s.fontSize = std::clamp(s.fontSize + amount, 6.0, 200.0); break;
        case AnnotationKindCase::mosaic: s.mosaicBlockSize = std::clamp(s.mosaicBlockSize + amount, 4.0, 80.0); break;
        case AnnotationKindCase::blur: s.blurRadius = std::clamp(s.blurRadius + amount, 2.0, 60.0); break;
        case AnnotationKindCase::magnifier:
            s.magnifierZoom = std::clamp(s.magnifierZoom.value_or(4) + amount, 1.0, 8.0);
            break;
        case AnnotationKindCase::image:
        case AnnotationKindCase::spotlight: break;
        default: s.lineWidth = std::clamp(s.lineWidth + amount, 1.0, 50.0); break;
        }
    }
    if (any)
        changed();
}

void SketchAnnotationEditor::adjustToolProperty(double amount)
{
    switch (m_tool) {
    case AnnotationTool::text:
    case AnnotationTool::stepBadge:
    case AnnotationTool::watermark:
        m_textFontSize = std::clamp(m_textFontSize + 2 * amount, 10.0, 200.0);
        m_style.fontSize = m_textFontSize;
        break;
    case AnnotationTool::mosaic:
        m_style.mosaicBlockSize = std::clamp(m_style.mosaicBlockSize + amount, 4.0, 80.0);
        break;
    case AnnotationTool::blur: m_style.blurRadius = std::clamp(m_style.blurRadius + amount, 2.0, 60.0); break;
    case AnnotationTool::magnifier:
        m_style.magnifierZoom = std::clamp(m_style.magnifierZoom.value_or(4) + amount, 1.0, 8.0);
        break;
    case AnnotationTool::select:
    case AnnotationTool::spotlight:
    case AnnotationTool::crop: return;
    default: m_style.lineWidth = std::clamp(m_style.lineWidth + amount, 1.0, 50.0); break;
    }
    changed();
}

bool SketchAnnotationEditor::beginSelectionMove(QPointF at)
{
    if (allSelectedIDs().isEmpty())
        return false;
    beginBaseline();
    m_gesture = Gesture::move;
    m_start = at;
    m_moving.clear();
    for (const QUuid& id : allSelectedIDs())
        if (const AnnotationElement* element = find(id))
            m_moving.append(*element);
    return true;
}

std::optional<AnnotationCanvasEditor::TextEdit> SketchAnnotationEditor::beginTextEdit(const QUuid& id)
{
    const AnnotationElement* element = find(id);
    if (!element || !element->kind.is(AnnotationKindCase::text) || !element->geometry.asPoint())
        return std::nullopt;
    beginBaseline();
    m_editingText = id;
    m_selected = id;
    changed();
    return TextEdit{*element->kind.string(), element->geometry.asPoint()->point, element->style.fontSize};
}

std::optional<AnnotationCanvasEditor::BadgeEdit> SketchAnnotationEditor::beginBadgeEdit(const QUuid& id)
{
    const AnnotationElement* element = find(id);
    if (!element || !element->kind.is(AnnotationKindCase::stepBadge) || !element->geometry.asPoint())
        return std::nullopt;
    beginBaseline();
    m_editingBadge = id;
    m_selected = id;
    changed();
    return BadgeEdit{*element->kind.string(), element->geometry.asPoint()->point,
                     std::max(element->style.fontSize, 12.0)};
}

std::optional<AnnotationCanvasEditor::WatermarkEdit>
SketchAnnotationEditor::beginWatermarkEdit(const std::optional<QPointF>& at)
{
    beginBaseline();
    if (const std::optional<AnnotationElement> existing = existingWatermark()) {
        m_editingWatermark = existing->id;
        m_selected = existing->id;
        m_co.clear();
        changed();
        return WatermarkEdit{*existing->kind.string(), existing->style.fontSize};
    }
    AnnotationElement element;
    element.id = QUuid::createUuid();
    element.kind = AnnotationKind::watermark(QString());
    element.geometry = Geometry::rect(m_document.imageBounds());
    element.style = m_style;
    element.style.fontSize = m_textFontSize;
    if (at) {
        const QSizeF size = m_document.pixelSize();
        element.style.watermarkOffset = QSizeF(at->x() - size.width() / 2, at->y() - size.height() / 2);
    }
    m_document.elements.append(element);
    m_editingWatermark = element.id;
    m_selected = element.id;
    changed();
    return WatermarkEdit{QString(), element.style.fontSize};
}

void SketchAnnotationEditor::beginTextDraft(QPointF at)
{
    beginBaseline();
    AnnotationElement element;
    element.id = QUuid::createUuid();
    element.kind = AnnotationKind::text(QString());
    element.geometry = Geometry::point(at);
    element.style = m_style;
    element.style.fontSize = m_textFontSize;
    m_document.elements.append(element);
    m_draft = element.id;
    m_start = at;
    m_selected = element.id;
    changed();
}

std::optional<AnnotationCanvasEditor::TextEdit> SketchAnnotationEditor::promoteTextDraftToEdit()
{
    const AnnotationElement* element = m_draft ? find(*m_draft) : nullptr;
    if (!element || !element->kind.is(AnnotationKindCase::text) || !element->geometry.asPoint())
        return std::nullopt;
    m_draft.reset();
    m_editingText = element->id;
    m_selected = element->id;
    changed();
    return TextEdit{*element->kind.string(), element->geometry.asPoint()->point, element->style.fontSize};
}

void SketchAnnotationEditor::finishTextEdit(const QString& text)
{
    if (!m_editingText)
        return;
    const QUuid id = *m_editingText;
    m_editingText.reset();
    if (text.trimmed().isEmpty()) {
        m_document.elements.removeIf([&](const AnnotationElement& element) { return element.id == id; });
        if (m_selected == id)
            m_selected.reset();
    } else if (AnnotationElement* element = find(id)) {
        element->kind = AnnotationKind::text(text);
    }
    endStyleGesture();
    commit();
    changed();
}

void SketchAnnotationEditor::finishWatermarkEdit(const QString& text)
{
    if (!m_editingWatermark)
        return;
    if (AnnotationElement* element = find(*m_editingWatermark))
        element->kind = AnnotationKind::watermark(text);
    m_editingWatermark.reset();
    endStyleGesture();
    commit();
    changed();
}

void SketchAnnotationEditor::finishBadgeEdit(const QString& text)
{
    if (!m_editingBadge)
        return;
    if (AnnotationElement* element = find(*m_editingBadge))
        element->kind = AnnotationKind::stepBadge(text);
    m_editingBadge.reset();
    endStyleGesture();
    commit();
    changed();
}

void SketchAnnotationEditor::placeText(const QString& text, QPointF at)
{
    beginBaseline();
    AnnotationElement element;
    element.id = QUuid::createUuid();
    element.kind = AnnotationKind::text(text);
    element.geometry = Geometry::point(at);
    element.style = m_style;
    element.style.fontSize = m_textFontSize;
    m_document.elements.append(element);
    commit();
    changed();
}

void SketchAnnotationEditor::updateWatermarkText(const QString& text)
{
    if (AnnotationElement* element = m_editingWatermark ? find(*m_editingWatermark) : nullptr) {
        element->kind = AnnotationKind::watermark(text);
        changed();
    }
}

void SketchAnnotationEditor::removeMidPoint(int index)
{
    if (AnnotationElement* element = selected()) {
        beginBaseline();
        *element = HandleLayout::removingMidPoint(*element, index);
        commit();
        changed();
    }
}

void SketchAnnotationEditor::insertMidPoint(QPointF at)
{
    if (AnnotationElement* element = selected()) {
        beginBaseline();
        *element = HandleLayout::insertingMidPoint(*element, at);
        commit();
        changed();
    }
}

void SketchAnnotationEditor::straightenSelectedCurve()
{
    if (AnnotationElement* element = selected()) {
        beginBaseline();
        element->style.curvature = 0;
        element->style.midPoints.reset();
        commit();
        changed();
    }
}

void SketchAnnotationEditor::beginResize(const Handle& handle)
{
    beginBaseline();
    m_gesture = Gesture::resize;
    m_resizeHandle = handle;
    m_resizeOriginal = selected() ? std::optional<AnnotationElement>(*selected()) : std::nullopt;
}

std::optional<Handle> SketchAnnotationEditor::updateResize(QPointF to, bool constrained, bool fromCenter)
{
    AnnotationElement* element = selected();
    if (!element || !m_resizeHandle || !m_resizeOriginal)
        return std::nullopt;
    *element = HandleLayout::resizeRotated(*m_resizeOriginal, *m_resizeHandle, to, constrained, fromCenter);
    changed();
    return m_resizeHandle;
}

void SketchAnnotationEditor::beginRotation()
{
    beginBaseline();
}

void SketchAnnotationEditor::updateRotation(double degrees)
{
    if (AnnotationElement* element = selected()) {
        element->style.rotation = degrees;
        changed();
    }
}

void SketchAnnotationEditor::beginLensPan(QPointF at)
{
    beginBaseline();
    m_gesture = Gesture::lensPan;
    m_start = at;
    m_moving.clear();
    if (const AnnotationElement* element = selected())
        m_moving.append(*element);
}

void SketchAnnotationEditor::beginStyleGesture()
{
    if (!m_styleBaseline)
        m_styleBaseline = m_document.snapshot();
}

void SketchAnnotationEditor::endStyleGesture()
{
    m_styleClose.cancel();
    if (m_styleBaseline && !(*m_styleBaseline == m_document.snapshot()))
        m_undo.record(*m_styleBaseline);
    m_styleBaseline.reset();
}

void SketchAnnotationEditor::setLensZoom(double zoom)
{
    if (AnnotationElement* element = selected(); element && element->kind.is(AnnotationKindCase::magnifier)) {
        element->style.magnifierZoom = std::clamp(zoom, 1.0, 8.0);
        m_style.magnifierZoom = element->style.magnifierZoom;
        changed();
    }
}

void SketchAnnotationEditor::pointerDown(QPointF at, bool constrained, bool fromCenter, bool additive)
{
    beginBaseline();
    m_constrained = constrained;
    m_fromCenter = fromCenter;
    m_start = at;
    m_gesture = Gesture::none;
    if (m_tool == AnnotationTool::crop) {
        m_gesture = Gesture::crop;
        m_document.cropRect = QRectF(at, QSizeF(0, 0));
    } else if (const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, at, 6)) {
        if (additive) {
            if (m_co.contains(*hit))
                m_co.removeAll(*hit);
            else
                m_co.append(*hit);
        } else if (!allSelectedIDs().contains(*hit)) {
            m_co.clear();
        }
        m_selected = *hit;
        const AnnotationElement* element = find(*hit);
        if (element && element->kind.is(AnnotationKindCase::magnifier) && !additive)
            beginLensPan(at);
        else
            beginSelectionMove(at);
        beginBaseline();
    } else if (m_tool == AnnotationTool::select) {
        m_gesture = Gesture::marquee;
        m_marqueeStart = at;
        m_selected.reset();
        m_co.clear();
    } else if (m_tool == AnnotationTool::stepBadge) {
        AnnotationElement badge;
        badge.id = QUuid::createUuid();
        badge.kind = AnnotationKind::stepBadge(nextStepLabel());
        badge.geometry = Geometry::point(at);
        badge.style = m_style;
        m_document.elements.append(badge);
        m_selected = badge.id;
    } else if (isDragCreated(m_tool)) {
        m_gesture = Gesture::draft;
        m_selected.reset();
        m_co.clear();
    }
    changed();
}

void SketchAnnotationEditor::pointerDragged(QPointF to, bool constrained, bool fromCenter)
{
    switch (m_gesture) {
    case Gesture::draft: {
        const QUuid id = m_draft.value_or(QUuid::createUuid());
        std::optional<AnnotationElement> element;
        if ((m_tool == AnnotationTool::freehand || m_tool == AnnotationTool::highlighter) && m_draft)
            if (const AnnotationElement* current = find(*m_draft); current && current->geometry.asPath()) {
                QList<QPointF> points = current->geometry.asPath()->points;
                points.append(to);
                element = withGeometry(*current, Geometry::path(points));
            }
        if (!element)
            element = ToolDraft::element(m_tool, m_start, to, m_style, nextStepLabel(), constrained, fromCenter, id);
        if (!element)
            break;
        if (AnnotationElement* current = m_draft ? find(*m_draft) : nullptr)
            *current = *element;
        else
            m_document.elements.append(*element);
        m_draft = id;
        m_selected = id;
        break;
    }
    case Gesture::move:
    case Gesture::lensPan:
        for (const AnnotationElement& original : m_moving)
            if (AnnotationElement* element = find(original.id)) {
                const QSizeF offset(to.x() - m_start.x(), to.y() - m_start.y());
                if (m_gesture == Gesture::lensPan)
                    element->style.magnifierOffset = original.style.magnifierOffset.value_or(QSizeF(0, 0)) - offset;
                else
                    element->geometry = ToolDraft::translate(original.geometry, offset);
            }
        break;
    case Gesture::marquee: {
        m_marquee = ToolDraft::rect(m_start, to);
        m_co.clear();
        for (const AnnotationElement& element : m_document.elements)
            if (m_marquee->intersects(ElementBounds::visualBox(element)))
                m_co.append(element.id);
        m_selected = m_co.isEmpty() ? std::nullopt : std::optional<QUuid>(m_co.last());
        break;
    }
    case Gesture::crop: m_document.cropRect = ToolDraft::dragRect(m_start, to, constrained, fromCenter); break;
    case Gesture::resize: updateResize(to, constrained, fromCenter); break;
    case Gesture::none: break;
    }
    changed();
}

void SketchAnnotationEditor::pointerUp()
{
    if (m_draft) {
        if (const AnnotationElement* element = find(*m_draft)) {
            const QRectF box = element->geometry.boundingBox();
            const bool tiny = element->geometry.asPath() ? element->geometry.asPath()->points.size() < 2
                                                         : (box.width() < 3 && box.height() < 3);
            if (tiny && !element->kind.is(AnnotationKindCase::text)) {
                const QUuid id = *m_draft;
                m_document.elements.removeIf([&](const AnnotationElement& e) { return e.id == id; });
                m_selected.reset();
            }
        }
    }
    if (m_gesture == Gesture::crop && m_document.cropRect &&
        (m_document.cropRect->width() < 4 || m_document.cropRect->height() < 4))
        m_document.cropRect.reset();
    m_draft.reset();
    m_marquee.reset();
    m_marqueeStart.reset();
    m_gesture = Gesture::none;
    m_moving.clear();
    m_resizeHandle.reset();
    m_resizeOriginal.reset();
    endStyleGesture();
    commit();
    changed();
}

}  // namespace NebrikShared::Testing
