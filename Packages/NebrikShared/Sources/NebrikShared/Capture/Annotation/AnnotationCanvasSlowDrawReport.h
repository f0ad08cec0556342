#pragma once
// The diagnostics note a canvas writes when one of its redraws with translated
// text took longer than a frame budget allows: at most `maximumLines` notes in
// a process, so a slow machine does not fill the log. The canvas keeps one
// report for the whole process; tests make their own. Main thread.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class AnnotationCanvasSlowDrawReport {
public:
    // Seconds a redraw may take before it is noted.
    static constexpr double threshold = 0.04;
    static constexpr int maximumLines = 10;

    explicit AnnotationCanvasSlowDrawReport(std::function<void(const QString&)> write) : m_write(std::move(write)) {}

    // Writes the note when the redraw was slow, a note is still allowed and the
    // drawn elements hold translated text; answers the line written.
    std::optional<QString> report(double elapsedSeconds, const QList<NebrikAnnotation::AnnotationElement>& elements);
    int linesWritten() const { return m_linesWritten; }

private:
    std::function<void(const QString&)> m_write;
    int m_linesWritten = 0;
};

}  // namespace NebrikShared
