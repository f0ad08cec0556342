#include "NebrikShared/Capture/Annotation/InlineTextLines.h"

#include "NebrikAnnotation/ElementDrawing.h"

#include <QStringView>
#include <algorithm>

using NebrikAnnotation::AnnotationText;

namespace NebrikShared {

void InlineTextLines::layout(const QString& display, const QString& placeholder, QPointF anchor, double fontSize,
                             bool centred, Face face)
{
    m_lines.clear();
    m_display = display;
    m_anchor = anchor;
    m_centred = centred;
    m_face = face;
    const double ascent = AnnotationText::ascent(fontSize);
    const double lineHeight = AnnotationText::lineHeight(fontSize);
    const QString shown = m_display.isEmpty() ? placeholder : m_display;
    const qsizetype count = m_display.count(u'\n') + 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i < count; ++i) {
        qsizetype end = m_display.indexOf(u'\n', start);
        if (end < 0)
            end = m_display.size();
        Line line;
        line.start = start;
        line.length = end - start;
        line.width = AnnotationText::lineWidth(QStringView(m_display).mid(start, line.length), fontSize, face);
        if (!centred) {
            const double pitch = lineHeight * (1 + NebrikAnnotation::ElementDrawing::textLineGapRatio);
            line.baseline = QPointF(anchor.x(), anchor.y() + ascent + pitch * double(i));
        } else {
            const double top = anchor.y() - 0.5 * lineHeight * double(count);
            line.baseline = QPointF(anchor.x() - 0.5 * line.width, top + ascent + lineHeight * double(i));
        }
        m_lines.append(line);
        start = end + 1;
    }
    m_placeholderWidth =
        m_display.isEmpty() && !shown.isEmpty() ? AnnotationText::lineWidth(shown, fontSize, face) : 0.0;
}

qsizetype InlineTextLines::lineIndexOf(qsizetype index) const
{
    qsizetype found = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].start <= index)
            found = i;
    return found;
}

double InlineTextLines::lineTop(const Line& line, double fontSize) const
{
    return line.baseline.y() - AnnotationText::ascent(fontSize);
}

double InlineTextLines::xAt(const Line& line, qsizetype index, double fontSize) const
{
    const qsizetype length = std::clamp(index - line.start, qsizetype(0), line.length);
    if (length == 0)
        return line.baseline.x();
    return line.baseline.x() +
           AnnotationText::lineWidth(QStringView(m_display).mid(line.start, length), fontSize, m_face);
}

QRectF InlineTextLines::box(double fontSize) const
{
    if (m_lines.isEmpty())
        return {};
    const double ascent = AnnotationText::ascent(fontSize);
    const double descent = AnnotationText::descent(fontSize);
    QRectF box;
    for (const Line& line : m_lines) {
        double width = line.width;
        double left = line.baseline.x();
        if (m_display.isEmpty()) {
            width = m_placeholderWidth;
            if (m_centred)
                left = m_anchor.x() - 0.5 * width;
        }
        box = box.united(QRectF(left, line.baseline.y() - ascent, std::max(width, 0.0), ascent + descent));
    }
    return box;
}

QRectF InlineTextLines::caretRect(qsizetype index, double fontSize, double width) const
{
    if (m_lines.isEmpty())
        return {};
    const Line& line = m_lines[lineIndexOf(index)];
    double x = xAt(line, index, fontSize);
    if (m_display.isEmpty() && m_centred)
        x = m_anchor.x();
    return {x - 0.5 * width, lineTop(line, fontSize), width,
            AnnotationText::ascent(fontSize) + AnnotationText::descent(fontSize)};
}

}  // namespace NebrikShared
