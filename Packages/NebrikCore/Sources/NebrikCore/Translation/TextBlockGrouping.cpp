#include "NebrikCore/Translation/TextBlockGrouping.h"

#include "NebrikCore/Translation/ListMarker.h"
#include "NebrikCore/Translation/TextCharacters.h"
#include "Platform/Text/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NebrikCore::TextBlockGrouping {

namespace Unicode = Platform::UnicodeText;
using namespace TextCharacters;

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The smallest rectangle holding both (standardised) rectangles.
QRectF united(const QRectF& a, const QRectF& b)
{
    const double left = std::min(a.left(), b.left());
    const double top = std::min(a.top(), b.top());
    return QRectF(left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top);
}

// Reading order of two boxes: tops within `rowBound` of each other make one
// row, read left to right; otherwise the higher comes first. Not a strict weak
// order (rows are decided pair by pair), so it is only ever given to the
// insertion sort below.
bool readsBefore(const QRectF& a, const QRectF& b, double rowBound)
{
    const double dy = std::abs(a.top() - b.top());
    if (dy > rowBound)
        return a.top() < b.top();
    return a.left() < b.left();
}

// A stable insertion sort that only ever compares elements inside the range,
// whatever the comparator does: the standard sorts need a strict weak order and
// may read past the range without one. It moves indices, so that shifting is
// cheap, then puts the items in that order.
template <typename T, typename Less>
void stableInsertionSort(QList<T>& items, Less less)
{
    const qsizetype n = items.size();
    std::vector<qsizetype> order(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i)
        order[size_t(i)] = i;
    for (size_t i = 1; i < order.size(); ++i) {
        const qsizetype moving = order[i];
        size_t j = i;
        while (j > 0 && less(items.at(moving), items.at(order[j - 1]))) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = moving;
    }
    QList<T> sorted;
    sorted.reserve(n);
    for (const qsizetype i : order)
        sorted.append(std::move(items[i]));
    items = std::move(sorted);
}

bool linesReadBefore(const Placed& a, const Placed& b)
{
    return readsBefore(a.box, b.box, 0.5 * std::min(a.box.height(), b.box.height()));
}

bool blocksReadBefore(const TextBlock& a, const TextBlock& b)
{
    return readsBefore(a.pixelBox.normalized(), b.pixelBox.normalized(), 0.5 * std::min(a.lineHeight, b.lineHeight));
}

// A block being built; the heights are kept sorted so that its median is at hand.
struct Open {
    QList<Placed> members;
    QRectF box;
    std::vector<double> sortedHeights;
    double medianHeight = 0;

    void add(const Placed& p)
    {
        box = members.isEmpty() ? p.box : united(box, p.box);
        members.append(p);
        sortedHeights.insert(std::upper_bound(sortedHeights.begin(), sortedHeights.end(), p.box.height()),
                             p.box.height());
        const size_t n = sortedHeights.size();
        medianHeight = n % 2 ? sortedHeights[n / 2] : (sortedHeights[n / 2 - 1] + sortedHeights[n / 2]) / 2;
    }
};

bool mergeTest(const Placed& p, const Open& o, const Tolerances& t)
{
    const double m = o.medianHeight;
    const double gap = p.box.top() - o.box.bottom();
    if (!(gap < m * t.verticalGapRatio) || !(-(m * t.verticalOverlapRatio) < gap))
        return false;
    const double q = p.box.height() / (m > 0.001 ? m : 0.001);
    if (!(t.lineHeightRatioRange.lower <= q && q <= t.lineHeightRatioRange.upper))
        return false;
    if (std::abs(p.box.left() - o.box.left()) <= 0.7 * m * t.leftEdgeCharWidths)
        return true;
    const double w = std::min(p.box.width(), o.box.width());
    if (!(w > 0))
        return false;
    const double overlap = std::min(p.box.right(), o.box.right()) - std::max(p.box.left(), o.box.left());
    return overlap / w >= t.horizontalOverlapRatio;
}

bool isFiniteBox(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

TextBlock blockOf(const QList<Placed>& run, const Tolerances& t)
{
    TextBlock block;
    QStringList texts;
    std::vector<double> heights;
    block.confidence = run.first().line.confidence;
    block.pixelBox = run.first().box;
    for (const Placed& p : run) {
        block.lines.append(p.line);
        texts.append(p.line.text);
        heights.push_back(p.box.height());
        block.pixelBox = united(block.pixelBox, p.box);
        block.confidence = std::min(block.confidence, p.line.confidence);
    }
    block.text = join(texts);
    block.lineHeight = median(std::move(heights));
    if (t.listMarkersStartBlocks) {
        if (const std::optional<ListMarker::Split> split = ListMarker::split(block.text))
            block.marker = split->marker;
    }
    return block;
}

}  // namespace

QRectF pixelBox(const QRectF& normalizedBox, const QSizeF& imageSize)
{
    const QRectF n = normalizedBox.normalized();
    const double w = imageSize.width();
    const double h = imageSize.height();
    return QRectF(w * n.left(), h * (1 - n.bottom()), w * n.width(), h * n.height()).normalized();
}

QList<TextBlock> group(const QList<RecognizedLine>& lines, const QSizeF& imageSize, const Tolerances& t)
{
    if (!(imageSize.width() > 0) || !(imageSize.height() > 0))
        return {};

    QList<Placed> placed;
    placed.reserve(lines.size());
    for (const RecognizedLine& line : lines) {
        if (!(line.confidence >= t.minConfidence) || trimmedBlanks(line.text).isEmpty())
            continue;
        const QRectF box = pixelBox(line.normalizedBox, imageSize);
        // Also drops boxes a recogniser filled with NaN or infinity.
        if (!(box.width() > 0) || !(box.height() > 0) || !isFiniteBox(box))
            continue;
        placed.append({line, box});
    }
    stableInsertionSort(placed, linesReadBefore);

    std::vector<Open> open;
    for (const Placed& p : placed) {
        Open* best = nullptr;
        double bestGap = 0;
        for (Open& o : open) {
            if (!mergeTest(p, o, t))
                continue;
            const double gap = p.box.top() - o.box.bottom();
            if (!best || gap < bestGap) {
                best = &o;
                bestGap = gap;
            }
        }
        if (!best) {
            open.emplace_back();
            best = &open.back();
        }
        best->add(p);
    }

    QList<TextBlock> blocks;
    for (const Open& o : open) {
        for (const QList<Placed>& run : hardBreakRuns(o.members, o.box.width(), t))
            blocks.append(blockOf(run, t));
    }
    stableInsertionSort(blocks, blocksReadBefore);

    const qsizetype maxBlocks = std::max<qint64>(t.maxBlocks, 0);
    if (blocks.size() <= maxBlocks)
        return withIndentLevels(std::move(blocks));

    // Too many: keep the largest, ties in reading order, then read them again.
    std::stable_sort(blocks.begin(), blocks.end(), [](const TextBlock& a, const TextBlock& b) {
        const QRectF ra = a.pixelBox.normalized();
        const QRectF rb = b.pixelBox.normalized();
        return ra.width() * ra.height() > rb.width() * rb.height();
    });
    blocks.resize(maxBlocks);
    stableInsertionSort(blocks, blocksReadBefore);
    return withIndentLevels(std::move(blocks));
}

QString join(const QStringList& texts)
{
    QString result;
    for (const QString& text : texts) {
        const QString piece = trimmedBlanks(text);
        if (piece.isEmpty())
            continue;
        if (result.isEmpty()) {
            result = piece;
            continue;
        }
        const QString last = lastCharacter(result);
        const QString first = firstCharacter(piece);
        if (last == u"-" && isLowercaseCharacter(first) && !isCJKCharacter(first)) {
            result.chop(1);
            result += piece;
        } else if (isCJKCharacter(last) || isCJKCharacter(first)) {
            result += piece;
        } else {
            result += QLatin1Char(' ');
            result += piece;
        }
    }
    return result;
}

bool isCJK(QStringView character)
{
    return isCJKCharacter(character);
}

bool isPredominantlyCJK(QStringView text)
{
    qsizetype counted = 0;
    qsizetype cjk = 0;
    const QList<qsizetype> bounds = Unicode::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView c = text.mid(bounds[i], bounds[i + 1] - bounds[i]);
        const bool isCjk = isCJKCharacter(c);
        if (isCjk || isLetterCharacter(c)) {
            ++counted;
            if (isCjk)
                ++cjk;
        }
    }
    return counted > 0 && counted <= 2 * cjk;
}

QList<QList<Placed>> hardBreakRuns(const QList<Placed>& members, double blockWidth, const Tolerances& t)
{
    if (members.isEmpty())
        return {};
    if (!(blockWidth > 0) || members.size() == 1)
        return {members};

    double left = members.first().box.left();
    double right = members.first().box.right();
    for (const Placed& p : members) {
        left = std::min(left, p.box.left());
        right = std::max(right, p.box.right());
    }
    const double span = right - left > 1.0 ? right - left : 1.0;
    const auto isShort = [&](const Placed& p) { return (p.box.right() - left) / span < t.lineFullRatio; };

    qsizetype shortCount = 0;
    for (qsizetype i = 0; i + 1 < members.size(); ++i)
        shortCount += isShort(members[i]) ? 1 : 0;
    const bool breaksAtShortLines = double(shortCount) / double(members.size() - 1) >= t.raggedRightRatio;

    const auto startsItem = [&](const Placed& p) {
        return t.listMarkersStartBlocks && ListMarker::startsListItem(p.line.text);
    };
    QList<QList<Placed>> runs;
    QList<Placed> current;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const Placed& p = members[i];
        if (!current.isEmpty() && startsItem(p)) {
            runs.append(current);
            current.clear();
        }
        current.append(p);
        if (i + 1 < members.size() && breaksAtShortLines && isShort(p) && !startsItem(members[i + 1])) {
            runs.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        runs.append(current);
    return runs;
}

QList<TextBlock> withIndentLevels(QList<TextBlock> blocks)
{
    if (blocks.isEmpty())
        return blocks;
    double left = blocks.first().pixelBox.normalized().left();
    for (const TextBlock& b : blocks)
        left = std::min(left, b.pixelBox.normalized().left());
    for (TextBlock& b : blocks) {
        const double unit = 0.6 * b.lineHeight > 1.0 ? 0.6 * b.lineHeight : 1.0;
        const double level = std::round((b.pixelBox.normalized().left() - left) / unit);
        // Clamped as a double, so that no NaN or huge value is converted.
        b.indentLevel = level >= 6 ? 6 : level > 0 ? qint64(level) : 0;
    }
    return blocks;
}

}  // namespace NebrikCore::TextBlockGrouping
