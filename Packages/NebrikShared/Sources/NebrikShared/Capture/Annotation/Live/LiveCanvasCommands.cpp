// The commands the hosts bind to keys and the menu, each with at most one undo
// step: undo, redo, clear, duplicate, layer order, delete, select all, nudges,
// the element clipboard, pictures, sizes (a preset, or the wheel over a
// selection with one step per run of notches; over the bare canvas they set
// the tool's next size), badge leaders and label edits.
#include "LiveCanvasCommands.h"
#include "LiveCanvasPointer.h"
#include "NebrikAnnotation/HitTesting.h"
#include "NebrikAnnotation/ToolDraft.h"
#include "NebrikShared/Capture/Annotation/AnnotationElementClipboard.h"
#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"

namespace NebrikShared {

using namespace NebrikAnnotation;

using Kind = LiveContextMenuAction::Kind;

namespace {

constexpr double duplicateOffset = 16;

// The size a preset is matched against, and its base; none for kinds no
// preset resizes.
std::optional<std::pair<double, double>> presetMeasure(const AnnotationElement& element, double fontSize)
{
    const std::optional<LiveAnnotationTool> tool = LiveAnnotationTools::liveTool(element.kind);
    if (!tool)
        return std::nullopt;
    if (*tool == LiveAnnotationTool::text || *tool == LiveAnnotationTool::step)
        return std::pair{element.style.fontSize, fontSize};
    return std::pair{element.style.lineWidth, LiveAnnotationTools::defaultLineWidth(*tool)};
}

}  // namespace

void LiveCanvasCommands::undo()
{
    if (m_canvas.textField().isOpen()) {
        m_canvas.textField().close();
        return;
    }
    const std::optional<AnnotationSnapshot> back = m_canvas.history().undo(m_canvas.document().snapshot());
    if (!back)
        return;
    restore(*back);
}

// Undo and redo: the document as it was, with what no longer exists
// unselected and restored ink given its lifetime again.
void LiveCanvasCommands::restore(const AnnotationSnapshot& snapshot)
{
    m_canvas.document().apply(snapshot);
    m_canvas.selection().prune(m_canvas.document().elements);
    m_canvas.lifetime().stampMissing();
    m_canvas.redraw();
    m_canvas.documentChanged();
}

void LiveCanvasCommands::redo()
{
    if (m_canvas.textField().isOpen())
        return;
    const std::optional<AnnotationSnapshot> again = m_canvas.history().redo(m_canvas.document().snapshot());
    if (!again)
        return;
    restore(*again);
}

void LiveCanvasCommands::clear()
{
    if (m_canvas.textField().isOpen())
        m_canvas.textField().close();
    m_canvas.laser().clear();
    if (m_canvas.document().elements.isEmpty())
        return;
    m_canvas.history().record(m_canvas.document().snapshot());
    m_canvas.document().elements.clear();
    m_canvas.lifetime().forgetAll();
    m_canvas.selection().clear();
    m_canvas.redraw();
    m_canvas.documentChanged();
}

void LiveCanvasCommands::duplicateSelection()
{
    const QList<QUuid> kept = m_canvas.selection().existing(m_canvas.document().elements);
    if (kept.isEmpty())
        return;
    m_canvas.history().record(m_canvas.document().snapshot());
    QList<QUuid> copies;
    for (const QUuid& id : kept) {
        AnnotationElement copy = *m_canvas.element(id);
        copy.id = QUuid::createUuid();
        copy.geometry = ToolDraft::translate(copy.geometry, QSizeF(duplicateOffset, duplicateOffset));
        m_canvas.document().elements.append(copy);
        copies.append(copy.id);
    }
    m_canvas.selection().assign(copies);
    m_canvas.redraw();
}

void LiveCanvasCommands::changeSelectionLayer(bool forward, bool toEdge)
{
    const QList<QUuid> all = m_canvas.selection().all();
    const QSet<QUuid> ids(all.cbegin(), all.cend());
    if (ids.isEmpty())
        return;
    QList<AnnotationElement> selected;
    QList<AnnotationElement> rest;
    qsizetype lowest = -1;
    qsizetype highest = -1;
    for (qsizetype i = 0; i < m_canvas.document().elements.size(); ++i) {
        const AnnotationElement& element = m_canvas.document().elements[i];
        if (ids.contains(element.id)) {
            selected.append(element);
            if (lowest < 0)
                lowest = i;
            highest = i;
        } else {
            rest.append(element);
        }
    }
    if (selected.isEmpty())
        return;
    m_canvas.history().closeRun();
    const AnnotationSnapshot before = m_canvas.document().snapshot();
    QList<AnnotationElement> order;
    if (toEdge) {
        order = forward ? rest + selected : selected + rest;
    } else {
        const qsizetype pivotIndex = forward ? highest + 1 : lowest - 1;
        if (pivotIndex < 0 || pivotIndex >= m_canvas.document().elements.size())
            return;
        const QUuid pivot = m_canvas.document().elements[pivotIndex].id;
        for (const AnnotationElement& element : rest) {
            if (element.id == pivot && !forward)
                order += selected;
            order.append(element);
            if (element.id == pivot && forward)
                order += selected;
        }
    }
    m_canvas.document().elements = order;
    if (m_canvas.document().snapshot() != before) {
        m_canvas.history().record(before);
        m_canvas.redraw();
    }
}

void LiveCanvasCommands::deleteSelection()
{
    const QList<QUuid> all = m_canvas.selection().all();
    if (all.isEmpty())
        return;
    const QSet<QUuid> ids(all.cbegin(), all.cend());
    m_canvas.history().record(m_canvas.document().snapshot());
    m_canvas.document().elements.removeIf([&](const AnnotationElement& element) { return ids.contains(element.id); });
    m_canvas.selection().clear();
    m_canvas.redraw();
    m_canvas.documentChanged();
}

void LiveCanvasCommands::selectAllElements()
{
    if (m_canvas.document().elements.isEmpty())
        return;
    if (m_canvas.textField().isOpen())
        m_canvas.textField().close();
    QList<QUuid> ids;
    for (const AnnotationElement& element : m_canvas.document().elements)
        ids.append(element.id);
    m_canvas.selection().assign(ids);
    m_canvas.redraw();
}

void LiveCanvasCommands::nudgeSelection(double dx, double dy)
{
    const QList<QUuid> kept = m_canvas.selection().existing(m_canvas.document().elements);
    if (kept.isEmpty())
        return;
    m_canvas.history().continueRun(m_canvas.document().snapshot());
    for (const QUuid& id : kept) {
        AnnotationElement* moved = m_canvas.element(id);
        moved->geometry = ToolDraft::translate(moved->geometry, QSizeF(dx, dy));
        m_canvas.history().markChanged();
    }
    m_canvas.redraw();
}

bool LiveCanvasCommands::copySelection(qint64 changeCount)
{
    QList<AnnotationElement> elements;
    for (const QUuid& id : m_canvas.selection().existing(m_canvas.document().elements))
        elements.append(*m_canvas.element(id));
    if (elements.isEmpty())
        return false;
    AnnotationElementClipboard::copy(elements, changeCount);
    return true;
}

bool LiveCanvasCommands::cutSelection(qint64 changeCount)
{
    if (!copySelection(changeCount))
        return false;
    deleteSelection();
    return true;
}

bool LiveCanvasCommands::pasteElements()
{
    if (!m_canvas.drawingEnabled() || m_canvas.textField().isOpen())
        return false;
    // The document keeps the bounds every reader of elements keeps.
    if (!AnnotationElementClipboard::fitsInto(m_canvas.document().elements, m_canvas.document().pixelSize()))
        return false;
    const QList<AnnotationElement> pasted = AnnotationElementClipboard::take(
        QSizeF(AnnotationElementClipboard::pasteOffset, AnnotationElementClipboard::pasteOffset));
    if (pasted.isEmpty())
        return false;
    m_canvas.history().record(m_canvas.document().snapshot());
    QList<QUuid> ids;
    for (const AnnotationElement& element : pasted) {
        m_canvas.document().elements.append(element);
        ids.append(element.id);
    }
    m_canvas.selection().assign(ids);
    for (const QUuid& id : ids)
        m_canvas.lifetime().stamp(id);
    m_canvas.redraw();
    m_canvas.documentChanged();
    return true;
}

QUuid LiveCanvasCommands::insertImage(const AnnotationImage& image, std::optional<QPointF> anchor, double backingScale)
{
    if (m_canvas.textField().isOpen())
        m_canvas.textField().close();
    const double pointsPerPixel = backingScale >= 1 ? 1 / backingScale : 1;
    const QRectF rect = AnnotationImageImport::placement(QSizeF(image.pixelWidth, image.pixelHeight),
                                                         m_canvas.canvasSize(), anchor, pointsPerPixel);
    const AnnotationElement created = AnnotationImageImport::element(image, rect);
    m_canvas.history().record(m_canvas.document().snapshot());
    m_canvas.document().elements.append(created);
    m_canvas.selection().selectOnly(created.id);
    m_canvas.lifetime().stamp(created.id);
    m_canvas.redraw();
    m_canvas.documentChanged();
    return created.id;
}

void LiveCanvasCommands::applySize(LiveSizePreset preset)
{
    const QList<QUuid> selection = m_canvas.selection().existing(m_canvas.document().elements);
    if (selection.isEmpty()) {
        if (LiveAnnotationTools::createsElement(m_canvas.tool()))
            m_canvas.sizes().applyPreset(m_canvas.tool(), preset);
        return;
    }
    m_canvas.history().record(m_canvas.document().snapshot());
    for (const QUuid& id : selection) {
        AnnotationElement* element = m_canvas.element(id);
        const std::optional<LiveAnnotationTool> owner = LiveAnnotationTools::liveTool(element->kind);
        if (!owner)
            continue;
        if (LiveToolSizes::measuredByFont(*owner))
            element->style.fontSize = LiveSizePresets::value(preset, m_canvas.fontSize());
        else
            element->style.lineWidth = LiveSizePresets::value(preset, LiveAnnotationTools::defaultLineWidth(*owner));
        m_canvas.history().markChanged();
    }
    m_canvas.redraw();
    m_canvas.documentChanged();
}

bool LiveCanvasCommands::scrollWheel(const LiveCanvasWheelStep& event, QPointF point)
{
    if (!m_canvas.drawingEnabled())
        return false;
    // Some setups turn Shift+wheel sideways.
    const double delta = event.deltaY != 0 ? event.deltaY : event.deltaX;
    double step = event.precise ? delta * 0.1 : delta;
    if (event.shift)
        step *= 10;
    const QList<QUuid> selection = m_canvas.selection().existing(m_canvas.document().elements);
    if (selection.isEmpty()) {
        if (!LiveAnnotationTools::createsElement(m_canvas.tool()) || delta == 0)
            return true;
        m_canvas.sizes().step(m_canvas.tool(), step, point);
        return true;
    }
    if (delta == 0)
        return true;
    m_canvas.history().continueRun(m_canvas.document().snapshot());
    for (const QUuid& id : selection) {
        AnnotationStyle& style = m_canvas.element(id)->style;
        const bool text = m_canvas.element(id)->kind.is(AnnotationKindCase::text);
        if (event.command)
            style.opacity = std::min(std::max(style.opacity + step * 0.02, 0.05), 1.0);
        else if (text)
            style.fontSize = std::min(std::max(style.fontSize + step, 8.0), 120.0);
        else
            style.lineWidth = std::min(std::max(style.lineWidth + step, 1.0), 50.0);
        m_canvas.history().markChanged();
    }
    m_canvas.redraw();
    return true;
}

void LiveCanvasCommands::editLabel()
{
    if (!m_canvas.selection().primary())
        return;
    const AnnotationElement* primary = m_canvas.element(*m_canvas.selection().primary());
    if (!primary)
        return;
    m_canvas.editElement(AnnotationElement(*primary));
}

void LiveCanvasCommands::removeLeaders()
{
    QList<QUuid> badges = m_canvas.selection().existing(m_canvas.document().elements);
    badges.removeIf([this](const QUuid& id) {
        const AnnotationElement* badge = m_canvas.element(id);
        return !badge->kind.is(AnnotationKindCase::stepBadge) || !badge->style.leaderTip;
    });
    if (badges.isEmpty())
        return;
    m_canvas.history().record(m_canvas.document().snapshot());
    for (const QUuid& id : badges) {
        AnnotationStyle& style = m_canvas.element(id)->style;
        style.leaderTip.reset();
        style.leaderWidth.reset();
        style.curvature = 0;
        m_canvas.history().markChanged();
    }
    m_canvas.redraw();
    m_canvas.documentChanged();
}

LiveContextMenuContext LiveCanvasCommands::contextMenuContext(QPointF point,
                                                              const LiveContextMenuEnvironment& environment)
{
    LiveContextMenuContext context(LiveContextMenuContext::Canvas{}, m_canvas.tool(), m_canvas.currentColor(),
                                   std::nullopt, !m_canvas.document().elements.isEmpty(),
                                   m_canvas.history().stack().canUndo(), m_canvas.history().stack().canRedo(),
                                   environment);
    const std::optional<QUuid> hit =
        HitTesting::topmost(m_canvas.document().elements, point, LiveCanvasPointer::hitTolerance);
    if (!hit) {
        m_canvas.clearSelection();
        if (LiveAnnotationTools::createsElement(m_canvas.tool()))
            context.sizePreset = LiveSizePresets::matching(m_canvas.sizes().effectiveSize(m_canvas.tool()),
                                                           m_canvas.sizes().baseSize(m_canvas.tool()));
        return context;
    }
    if (!m_canvas.selection().contains(*hit)) {
        m_canvas.selection().selectOnly(*hit);
        m_canvas.redraw();
    }
    const QList<QUuid> live = m_canvas.selection().existing(m_canvas.document().elements);
    LiveContextMenuContext::Selection selection;
    selection.count = int(live.size());
    for (const QUuid& id : live) {
        const AnnotationElement& selected = *m_canvas.element(id);
        const AnnotationKindCase kind = selected.kind.kindCase();
        selection.hasLeader =
            selection.hasLeader || (kind == AnnotationKindCase::stepBadge && selected.style.leaderTip);
        selection.hasSizeableStroke = selection.hasSizeableStroke || LiveAnnotationTools::liveTool(selected.kind);
        if (live.size() == 1)
            selection.hasEditableLabel = kind == AnnotationKindCase::text || kind == AnnotationKindCase::stepBadge;
    }
    const std::optional<QUuid> primary = m_canvas.selection().primary();
    const AnnotationElement* reference = primary && m_canvas.element(*primary)
                                             ? m_canvas.element(*primary)
                                             : (live.isEmpty() ? nullptr : m_canvas.element(live[0]));
    if (reference)
        if (const auto measure = presetMeasure(*reference, m_canvas.fontSize()))
            context.sizePreset = LiveSizePresets::matching(measure->first, measure->second);
    context.target = selection;
    return context;
}

void LiveCanvasCommands::perform(const LiveContextMenuAction& action)
{
    if (action.isHostAction()) {
        if (onHostAction)
            onHostAction(action);
        return;
    }
    switch (action.kind) {
    case Kind::size: applySize(action.size); break;
    case Kind::undo: undo(); break;
    case Kind::redo: redo(); break;
    case Kind::clearScreen: clear(); break;
    case Kind::editLabel: editLabel(); break;
    case Kind::removeLeader: removeLeaders(); break;
    case Kind::duplicate:
        duplicateSelection();
        m_canvas.documentChanged();
        break;
    case Kind::bringToFront: changeSelectionLayer(true, true); break;
    case Kind::sendToBack: changeSelectionLayer(false, true); break;
    case Kind::deleteSelection: deleteSelection(); break;
    case Kind::deselect: m_canvas.clearSelection(); break;
    default: break;
    }
}

}  // namespace NebrikShared
