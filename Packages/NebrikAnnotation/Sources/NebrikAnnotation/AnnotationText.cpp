#include "NebrikAnnotation/AnnotationText.h"

#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <limits>

namespace NebrikAnnotation {

namespace {

using Face = AnnotationText::Face;

// One shaped line at the reference size.
struct ShapedLine {
    QTextLayout layout;
    QTextLine line;
};

QFont makeFont(Face face)
{
    QFont font;
    // Noto covers what Nimbus Sans lacks; the remaining fallback is fontconfig's.
    font.setFamilies({QStringLiteral("Nimbus Sans"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(AnnotationText::referencePixelSize);
    font.setWeight(face == Face::bold ? QFont::Bold : QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    // Unhinted outlines give advances that scale linearly.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QTextOption singleLineOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    return option;
}

}  // namespace

bool AnnotationText::isUsableSize(double fontSize)
{
    return std::isfinite(fontSize) && fontSize > 0;
}

double AnnotationText::ascent(double fontSize)
{
    return isUsableSize(fontSize) ? ascentRatio * fontSize : 0;
}

double AnnotationText::descent(double fontSize)
{
    return isUsableSize(fontSize) ? descentRatio * fontSize : 0;
}

double AnnotationText::leading(double fontSize)
{
    return isUsableSize(fontSize) ? leadingRatio * fontSize : 0;
}

double AnnotationText::lineHeight(double fontSize)
{
    return ascent(fontSize) + descent(fontSize) + leading(fontSize);
}

QFont AnnotationText::referenceFont(Face face)
{
    // A fresh font on every call: copies of one QFont share the engine they
    // resolve, and resolving it from two threads at once would race. The face
    // itself is found in the calling thread's font cache.
    return makeFont(face);
}

qsizetype AnnotationText::pieceEnd(QStringView line, qsizetype start)
{
    qsizetype end = std::min(start + pieceLength, line.size());
    if (end >= line.size())
        return line.size();
    // After a space, where shaping has nothing to join across.
    for (qsizetype i = end - 1; i > end - 128 && i > start; --i)
        if (line[i] == u' ')
            return i + 1;
    // Else between two characters: never inside a surrogate pair, before a
    // combining mark or around a joiner.
    const auto joins = [&](qsizetype at) {
        const QChar c = line[at];
        const QChar::Category category = c.category();
        return c.isLowSurrogate() || category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
               category == QChar::Mark_Enclosing || c == QChar(0x200D) || line[at - 1] == QChar(0x200D) ||
               (c.unicode() >= 0xFE00 && c.unicode() <= 0xFE0F);
    };
    qsizetype cut = end;
    while (cut > start + 1 && joins(cut))
        --cut;
    return cut > start + 1 ? cut : end;
}

namespace {

double shapedWidth(QStringView line, Face face)
{
    QTextLayout layout(line.toString(), AnnotationText::referenceFont(face));
    layout.setTextOption(singleLineOption());
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    layout.endLayout();
    return textLine.isValid() ? textLine.horizontalAdvance() : 0;
}

// Reference widths of long lines.
struct WidthCache {
    QMutex lock;
    QHash<std::pair<int, QString>, double> widths;
};

WidthCache& widthCache()
{
    static WidthCache cache;
    return cache;
}

}  // namespace

double AnnotationText::lineWidth(QStringView line, double fontSize, Face face)
{
    if (!isUsableSize(fontSize) || line.isEmpty())
        return 0;
    if (line.size() <= longLine)
        return shapedWidth(line, face) * fontSize / referencePixelSize;
    const std::pair<int, QString> key(int(face), line.toString());
    WidthCache& cache = widthCache();
    {
        QMutexLocker locked(&cache.lock);
        if (const auto it = cache.widths.constFind(key); it != cache.widths.constEnd())
            return *it * fontSize / referencePixelSize;
    }
    double width = 0;
    for (qsizetype start = 0; start < line.size();) {
        const qsizetype end = pieceEnd(line, start);
        width += shapedWidth(line.sliced(start, end - start), face);
        start = end;
    }
    {
        QMutexLocker locked(&cache.lock);
        if (cache.widths.size() >= 64)
            cache.widths.clear();
        cache.widths.insert(key, width);
    }
    return width * fontSize / referencePixelSize;
}

QList<AnnotationText::Line> AnnotationText::breakLines(QStringView text, double fontSize, double frameWidth, Face face)
{
    QList<Line> lines;
    if (!isUsableSize(fontSize))
        return lines;
    const double scale = fontSize / referencePixelSize;
    const double referenceWidth = std::isfinite(frameWidth) ? std::max(frameWidth, 0.0) / scale : 1e9;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    qsizetype paragraphStart = 0;
    while (paragraphStart <= text.size()) {
        qsizetype paragraphEnd = text.indexOf(u'\n', paragraphStart);
        if (paragraphEnd < 0)
            paragraphEnd = text.size();
        const QStringView paragraph = text.sliced(paragraphStart, paragraphEnd - paragraphStart);
        if (paragraph.isEmpty()) {
            lines.append({paragraphStart, 0, 0});
        } else {
            QTextLayout layout(paragraph.toString(), referenceFont(face));
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(referenceWidth);
                // A wrapped line's own advance leaves out the spaces it ends with;
                // measured alone, the line keeps them.
                const QStringView lineText = paragraph.sliced(line.textStart(), line.textLength());
                lines.append(
                    {paragraphStart + line.textStart(), line.textLength(), lineWidth(lineText, fontSize, face)});
            }
            layout.endLayout();
        }
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

QList<QGlyphRun> AnnotationText::glyphRunsWithin(QStringView line, double fontSize, double fromX, double toX, Face face)
{
    if (line.size() <= longLine)
        return glyphRuns(line, fontSize, face);
    QList<QGlyphRun> runs;
    if (!isUsableSize(fontSize) || !(fromX <= toX))
        return runs;
    const double scale = fontSize / referencePixelSize;
    double x = 0;
    for (qsizetype start = 0; start < line.size() && x <= toX;) {
        const qsizetype end = pieceEnd(line, start);
        const QStringView piece = line.sliced(start, end - start);
        const double width = shapedWidth(piece, face) * scale;
        if (x + width >= fromX) {
            for (QGlyphRun run : glyphRuns(piece, fontSize, face)) {
                QList<QPointF> positions = run.positions();
                for (QPointF& position : positions)
                    position.rx() += x;
                run.setPositions(positions);
                run.setBoundingRect(run.boundingRect().translated(x, 0));
                runs.append(run);
            }
        }
        x += width;
        start = end;
    }
    return runs;
}

QList<QGlyphRun> AnnotationText::glyphRuns(QStringView line, double fontSize, Face face)
{
    if (line.size() > longLine)
        return glyphRunsWithin(line, fontSize, -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::infinity(), face);
    QList<QGlyphRun> runs;
    if (!isUsableSize(fontSize) || line.isEmpty())
        return runs;
    QTextLayout layout(line.toString(), referenceFont(face));
    layout.setTextOption(singleLineOption());
    layout.beginLayout();
    const QTextLine textLine = layout.createLine();
    layout.endLayout();
    if (!textLine.isValid())
        return runs;
    // Every run, fallback faces included, sits on the line's one baseline.
    const double baseline = textLine.y() + textLine.ascent();
    const double scale = fontSize / referencePixelSize;
    const QList<QGlyphRun> shaped = layout.glyphRuns();
    runs.reserve(shaped.size());
    for (QGlyphRun run : shaped) {
        QRawFont font = run.rawFont();
        font.setPixelSize(font.pixelSize() * scale);
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position = QPointF(position.x() * scale, (position.y() - baseline) * scale);
        const QRectF bounds = run.boundingRect();
        run.setRawFont(font);
        run.setPositions(positions);
        run.setBoundingRect(QRectF(bounds.x() * scale, (bounds.y() - baseline) * scale, bounds.width() * scale,
                                   bounds.height() * scale));
        runs.append(run);
    }
    return runs;
}

}  // namespace NebrikAnnotation
