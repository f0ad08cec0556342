#include "NebrikAnnotation/AnnotationText.h"

#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <limits>
#include <vector>

namespace NebrikAnnotation {

namespace {

using Face = AnnotationText::Face;

// Lines are shaped at a quarter of the reference size. Qt keeps no metrics of
// glyphs a few hundred pixels large, so at the reference size every advance is
// read from the font file again (a line shapes 20 to 30 times slower than at
// 250 pixels). For a face of 1,000 units per em (or any divisor of 16,000),
// FreeType's advances, kerning and offsets are whole 26.6 figures at both
// sizes, those at the reference size exactly four times these: scaled by four,
// the positions are the same bit for bit. A line that needs any other face is
// shaped again at the reference size.
constexpr int shapingPixelSize = AnnotationText::referencePixelSize / 4;

QFont makeFont(Face face, int pixelSize = AnnotationText::referencePixelSize)
{
    QFont font;
    // Noto covers what Nimbus Sans lacks; the remaining fallback is fontconfig's.
    font.setFamilies({QStringLiteral("Nimbus Sans"), QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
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

// Whether every face the runs use scales exactly from the shaping size.
bool scalesExactly(const QList<QGlyphRun>& runs)
{
    for (const QGlyphRun& run : runs) {
        const double unitsPerEm = run.rawFont().unitsPerEm();
        if (!(unitsPerEm >= 1) || std::fmod(shapingPixelSize * 64.0, unitsPerEm) != 0)
            return false;
    }
    return true;
}

// One line shaped as a single line, with its figures in reference units once
// multiplied by `toReference`.
struct ShapedLine {
    explicit ShapedLine(const QString& text, Face face) : layout(text)
    {
        layout.setTextOption(singleLineOption());
        shape(makeFont(face, shapingPixelSize));
        runs = layout.glyphRuns();
        if (scalesExactly(runs))
            return;
        shape(makeFont(face));
        runs = layout.glyphRuns();
        toReference = 1;
    }

    QTextLayout layout;
    QTextLine line;
    QList<QGlyphRun> runs;
    double toReference = double(AnnotationText::referencePixelSize) / shapingPixelSize;

private:
    void shape(const QFont& font)
    {
        layout.setFont(font);
        layout.beginLayout();
        line = layout.createLine();
        layout.endLayout();
    }
};

double shapedWidth(QStringView line, Face face)
{
    const ShapedLine shaped(line.toString(), face);
    return shaped.line.isValid() ? shaped.line.horizontalAdvance() * shaped.toReference : 0;
}

// While a FontScope lives on a thread, the fonts glyph runs are drawn with are
// kept there, so the lines of one element share a font and the glyphs it has
// rendered; a font made for each run renders every glyph again. (Shared across
// elements, some glyphs came out a shade different from a font of their own:
// Qt's glyph cache keeps state per font and painter. Within one element they
// come out the same.) The fonts are let go with the outermost scope, on the
// thread that made them.
struct KeptFont {
    QRawFont shaped;
    double pixelSize = 0;
    QRawFont scaled;
};

struct KeptFonts {
    int depth = 0;
    std::vector<KeptFont> fonts;
};

thread_local KeptFonts keptFonts;

QRawFont scaledFont(const QRawFont& shaped, double pixelSize)
{
    KeptFonts& kept = keptFonts;
    if (kept.depth > 0) {
        for (const KeptFont& font : kept.fonts)
            if (font.pixelSize == pixelSize && font.shaped == shaped)
                return font.scaled;
    }
    QRawFont font = shaped;
    font.setPixelSize(pixelSize);
    if (kept.depth > 0) {
        if (kept.fonts.size() >= 64)
            kept.fonts.clear();
        kept.fonts.push_back({shaped, pixelSize, font});
    }
    return font;
}

// Reference widths of lines: an element's box is measured several times per
// drawing (whether it shows, how large its layer is) and again on every redraw.
// Bounded by the characters of the lines kept; a full cache is emptied whole.
struct WidthCache {
    static constexpr qsizetype maximumCharacters = qsizetype(1) << 20;
    QMutex lock;
    QHash<std::pair<int, QString>, double> widths;
    qsizetype characters = 0;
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
    const std::pair<int, QString> key(int(face), line.toString());
    WidthCache& cache = widthCache();
    {
        QMutexLocker locked(&cache.lock);
        if (const auto it = cache.widths.constFind(key); it != cache.widths.constEnd())
            return *it * fontSize / referencePixelSize;
    }
    // A long line is measured piece by piece, as it is drawn.
    double width = 0;
    if (line.size() <= longLine) {
        width = shapedWidth(line, face);
    } else {
        for (qsizetype start = 0; start < line.size();) {
            const qsizetype end = pieceEnd(line, start);
            width += shapedWidth(line.sliced(start, end - start), face);
            start = end;
        }
    }
    {
        QMutexLocker locked(&cache.lock);
        if (cache.characters + line.size() > WidthCache::maximumCharacters) {
            cache.widths.clear();
            cache.characters = 0;
        }
        if (line.size() <= WidthCache::maximumCharacters && !cache.widths.contains(key)) {
            cache.widths.insert(key, width);
            cache.characters += line.size();
        }
    }
    return width * fontSize / referencePixelSize;
}

AnnotationText::FontScope::FontScope()
{
    ++keptFonts.depth;
}

AnnotationText::FontScope::~FontScope()
{
    if (--keptFonts.depth == 0)
        keptFonts.fonts.clear();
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
    const ShapedLine shaped(line.toString(), face);
    if (!shaped.line.isValid())
        return runs;
    // Every run, fallback faces included, sits on the line's one baseline.
    const double baseline = shaped.line.y() + shaped.line.ascent();
    const double scale = fontSize / referencePixelSize;
    // In reference units first, exactly, then to the size.
    const double toReference = shaped.toReference;
    runs.reserve(shaped.runs.size());
    for (QGlyphRun run : shaped.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position = QPointF(position.x() * toReference * scale, (position.y() - baseline) * toReference * scale);
        const QRectF bounds = run.boundingRect();
        run.setRawFont(scaledFont(run.rawFont(), referencePixelSize * scale));
        run.setPositions(positions);
        run.setBoundingRect(QRectF(bounds.x() * toReference * scale, (bounds.y() - baseline) * toReference * scale,
                                   bounds.width() * toReference * scale, bounds.height() * toReference * scale));
        runs.append(run);
    }
    return runs;
}

}  // namespace NebrikAnnotation
