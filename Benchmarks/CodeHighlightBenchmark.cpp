// Code colouring of 100,000 characters of code (goal: at most 20 ms), beside a
// plain scan of the same text in the same run: one pass that classifies every
// unit as a word character or not, the least any lexer must do.
#include "NebrikCodeHighlight/CodeHighlighter.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

const QString& code100k()
{
    static const QString code = [] {
        const QString chunk = u"// Keeps the stickers of one group together.\n"
                              "struct StickerGroup: Codable {\n"
                              "    let id: UUID\n"
                              "    var name = \"Group \\(index + 1)\"\n"
                              "    var colour: Int = 0xFF_88_00\n"
                              "    /* nested /* comments */ too */\n"
                              "    func move(by offset: Double) -> Bool {\n"
                              "        guard offset != 0.0 else { return false }\n"
                              "        frames = frames.map { $0.offsetBy(dx: offset * 1_000, dy: .zero) }\n"
                              "        #if DEBUG\n"
                              "        print(#\"raw \"text\"\"#)\n"
                              "        #endif\n"
                              "        return true\n"
                              "    }\n"
                              "}\n"_qs;
        QString text;
        while (text.size() < 100000)
            text += chunk;
        return text.left(100000);
    }();
    return code;
}

void BM_PlainScanOfCode(benchmark::State& state)
{
    const QString& code = code100k();
    for (auto _ : state) {
        qsizetype words = 0;
        for (QChar c : code)
            words += c.isLetterOrNumber() || c == u'_';
        benchmark::DoNotOptimize(words);
    }
}

void BM_HighlightCode100k(benchmark::State& state)
{
    const QString& code = code100k();
    for (auto _ : state) {
        auto result = NebrikCodeHighlight::CodeHighlighter::highlight(code, false);
        benchmark::DoNotOptimize(result);
    }
}

}  // namespace

BENCHMARK(BM_PlainScanOfCode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HighlightCode100k)->Unit(benchmark::kMillisecond)->MinTime(1.0);
