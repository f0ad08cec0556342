#pragma once
// The one-letter keys of the annotation tools: the key a tool is chosen with on
// the canvas, the suffix its toolbar tooltip shows, and the lookup from a typed
// character. The highlighter has no key. No two tools share one.
#include "NebrikAnnotation/AnnotationTool.h"

#include <QChar>
#include <QString>
#include <optional>

namespace NebrikAnnotation {

// The tool's lower-case key; nothing for the highlighter.
std::optional<QChar> shortcutKey(AnnotationTool tool);
// " (R)" for the rectangle: a space and the key upper-cased in parentheses;
// empty for a tool without a key.
QString shortcutSuffix(AnnotationTool tool);
// The first tool, in declaration order, whose key is exactly the character
// ("R" matches nothing: callers lower-case first).
std::optional<AnnotationTool> toolForKey(QChar key);

}  // namespace NebrikAnnotation
