#include "NebrikShared/Capture/Annotation/AnnotationCanvasSlowDrawReport.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

std::optional<QString>
AnnotationCanvasSlowDrawReport::report(double elapsedSeconds,
                                       const QList<NebrikAnnotation::AnnotationElement>& elements)
{
    if (!(elapsedSeconds > threshold) || m_linesWritten >= maximumLines || elements.isEmpty())
        return std::nullopt;
    const auto translated = std::count_if(elements.cbegin(), elements.cend(), [](const auto& element) {
        return element.kind.is(NebrikAnnotation::AnnotationKindCase::translatedText);
    });
    if (translated == 0)
        return std::nullopt;
    ++m_linesWritten;
    const double milliseconds = std::isfinite(elapsedSeconds) ? std::round(elapsedSeconds * 1000) : 0;
    const QString line = QStringLiteral("note  SLOW canvas redraw: %1ms with %2 translated block(s) of %3 element(s)")
                             .arg(milliseconds, 0, 'f', 0)
                             .arg(translated)
                             .arg(elements.size());
    if (m_write)
        m_write(line);
    return line;
}

}  // namespace NebrikShared
