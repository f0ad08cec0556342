#include "NebrikAnnotation/AnnotationToolShortcuts.h"

namespace NebrikAnnotation {

std::optional<QChar> shortcutKey(AnnotationTool tool)
{
    switch (tool) {
    case AnnotationTool::select: return QChar(u'v');
    case AnnotationTool::arrow: return QChar(u'a');
    case AnnotationTool::line: return QChar(u'l');
    case AnnotationTool::rectangle: return QChar(u'r');
    case AnnotationTool::ellipse: return QChar(u'o');
    case AnnotationTool::freehand: return QChar(u'p');
    case AnnotationTool::highlighter: return std::nullopt;
    case AnnotationTool::text: return QChar(u't');
    case AnnotationTool::stepBadge: return QChar(u'n');
    case AnnotationTool::watermark: return QChar(u'w');
    case AnnotationTool::mosaic: return QChar(u'm');
    case AnnotationTool::blur: return QChar(u'b');
    case AnnotationTool::magnifier: return QChar(u'g');
    case AnnotationTool::spotlight: return QChar(u's');
    case AnnotationTool::crop: return QChar(u'c');
    }
    return std::nullopt;
}

QString shortcutSuffix(AnnotationTool tool)
{
    const std::optional<QChar> key = shortcutKey(tool);
    if (!key)
        return {};
    return QStringLiteral(" (") + key->toUpper() + QLatin1Char(')');
}

std::optional<AnnotationTool> toolForKey(QChar key)
{
    for (const AnnotationTool tool : Platform::allCases<AnnotationTool>())
        if (shortcutKey(tool) == key)
            return tool;
    return std::nullopt;
}

}  // namespace NebrikAnnotation
