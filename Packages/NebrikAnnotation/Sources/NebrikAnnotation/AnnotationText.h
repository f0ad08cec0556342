#pragma once
// The one place where annotation text is measured, broken into lines and turned
// into glyph runs. Every text an annotation shows in "Helvetica" or
// "Helvetica-Bold" goes through here: Nimbus Sans and Nimbus Sans Bold (the
// metric-compatible faces), with missing glyphs (CJK and other scripts) from
// Noto set on the same baseline.
//
// Text is measured once at a fixed whole-pixel reference size with hinting off
// (shaped at a quarter of it wherever that gives the very same figures), and
// advances and positions are scaled linearly to the asked size, so any
// fractional size (QFont only takes whole pixel sizes) measures exactly in
// proportion. A line's width includes its trailing spaces.
//
// Vertical metrics are pinned, not read from the face: ascent 0.77 em, descent
// 0.23 em, no leading, one em per line. Qt reports Nimbus Sans with its OS/2
// win metrics (1.075 + 0.299 = 1.374 em per line) and the face's own tables say
// 1.2 em; the layout constants of the annotation drawing (the 20-pixel text
// frame, the badge fit at 1.5 r, the quarter-line gap, the watermark gaps) were
// made for a 1.0 em line, and with Qt's figures every text box, badge fit,
// watermark tile and hit area would come out about 37 % taller. Every measure
// and every baseline of annotation text (drawing, translated text, the in-place
// editor) uses these ratios, and a fallback glyph never changes them.
//
// A font size that is 0 or less, or not finite, measures as zero and draws
// nothing; it never falls back to a default size. Callable from any thread.
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>
#include <QStringView>

namespace NebrikAnnotation {

struct AnnotationText {
    enum class Face { regular, bold };

    static constexpr double ascentRatio = 0.77;
    static constexpr double descentRatio = 0.23;
    static constexpr double leadingRatio = 0.0;
    // The whole-pixel size text is shaped at before scaling.
    static constexpr int referencePixelSize = 1000;

    // Greater than 0 and finite.
    static bool isUsableSize(double fontSize);
    static double ascent(double fontSize);
    static double descent(double fontSize);
    static double leading(double fontSize);
    // ascent + descent + leading.
    static double lineHeight(double fontSize);

    // A line longer than this many UTF-16 units is shaped in pieces of about
    // `pieceLength`, each ended after a space near its end (else between two
    // characters), so that drawing shapes only the pieces that can be seen.
    // Shorter lines are shaped whole.
    static constexpr qsizetype longLine = 4096;
    static constexpr qsizetype pieceLength = 1024;

    // The typographic width of one line (trailing spaces included). Widths are
    // kept in a bounded process-wide cache: every measure of an element's box
    // asks again.
    static double lineWidth(QStringView line, double fontSize, Face face = Face::regular);

    // Lines broken for a frame width, by words (a word longer than the frame is
    // broken inside); a line feed always ends a line. Each line is a range of
    // `text` with its width.
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        double width = 0;
    };
    static QList<Line> breakLines(QStringView text, double fontSize, double frameWidth, Face face = Face::regular);

    // The glyphs of one line at the size, positioned with the baseline origin at
    // (0, 0), x to the right and y down. Nothing for an unusable size.
    static QList<QGlyphRun> glyphRuns(QStringView line, double fontSize, Face face = Face::regular);
    // The same, but of a long line only the pieces that reach into
    // [fromX, toX] (the line's own x, origin at its start), and none after
    // toX: the work is proportional to what is shown, not to the line.
    static QList<QGlyphRun> glyphRunsWithin(QStringView line, double fontSize, double fromX, double toX,
                                            Face face = Face::regular);
    // Where the piece of a long line that begins at `start` ends.
    static qsizetype pieceEnd(QStringView line, qsizetype start);

    // While one lives on the calling thread, the glyph runs made there at one
    // size share their font, so a glyph is rendered once for many lines; the
    // runs draw the same pixels as with fonts of their own. The fonts are let
    // go when the outermost scope of the thread ends. Element drawing opens one
    // per element (wider sharing moved pixels); without one, every run gets a
    // font of its own.
    class FontScope {
    public:
        FontScope();
        ~FontScope();
        FontScope(const FontScope&) = delete;
        FontScope& operator=(const FontScope&) = delete;
    };

    // The reference font of a face (for the family actually resolved, and for an
    // editor field that needs a QFont of the face).
    static QFont referenceFont(Face face);
};

}  // namespace NebrikAnnotation
