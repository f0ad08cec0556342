// Grouping the recognised lines of a picture into text blocks, at 500, 2,000
// and 5,000 lines of a two-column page of paragraphs and bulleted items,
// reported in recogniser order (each column top to bottom). The goal is 2,000
// lines in under 20 ms on 2 cores. Beside it, as the reference, the least any
// grouping does: the lines' pixel boxes in a plain stable sort by row.
#include "NebrikCore/Translation/TextBlockGrouping.h"

#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace NebrikCore;

namespace {

constexpr double lineHeight = 16;
constexpr double lineStep = 20;
constexpr double columnWidth = 700;
constexpr double imageWidth = 1600;

double imageHeight(int count)
{
    return (count / 2 + count / 12 + 4) * lineStep * 1.6;
}

QList<RecognizedLine> page(int count)
{
    QRandomGenerator random(7);
    const QSizeF size(imageWidth, imageHeight(count));
    QList<RecognizedLine> lines;
    for (int column = 0; column < 2; ++column) {
        const double left = 60 + column * (columnWidth + 80);
        double y = 40;
        int inParagraph = 0;
        int paragraphLength = 4 + int(random.bounded(5));
        bool bulleted = false;
        for (int i = 0; i < count / 2; ++i) {
            const bool last = inParagraph == paragraphLength - 1;
            const double indent = bulleted ? 24 : 0;
            const double width = last ? 120 + random.bounded(400.0) : columnWidth - indent - random.bounded(30.0);
            QString text = QStringLiteral("words of line %1 in a paragraph").arg(i);
            if (bulleted && inParagraph == 0)
                text = QStringLiteral("• ") + text;
            const QRectF pixels(left + indent, y, width, lineHeight);
            lines.append({text,
                          QRectF(pixels.x() / size.width(), 1 - pixels.bottom() / size.height(),
                                 pixels.width() / size.width(), pixels.height() / size.height()),
                          0.9f});
            y += lineStep;
            if (++inParagraph == paragraphLength) {
                inParagraph = 0;
                paragraphLength = 2 + int(random.bounded(6));
                bulleted = random.bounded(3) == 0;
                y += bulleted ? 4 : lineStep;
            }
        }
    }
    return lines;
}

void BM_TextBlockGrouping(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QList<RecognizedLine> lines = page(count);
    const QSizeF size(imageWidth, imageHeight(count));
    for (auto _ : state) {
        const QList<TextBlock> blocks = TextBlockGrouping::group(lines, size);
        benchmark::DoNotOptimize(blocks.size());
    }
    state.SetComplexityN(count);
}

void BM_TextBlockGroupingReferenceRowSort(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QList<RecognizedLine> lines = page(count);
    const QSizeF size(imageWidth, imageHeight(count));
    for (auto _ : state) {
        std::vector<QRectF> boxes;
        boxes.reserve(size_t(lines.size()));
        for (const RecognizedLine& line : lines)
            boxes.push_back(TextBlockGrouping::pixelBox(line.normalizedBox, size));
        std::stable_sort(boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        benchmark::DoNotOptimize(boxes.data());
    }
    state.SetComplexityN(count);
}

}  // namespace

BENCHMARK(BM_TextBlockGrouping)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_TextBlockGroupingReferenceRowSort)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
