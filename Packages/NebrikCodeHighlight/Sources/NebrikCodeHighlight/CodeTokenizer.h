#pragma once
// The lexer behind code colouring: one pass over the text, left to right, that
// splits it into tokens of nine kinds with one grammar (Swift's) whatever the
// language of the text. Everything it puts in no kind is plain text.
//
// The pass is linear in the text: nesting (block comments inside block comments,
// strings inside string interpolations inside strings) is kept on an explicit
// stack, never by recursion, so hostile input costs time in proportion to its
// length and never deep stack. Unterminated comments and strings run to the end
// of the text (a single-line string to the end of its line).
#include <QList>
#include <QStringView>

namespace NebrikCodeHighlight {

enum class TokenKind { keyword, string, type, call, number, comment, property, dotAccess, preprocessing };

struct Token {
    qsizetype start = 0;   // UTF-16 offset
    qsizetype length = 0;  // UTF-16 units
    TokenKind kind = TokenKind::keyword;
    bool operator==(const Token&) const = default;
};

namespace CodeTokenizer {

// Tokens in text order, never overlapping, never empty.
QList<Token> tokenize(QStringView code);

// Whether a code point separates words for the grammar: anything that is not a
// letter or digit, except '_', '"', '#', '@' and '$'.
bool isDelimiter(char32_t codePoint);

}  // namespace CodeTokenizer

}  // namespace NebrikCodeHighlight
