// The canvas's end of its right-click menu: the selection a right click makes,
// the summary the menu is built from, and the actions it hands back.
#include "LiveCanvasLogic.h"
#include "NebrikAnnotation/HitTesting.h"

namespace NebrikShared {

using namespace NebrikAnnotation;
using Kind = LiveContextMenuAction::Kind;

namespace {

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

LiveContextMenuContext LiveCanvasLogic::contextMenuContext(QPointF point, const LiveContextMenuEnvironment& environment)
{
    LiveContextMenuContext context(LiveContextMenuContext::Canvas{}, tool, m_currentColor, std::nullopt, hasStrokes(),
                                   m_history.stack().canUndo(), m_history.stack().canRedo(), environment);
    const std::optional<QUuid> hit = HitTesting::topmost(m_document.elements, point, hitTolerance);
    if (!hit) {
        clearSelection();
        if (LiveAnnotationTools::createsElement(tool))
            context.sizePreset = LiveSizePresets::matching(m_sizes.effectiveSize(tool), m_sizes.baseSize(tool));
        return context;
    }
    if (!m_selection.contains(*hit)) {
        m_selection.selectOnly(*hit);
        redraw();
    }
    const QList<QUuid> live = m_selection.existing(m_document.elements);
    LiveContextMenuContext::Selection selection;
    selection.count = int(live.size());
    for (const QUuid& id : live) {
        const AnnotationElement& selected = *element(id);
        const AnnotationKindCase kind = selected.kind.kindCase();
        selection.hasLeader =
            selection.hasLeader || (kind == AnnotationKindCase::stepBadge && selected.style.leaderTip);
        selection.hasSizeableStroke = selection.hasSizeableStroke || LiveAnnotationTools::liveTool(selected.kind);
        if (live.size() == 1)
            selection.hasEditableLabel = kind == AnnotationKindCase::text || kind == AnnotationKindCase::stepBadge;
    }
    const std::optional<QUuid> primary = m_selection.primary();
    const AnnotationElement* reference =
        primary && element(*primary) ? element(*primary) : (live.isEmpty() ? nullptr : element(live[0]));
    if (reference)
        if (const auto measure = presetMeasure(*reference, fontSize))
            context.sizePreset = LiveSizePresets::matching(measure->first, measure->second);
    context.target = selection;
    return context;
}

void LiveCanvasLogic::perform(const LiveContextMenuAction& action)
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
        documentChanged();
        break;
    case Kind::bringToFront: changeSelectionLayer(true, true); break;
    case Kind::sendToBack: changeSelectionLayer(false, true); break;
    case Kind::deleteSelection: deleteSelection(); break;
    case Kind::deselect: clearSelection(); break;
    default: break;
    }
}

void LiveCanvasLogic::editLabel()
{
    if (!m_selection.primary())
        return;
    const AnnotationElement* primary = element(*m_selection.primary());
    if (!primary)
        return;
    editElement(AnnotationElement(*primary));
}

void LiveCanvasLogic::removeLeaders()
{
    QList<QUuid> badges = m_selection.existing(m_document.elements);
    badges.removeIf([this](const QUuid& id) {
        const AnnotationElement* badge = element(id);
        return !badge->kind.is(AnnotationKindCase::stepBadge) || !badge->style.leaderTip;
    });
    if (badges.isEmpty())
        return;
    m_history.record(m_document.snapshot());
    for (const QUuid& id : badges) {
        AnnotationStyle& style = mutableElement(id)->style;
        style.leaderTip.reset();
        style.leaderWidth.reset();
        style.curvature = 0;
        m_history.markChanged();
    }
    redraw();
    documentChanged();
}

}  // namespace NebrikShared
