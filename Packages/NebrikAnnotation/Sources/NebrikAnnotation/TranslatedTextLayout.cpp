#include "NebrikAnnotation/TranslatedTextLayout.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace NebrikAnnotation::TranslatedTextLayout {

namespace {

// One paragraph shaped at the reference size: the pen position at every
// grapheme boundary, and where a line may begin. Advances scale linearly with
// the size (AnnotationText shapes unhinted), so lines at any size are broken
// from these figures.
struct ShapedParagraph {
    qsizetype start = 0;             // in the whole text
    std::vector<qsizetype> offsets;  // grapheme boundaries, 0 … length
    // Boundaries (indices into offsets) where a new line may begin, each with the
    // boundary its preceding line would visibly end at (trailing spaces dropped).
    std::vector<std::size_t> breaks;
    std::vector<std::size_t> visibleEnds;

    // The pen position at boundary i. Each is measured from the line's start,
    // so a long paragraph measured at every boundary takes time growing with
    // its length squared: only those the line breaking asks for are measured
    // (mostly the breaks), once.
    double x(std::size_t i) const
    {
        if (i == 0 || !layout)
            return 0;
        double& known = measured[i];
        if (std::isnan(known)) {
            const QTextLine line = layout->lineAt(0);
            known = line.isValid() ? std::abs(line.cursorToX(int(offsets[i]))) : 0;
        }
        return known;
    }

    std::unique_ptr<QTextLayout> layout;  // none for an empty paragraph
    mutable std::vector<double> measured;
};

std::vector<ShapedParagraph> shape(const QString& text)
{
    std::vector<ShapedParagraph> paragraphs;
    const QFont font = AnnotationText::referenceFont(AnnotationText::Face::regular);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        ShapedParagraph paragraph;
        paragraph.start = start;
        const QString piece = text.mid(start, end - start);
        paragraph.offsets.push_back(0);
        if (!piece.isEmpty()) {
            paragraph.layout = std::make_unique<QTextLayout>(piece, font);
            QTextLayout& layout = *paragraph.layout;
            layout.setTextOption(option);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece);
            QTextBoundaryFinder words(QTextBoundaryFinder::Line, piece);
            for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary())
                paragraph.offsets.push_back(at);
            paragraph.measured.assign(paragraph.offsets.size(), std::numeric_limits<double>::quiet_NaN());
            std::size_t lastVisible = 0;
            for (std::size_t i = 1; i < paragraph.offsets.size(); ++i) {
                const qsizetype at = paragraph.offsets[i];
                if (!piece.at(at - 1).isSpace())
                    lastVisible = i;
                words.setPosition(at);
                if (at == piece.size() || words.isAtBoundary()) {
                    paragraph.breaks.push_back(i);
                    paragraph.visibleEnds.push_back(lastVisible);
                }
            }
        }
        paragraphs.push_back(std::move(paragraph));
        start = end + 1;
    }
    return paragraphs;
}

double frameWidth(double width, double fontSize)
{
    return std::max(1.0, width - 2 * paddingRatio * fontSize);
}

// Calls `line(first, last)` (boundary indices) for every line of the paragraph
// in a frame `limit` reference units wide; returns the line count.
template <typename LineFn>
int breakParagraph(const ShapedParagraph& p, double limit, LineFn&& line)
{
    const std::size_t length = p.offsets.size() - 1;
    if (length == 0) {
        line(0, 0);
        return 1;
    }
    int count = 0;
    std::size_t begin = 0;
    std::size_t next = 0;  // first break candidate after `begin`
    while (begin < length) {
        while (next < p.breaks.size() && p.breaks[next] <= begin)
            ++next;
        std::size_t taken = 0;
        for (std::size_t k = next; k < p.breaks.size(); ++k) {
            const std::size_t visible = p.visibleEnds[k];
            const double width = visible > begin ? p.x(visible) - p.x(begin) : 0;
            if (width > limit)
                break;
            taken = p.breaks[k];
        }
        if (taken == 0) {
            // The first word alone is wider than the line: break inside it, at
            // least one grapheme per line.
            const std::size_t wordEnd = next < p.breaks.size() ? p.breaks[next] : length;
            taken = begin + 1;
            while (taken < wordEnd && p.x(taken + 1) - p.x(begin) <= limit)
                ++taken;
        }
        line(begin, taken);
        ++count;
        begin = taken;
    }
    return count;
}

int countLines(const std::vector<ShapedParagraph>& paragraphs, double width, double fontSize)
{
    const double limit = frameWidth(width, fontSize) * AnnotationText::referencePixelSize / fontSize;
    int count = 0;
    for (const ShapedParagraph& p : paragraphs)
        count += breakParagraph(p, limit, [](std::size_t, std::size_t) {});
    return count;
}

double heightFor(int lineCount, double fontSize)
{
    const double n = lineCount;
    return std::ceil(n * AnnotationText::lineHeight(fontSize) + (n - 1) * lineGapRatio * fontSize) +
           2 * verticalPaddingRatio * fontSize;
}

}  // namespace

Space Space::none(const QRectF& box)
{
    const QRectF r = box.normalized();
    return {r.top(), r.bottom(), r.left(), r.right()};
}

Space Space::below(const QRectF& box, double maxBottom)
{
    Space space = none(box);
    space.maxBottom = std::max(space.maxBottom, maxBottom);
    return space;
}

double startingFontSize(double lineHeight, bool isCJK)
{
    return std::max(lineHeight * (isCJK ? 0.82 : 0.78), minimumFontSize);
}

int lineCount(const QString& text, double width, double fontSize)
{
    if (!AnnotationText::isUsableSize(fontSize) || std::isnan(width))
        return 0;
    return countLines(shape(text), width, fontSize);
}

double requiredHeight(const QString& text, double width, double fontSize)
{
    if (!AnnotationText::isUsableSize(fontSize) || std::isnan(width))
        return 0;
    return heightFor(lineCount(text, width, fontSize), fontSize);
}

double extraLineSpacing(const QString& text, double width, double fontSize, double height)
{
    if (!AnnotationText::isUsableSize(fontSize) || std::isnan(width))
        return 0;
    const std::vector<ShapedParagraph> shaped = shape(text);
    const int n = countLines(shaped, width, fontSize);
    const double required = heightFor(n, fontSize);
    if (!(required + 1 < height) || n < 2)
        return 0;
    return std::min((height - required) / (n - 1), maxExtraLineSpacingRatio * fontSize);
}

QList<AnnotationText::Line> lines(const QString& text, double width, double fontSize)
{
    QList<AnnotationText::Line> result;
    if (!AnnotationText::isUsableSize(fontSize) || std::isnan(width))
        return result;
    const double scale = fontSize / AnnotationText::referencePixelSize;
    const double limit = frameWidth(width, fontSize) / scale;
    for (const ShapedParagraph& p : shape(text)) {
        breakParagraph(p, limit, [&](std::size_t first, std::size_t last) {
            result.append(
                {p.start + p.offsets[first], p.offsets[last] - p.offsets[first], (p.x(last) - p.x(first)) * scale});
        });
    }
    return result;
}

QList<double> widthOptions(const QRectF& box, const Space& space)
{
    const QRectF b = box.normalized();
    QList<double> options{b.width()};
    if (space.maxRight - b.left() > b.width() + 0.5)
        options.append(space.maxRight - b.left());
    if (space.maxRight - space.minLeft > options.last() + 0.5)
        options.append(space.maxRight - space.minLeft);
    return options;
}

Fit fit(const QString& text, const QRectF& box, double startingFontSize, const Space& space)
{
    const QRectF b = box.normalized();
    if (text.isEmpty() || !(b.width() > 0) || !std::isfinite(startingFontSize))
        return {startingFontSize, b, false};
    const double top = std::min(b.top(), space.minTop), bottom = std::max(b.bottom(), space.maxBottom);
    const double left = std::min(b.left(), space.minLeft), right = std::max(b.right(), space.maxRight);
    const double smallest = std::max(startingFontSize * minimumShrink, minimumFontSize);
    const QList<double> widths = widthOptions(b, {top, bottom, left, right});
    const auto placeX = [&](double w) { return b.left() + w <= right + 0.5 ? b.left() : std::max(left, right - w); };
    const std::vector<ShapedParagraph> shaped = shape(text);
    const auto needed = [&](double w, double f) {
        return std::max(b.height(), heightFor(countLines(shaped, w, f), f));
    };

    if (smallest <= startingFontSize) {
        for (int step = 0;; ++step) {
            const double f = startingFontSize - 0.5 * step;
            if (f < smallest)
                break;
            for (double w : widths) {
                const double h = needed(w, f);
                if (b.top() + h <= bottom + 0.5)
                    return {f, QRectF(placeX(w), b.top(), w, h), false};
            }
        }
    }
    for (double w : widths) {
        const double h = needed(w, smallest);
        if (bottom - h >= top - 0.5)
            return {smallest, QRectF(placeX(w), std::min(b.top(), bottom - h), w, h), false};
    }
    const double w = widths.last();
    return {smallest, QRectF(placeX(w), b.top(), w, std::max(b.height(), bottom - b.top())), true};
}

}  // namespace NebrikAnnotation::TranslatedTextLayout
