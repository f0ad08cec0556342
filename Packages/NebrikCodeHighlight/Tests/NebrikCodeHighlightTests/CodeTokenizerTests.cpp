// The lexer over small code fixtures, one row per construct: what each token is
// and where it ends matters more than any one colour.
#include "NebrikCodeHighlight/CodeTokenizer.h"

#include <QString>
#include <TestSupport/TestSupport.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace NebrikCodeHighlight;

namespace {

using K = TokenKind;
using Expected = std::vector<std::pair<QString, TokenKind>>;

Expected tokensOf(const QString& code)
{
    Expected out;
    for (const Token& token : CodeTokenizer::tokenize(code))
        out.emplace_back(code.mid(token.start, token.length), token.kind);
    return out;
}

struct Case {
    const char* name;
    QString code;
    Expected tokens;
};

using TestSupport::PrintTo;

class CodeTokenizerTable : public testing::TestWithParam<Case> {};

TEST_P(CodeTokenizerTable, SplitsIntoKinds)
{
    const Case& c = GetParam();
    EXPECT_EQ(tokensOf(c.code), c.tokens) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fixtures, CodeTokenizerTable, testing::Values(
    Case{"declaration", u"let count: Int = 42"_qs,
         {{u"let"_qs, K::keyword}, {u"Int"_qs, K::type}, {u"42"_qs, K::number}}},
    Case{"calls, properties and implicit members", u"view.layout(at: .center)\nreturn .none"_qs,
         {{u"layout"_qs, K::call}, {u"center"_qs, K::dotAccess}, {u"return"_qs, K::keyword}, {u"none"_qs, K::dotAccess}}},
    Case{"member after a value", u"self.name + items[0].count"_qs,
         {{u"self"_qs, K::keyword}, {u"name"_qs, K::property}, {u"0"_qs, K::number}, {u"count"_qs, K::property}}},
    Case{"free call and type call", u"print(String(x))"_qs,
         {{u"print"_qs, K::call}, {u"String"_qs, K::type}}},
    Case{"line comment ends at the line", u"a // note \"x\"\nb"_qs,
         {{u"// note \"x\""_qs, K::comment}}},
    Case{"nested block comment", u"/* a /* b */ c */ let"_qs,
         {{u"/* a /* b */ c */"_qs, K::comment}, {u"let"_qs, K::keyword}}},
    Case{"unterminated block comment runs to the end", u"x /* open /* deeper */ still"_qs,
         {{u"/* open /* deeper */ still"_qs, K::comment}}},
    Case{"string with escaped quote", uR"x(s = "a\"b" + c)x"_qs,
         {{uR"x("a\"b")x"_qs, K::string}}},
    Case{"interpolation colours the code inside", uR"x("n=\(count(of: x)) items")x"_qs,
         {{uR"x("n=\()x"_qs, K::string}, {u"count"_qs, K::call}, {uR"x() items")x"_qs, K::string}}},
    Case{"string inside an interpolation", uR"x("a\(f("b\(1)c"))d" x)x"_qs,
         {{uR"x("a\()x"_qs, K::string}, {u"f"_qs, K::call}, {uR"x("b\()x"_qs, K::string}, {u"1"_qs, K::number},
          {uR"x()c")x"_qs, K::string}, {uR"x()d")x"_qs, K::string}}},
    Case{"multi-line string keeps quotes and lines", u"let s = \"\"\"\none \"two\"\nthree\n\"\"\"\nlet"_qs,
         {{u"let"_qs, K::keyword}, {u"\"\"\"\none \"two\"\nthree\n\"\"\""_qs, K::string}, {u"let"_qs, K::keyword}}},
    Case{"raw string ignores plain escapes and quotes", uR"x(#"a\n"b"# x)x"_qs,
         {{uR"x(#"a\n"b"#)x"_qs, K::string}}},
    Case{"raw string interpolation needs its hashes", uR"x(#"\(no) \#(yes)"#)x"_qs,
         {{uR"x(#"\(no) \#()x"_qs, K::string}, {uR"x()"#)x"_qs, K::string}}},
    Case{"raw multi-line string", u"##\"\"\"\n\"\"\"# still\n\"\"\"## end"_qs,
         {{u"##\"\"\"\n\"\"\"# still\n\"\"\"##"_qs, K::string}}},
    Case{"unterminated single-line string ends with its line", u"\"open\nlet"_qs,
         {{u"\"open"_qs, K::string}, {u"let"_qs, K::keyword}}},
    Case{"numbers with separators, bases and exponents", u"1_000_000 0xFF_FF 0b1010 0o17 3.14_15 1e-3 0x1.8p4"_qs,
         {{u"1_000_000"_qs, K::number}, {u"0xFF_FF"_qs, K::number}, {u"0b1010"_qs, K::number},
          {u"0o17"_qs, K::number}, {u"3.14_15"_qs, K::number}, {u"1e-3"_qs, K::number}, {u"0x1.8p4"_qs, K::number}}},
    Case{"range operator is no member access", u"0..<n"_qs,
         {{u"0"_qs, K::number}}},
    Case{"preprocessing and attributes", u"#if DEBUG\n@MainActor func f() {}\n#endif"_qs,
         {{u"#if"_qs, K::preprocessing}, {u"DEBUG"_qs, K::type}, {u"@MainActor"_qs, K::keyword},
          {u"func"_qs, K::keyword}, {u"f"_qs, K::call}, {u"#endif"_qs, K::preprocessing}}},
    Case{"escaped name is no keyword", u"let `default` = 1"_qs,
         {{u"let"_qs, K::keyword}, {u"1"_qs, K::number}}},
    Case{"identifiers beyond ASCII", u"let größe = Ñame(π)"_qs,
         {{u"let"_qs, K::keyword}, {u"Ñame"_qs, K::type}}},
    Case{"empty text", QString(), {}}
));
// clang-format on

TEST(CodeTokenizer, HostileInputStaysLinearAndCoversOnlyTheText)
{
    // Deep nesting that a recursive lexer would descend into: 50,000 open
    // interpolations and 50,000 open comments.
    QString interpolations;
    for (int i = 0; i < 50000; ++i)
        interpolations += u"\"\\("_qs;
    QString comments = QString(u"/*"_qs).repeated(50000);
    for (const QString& code : {interpolations, comments}) {
        const QList<Token> tokens = CodeTokenizer::tokenize(code);
        qsizetype end = 0;
        for (const Token& token : tokens) {
            EXPECT_GE(token.start, end);
            EXPECT_GT(token.length, 0);
            end = token.start + token.length;
        }
        EXPECT_LE(end, code.size());
    }
}

TEST(CodeTokenizer, DelimitersAreWhatSeparatesWords)
{
    for (char32_t c : {U'_', U'"', U'#', U'@', U'$', U'a', U'Z', U'7', U'ж', U'字'})
        EXPECT_FALSE(CodeTokenizer::isDelimiter(c)) << int(c);
    for (char32_t c : {U'=', U'(', U'.', U'-', U'`', U'\'', U'😀'})
        EXPECT_TRUE(CodeTokenizer::isDelimiter(c)) << int(c);
}

}  // namespace
