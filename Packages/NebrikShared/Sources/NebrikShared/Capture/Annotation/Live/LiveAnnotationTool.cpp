#include "LiveAnnotationTool.h"

namespace NebrikShared {

using NebrikAnnotation::AnnotationKindCase;
using NebrikAnnotation::AnnotationTool;
using NebrikAnnotation::RGBAColor;
using Tool = LiveAnnotationTool;

namespace {

struct ToolRow {
    char key;
    const char* symbol;
    const char* titleKey;
    std::optional<AnnotationTool> engine;
    double lineWidth;
};

const ToolRow& row(Tool tool)
{
    static const ToolRow rows[] = {
        {'p', "scribble", "annotation.tool.pen", AnnotationTool::freehand, 4},
        {'h', "highlighter", "annotation.tool.highlighter", AnnotationTool::highlighter, 8},
        {'a', "arrow.up.right", "annotation.tool.arrow", AnnotationTool::arrow, 6},
        {'l', "line.diagonal", "annotation.tool.line", AnnotationTool::line, 4},
        {'r', "rectangle", "annotation.tool.rectangle", AnnotationTool::rectangle, 4},
        {'o', "circle", "annotation.tool.ellipse", AnnotationTool::ellipse, 4},
        {'t', "character.cursor.ibeam", "annotation.tool.text", AnnotationTool::text, 4},
        {'n', "number.circle", "annotation.tool.step", AnnotationTool::stepBadge, 4},
        {'q', "cursorarrow.rays", "present.tool.laser", std::nullopt, 4},
        {'e', "eraser", "record.bar.eraser", std::nullopt, 4},
    };
    return rows[std::size_t(tool)];
}

}  // namespace

namespace LiveAnnotationTools {

QChar shortcutKey(Tool tool)
{
    return QChar::fromLatin1(row(tool).key);
}

QString symbol(Tool tool)
{
    return QString::fromLatin1(row(tool).symbol);
}

QString titleKey(Tool tool)
{
    return QString::fromLatin1(row(tool).titleKey);
}

std::optional<AnnotationTool> engineTool(Tool tool)
{
    return row(tool).engine;
}

double defaultLineWidth(Tool tool)
{
    return row(tool).lineWidth;
}

bool createsElement(Tool tool)
{
    return row(tool).engine.has_value();
}

const QList<Tool>& presentationTools()
{
    return Platform::allCases<Tool>();
}

const QList<Tool>& recordingTools()
{
    static const QList<Tool> tools{Tool::pen, Tool::arrow, Tool::rectangle, Tool::text, Tool::laser, Tool::eraser};
    return tools;
}

std::optional<Tool> tool(QChar key, const QList<Tool>& tools)
{
    for (Tool candidate : tools)
        if (shortcutKey(candidate) == key)
            return candidate;
    return std::nullopt;
}

std::optional<Tool> liveTool(const NebrikAnnotation::AnnotationKind& kind)
{
    switch (kind.kindCase()) {
    case AnnotationKindCase::text: return Tool::text;
    case AnnotationKindCase::stepBadge: return Tool::step;
    case AnnotationKindCase::arrow: return Tool::arrow;
    case AnnotationKindCase::line: return Tool::line;
    case AnnotationKindCase::rectangle: return Tool::rectangle;
    case AnnotationKindCase::ellipse: return Tool::ellipse;
    case AnnotationKindCase::freehand: return Tool::pen;
    case AnnotationKindCase::highlighter: return Tool::highlighter;
    default: return std::nullopt;
    }
}

}  // namespace LiveAnnotationTools

namespace LiveAnnotationBackdrops {

QString titleKey(LiveAnnotationBackdrop backdrop)
{
    return QStringLiteral("present.backdrop.") + Platform::toRaw(backdrop);
}

QString symbol(LiveAnnotationBackdrop backdrop)
{
    switch (backdrop) {
    case LiveAnnotationBackdrop::none: return QStringLiteral("square.dashed");
    case LiveAnnotationBackdrop::dim: return QStringLiteral("square.fill.on.square.fill");
    case LiveAnnotationBackdrop::whiteboard: return QStringLiteral("square");
    case LiveAnnotationBackdrop::blackboard: return QStringLiteral("square.fill");
    }
    return {};
}

double opacity(LiveAnnotationBackdrop backdrop)
{
    switch (backdrop) {
    case LiveAnnotationBackdrop::none: return 0;
    case LiveAnnotationBackdrop::dim: return 0.45;
    case LiveAnnotationBackdrop::whiteboard:
    case LiveAnnotationBackdrop::blackboard: return 1;
    }
    return 0;
}

bool isOpaque(LiveAnnotationBackdrop backdrop)
{
    return backdrop == LiveAnnotationBackdrop::whiteboard || backdrop == LiveAnnotationBackdrop::blackboard;
}

LiveAnnotationBackdrop nextInCycle(LiveAnnotationBackdrop backdrop)
{
    switch (backdrop) {
    case LiveAnnotationBackdrop::none:
    case LiveAnnotationBackdrop::dim: return LiveAnnotationBackdrop::whiteboard;
    case LiveAnnotationBackdrop::whiteboard: return LiveAnnotationBackdrop::blackboard;
    case LiveAnnotationBackdrop::blackboard: return LiveAnnotationBackdrop::none;
    }
    return LiveAnnotationBackdrop::none;
}

}  // namespace LiveAnnotationBackdrops

void LiveAnnotationToolbarModel::setTool(LiveAnnotationTool tool)
{
    m_tool = tool;
    Q_EMIT toolChanged();
}

void LiveAnnotationToolbarModel::setColor(const RGBAColor& color)
{
    m_color = color;
    Q_EMIT colorChanged();
}

void LiveAnnotationToolbarModel::setBackdrop(LiveAnnotationBackdrop backdrop)
{
    m_backdrop = backdrop;
    Q_EMIT backdropChanged();
}

const QList<RGBAColor>& LiveAnnotationToolbarModel::palette()
{
    static const QList<RGBAColor> colors{RGBAColor::redColor(),  RGBAColor::yellowColor(), RGBAColor::greenColor(),
                                         RGBAColor::blueColor(), RGBAColor::whiteColor(),  RGBAColor::blackColor()};
    return colors;
}

}  // namespace NebrikShared
