#pragma once
// The editor's fifteen tools, named by stable strings: the editor stores its
// per-tool style settings under them.
#include "Platform/Enum/RawEnum.h"

#include <QHashFunctions>
#include <cstddef>
#include <cstdint>

namespace NebrikAnnotation {

enum class AnnotationTool : std::uint8_t {
    select,
    arrow,
    line,
    rectangle,
    ellipse,
    freehand,
    highlighter,
    text,
    stepBadge,
    watermark,
    mosaic,
    blur,
    magnifier,
    spotlight,
    crop,
};
Platform::RawTexts<u"select", u"arrow", u"line", u"rectangle", u"ellipse", u"freehand", u"highlighter", u"text",
                   u"stepBadge", u"watermark", u"mosaic", u"blur", u"magnifier", u"spotlight", u"crop">
    rawValues(AnnotationTool);

// The tools whose element gets its size from a drag (the step badge is placed by
// a click).
constexpr bool isDragCreated(AnnotationTool tool)
{
    switch (tool) {
    case AnnotationTool::arrow:
    case AnnotationTool::line:
    case AnnotationTool::rectangle:
    case AnnotationTool::ellipse:
    case AnnotationTool::freehand:
    case AnnotationTool::highlighter:
    case AnnotationTool::mosaic:
    case AnnotationTool::blur:
    case AnnotationTool::magnifier:
    case AnnotationTool::spotlight: return true;
    default: return false;
    }
}

// The hash of the raw-value string.
inline std::size_t qHash(AnnotationTool tool, std::size_t seed = 0)
{
    return ::qHash(Platform::toRaw(tool), seed);
}

}  // namespace NebrikAnnotation
