// Text shown as code: the tokenizer's single pass over any text (UTF-8, and
// the same bytes taken as UTF-16 for lone surrogates). Tokens come in order,
// never overlap, are never empty and stay inside the text.
#include "NebrikCodeHighlight/CodeTokenizer.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

namespace Fuzz {

namespace {

void check(const QString& code)
{
    const QList<NebrikCodeHighlight::Token> tokens = NebrikCodeHighlight::CodeTokenizer::tokenize(code);
    qsizetype end = 0;
    for (const NebrikCodeHighlight::Token& token : tokens) {
        require(token.length > 0, "a token is never empty");
        require(token.start >= end, "tokens come in order and never overlap");
        end = token.start + token.length;
        require(end <= code.size(), "a token stays inside the text");
    }
}

}  // namespace

int fuzzCodeTokens(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = bytes(data, size);
    check(QString::fromUtf8(input));
    check(QString(reinterpret_cast<const QChar*>(input.constData()), input.size() / 2));
    return 0;
}

}  // namespace Fuzz
