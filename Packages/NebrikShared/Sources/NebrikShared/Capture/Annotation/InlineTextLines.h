#pragma once
// The in-place field's lines: the displayed text split at its line feeds (no
// wrapping) and laid out on the baselines the renderer gives the finished
// element. A text's lines start at the anchor with the text pitch; a
// watermark tile's and a badge label's lines are centred on the anchor one
// line height apart. Image pixels, unturned.
//
// The font size is passed to each measure: the field's size follows the
// editor's style and the zoom, which can change before the next layout.
#include "NebrikAnnotation/AnnotationText.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace NebrikShared {

class InlineTextLines {
public:
    using Face = NebrikAnnotation::AnnotationText::Face;
    struct Line {
        qsizetype start = 0;   // in the displayed text (preedit included)
        qsizetype length = 0;  // without the line feed
        QPointF baseline;      // the line's baseline start, unturned image pixels
        double width = 0;      // image pixels
    };

    // Lays `display` out about `anchor`; `centred` for a watermark tile or a
    // badge label. `placeholder` is what an empty field shows, measured for
    // its box.
    void layout(const QString& display, const QString& placeholder, QPointF anchor, double fontSize, bool centred,
                Face face);
    // No lines (the field closed); the displayed text stays.
    void clear() { m_lines.clear(); }
    // No lines, with `display` as the displayed text.
    void reset(const QString& display)
    {
        m_lines.clear();
        m_display = display;
    }

    const QList<Line>& lines() const { return m_lines; }
    // The displayed text the lines were laid out for.
    const QString& display() const { return m_display; }
    double placeholderWidth() const { return m_placeholderWidth; }

    // The line holding a displayed-text index (the last one starting at or
    // before it).
    qsizetype lineIndexOf(qsizetype index) const;
    double lineTop(const Line& line, double fontSize) const;
    // Where a displayed-text index stands on its line, clamped to the line.
    double xAt(const Line& line, qsizetype index, double fontSize) const;
    // The box of the typed lines (the placeholder's while empty).
    QRectF box(double fontSize) const;
    // A caret `width` wide at a displayed-text index.
    QRectF caretRect(qsizetype index, double fontSize, double width) const;

private:
    QList<Line> m_lines;
    QString m_display;
    double m_placeholderWidth = 0;
    QPointF m_anchor;
    bool m_centred = false;
    Face m_face = Face::regular;
};

}  // namespace NebrikShared
