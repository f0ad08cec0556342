#include "NebrikCodeHighlight/CodeTokenizer.h"

#include <QChar>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace NebrikCodeHighlight::CodeTokenizer {

namespace {

const std::unordered_set<std::u16string_view>& keywords()
{
    static const std::unordered_set<std::u16string_view> set{
        u"actor",
        u"any",
        u"as",
        u"associatedtype",
        u"async",
        u"await",
        u"borrowing",
        u"break",
        u"case",
        u"catch",
        u"class",
        u"consume",
        u"consuming",
        u"continue",
        u"convenience",
        u"default",
        u"defer",
        u"deinit",
        u"didSet",
        u"do",
        u"dynamic",
        u"else",
        u"enum",
        u"extension",
        u"fallthrough",
        u"false",
        u"fileprivate",
        u"final",
        u"for",
        u"func",
        u"get",
        u"guard",
        u"if",
        u"import",
        u"in",
        u"indirect",
        u"init",
        u"inout",
        u"internal",
        u"is",
        u"lazy",
        u"let",
        u"macro",
        u"mutating",
        u"nil",
        u"nonisolated",
        u"nonmutating",
        u"open",
        u"operator",
        u"optional",
        u"override",
        u"package",
        u"precedencegroup",
        u"private",
        u"protocol",
        u"public",
        u"repeat",
        u"required",
        u"rethrows",
        u"return",
        u"self",
        u"Self",
        u"set",
        u"some",
        u"static",
        u"struct",
        u"subscript",
        u"super",
        u"switch",
        u"throw",
        u"throws",
        u"true",
        u"try",
        u"typealias",
        u"unowned",
        u"var",
        u"weak",
        u"where",
        u"while",
        u"willSet",
        u"Any",
    };
    return set;
}

// Keywords after which a '.' starts a member of a value, not an implicit member.
bool keywordEndsValue(std::u16string_view word)
{
    return word == u"self" || word == u"Self" || word == u"super" || word == u"true" || word == u"false" ||
           word == u"nil";
}

struct Frame {
    enum class Kind { code, string } kind = Kind::code;
    // Strings: the number of '#' around a raw string, multi-line or not, and where
    // the part not yet emitted began.
    int hashes = 0;
    bool multiline = false;
    qsizetype segmentStart = 0;
    // Code inside an interpolation: open parentheses not yet closed.
    int parenDepth = 0;
};

class Lexer {
public:
    explicit Lexer(QStringView text) : m_text(text), m_n(text.size()) {}

    QList<Token> run()
    {
        m_stack.push_back(Frame{});
        while (m_i < m_n) {
            if (m_stack.back().kind == Frame::Kind::string)
                scanString();
            else
                scanCode();
        }
        // A string left open runs to the end of the text; the strings around an
        // open interpolation were emitted up to it already.
        if (m_stack.back().kind == Frame::Kind::string)
            emit(m_stack.back().segmentStart, m_n, TokenKind::string);
        return std::move(m_tokens);
    }

private:
    char16_t at(qsizetype i) const { return i < m_n ? m_text[i].unicode() : u'\0'; }

    char32_t codePointAt(qsizetype i, int* units) const
    {
        const char16_t c = at(i);
        if (QChar::isHighSurrogate(c) && i + 1 < m_n && QChar::isLowSurrogate(at(i + 1))) {
            *units = 2;
            return QChar::surrogateToUcs4(c, at(i + 1));
        }
        *units = 1;
        return c;
    }

    static bool isIdentifierStart(char32_t c) { return c == '_' || QChar::isLetter(c); }
    static bool isIdentifierPart(char32_t c) { return c == '_' || QChar::isLetterOrNumber(c) || QChar::isMark(c); }
    static bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
    static bool isHexDigit(char16_t c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    void emit(qsizetype start, qsizetype end, TokenKind kind)
    {
        if (end <= start)
            return;
        // Pieces of one string split by nothing (an escape, say) stay one token.
        if (!m_tokens.isEmpty()) {
            Token& last = m_tokens.last();
            if (last.kind == kind && last.start + last.length == start) {
                last.length += end - start;
                return;
            }
        }
        m_tokens.append(Token{start, end - start, kind});
    }

    qsizetype identifierEnd(qsizetype i) const
    {
        while (i < m_n) {
            int units = 1;
            if (!isIdentifierPart(codePointAt(i, &units)))
                break;
            i += units;
        }
        return i;
    }

    qsizetype countHashes(qsizetype i, int limit) const
    {
        qsizetype k = 0;
        while (k < limit && at(i + k) == u'#')
            ++k;
        return k;
    }

    void openString(qsizetype start, qsizetype quote, int hashes)
    {
        Frame frame;
        frame.kind = Frame::Kind::string;
        frame.hashes = hashes;
        frame.segmentStart = start;
        frame.multiline = at(quote + 1) == u'"' && at(quote + 2) == u'"';
        m_i = quote + (frame.multiline ? 3 : 1);
        m_stack.push_back(frame);
    }

    void closeString(qsizetype end)
    {
        emit(m_stack.back().segmentStart, end, TokenKind::string);
        m_stack.pop_back();
        m_i = end;
        m_endsValue = true;
        m_afterDot = false;
    }

    void scanString()
    {
        Frame& frame = m_stack.back();
        while (m_i < m_n) {
            const char16_t c = at(m_i);
            if (c == u'\\') {
                const qsizetype h = countHashes(m_i + 1, frame.hashes);
                if (h == frame.hashes) {
                    const qsizetype next = m_i + 1 + h;
                    if (at(next) == u'(' && next < m_n) {
                        emit(frame.segmentStart, next + 1, TokenKind::string);
                        Frame code;
                        code.kind = Frame::Kind::code;
                        m_stack.push_back(code);
                        m_i = next + 1;
                        m_endsValue = false;
                        m_afterDot = false;
                        return;
                    }
                    // An escape: the escaped unit is never a closing quote.
                    m_i = std::min(m_n, next + 1);
                    continue;
                }
                ++m_i;
                continue;
            }
            if (c == u'"') {
                const qsizetype quotes = frame.multiline ? 3 : 1;
                bool closes = true;
                for (qsizetype q = 1; q < quotes; ++q)
                    closes = closes && at(m_i + q) == u'"';
                if (closes && countHashes(m_i + quotes, frame.hashes) == frame.hashes) {
                    closeString(m_i + quotes + frame.hashes);
                    return;
                }
                ++m_i;
                continue;
            }
            if ((c == u'\n' || c == u'\r') && !frame.multiline) {
                // An unterminated single-line string ends with its line.
                closeString(m_i);
                return;
            }
            ++m_i;
        }
    }

    void scanCode()
    {
        const qsizetype start = m_i;
        const char16_t c = at(m_i);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            ++m_i;
            return;
        }
        if (c == u'/' && at(m_i + 1) == u'/') {
            qsizetype end = m_i + 2;
            while (end < m_n && at(end) != u'\n' && at(end) != u'\r')
                ++end;
            emit(start, end, TokenKind::comment);
            m_i = end;
            return;
        }
        if (c == u'/' && at(m_i + 1) == u'*') {
            int depth = 1;
            qsizetype end = m_i + 2;
            while (end < m_n && depth > 0) {
                if (at(end) == u'/' && at(end + 1) == u'*') {
                    ++depth;
                    end += 2;
                } else if (at(end) == u'*' && at(end + 1) == u'/') {
                    --depth;
                    end += 2;
                } else {
                    ++end;
                }
            }
            emit(start, std::min(end, m_n), TokenKind::comment);
            m_i = std::min(end, m_n);
            return;
        }
        if (c == u'#') {
            const qsizetype hashes = countHashes(m_i, int(std::min<qsizetype>(m_n - m_i, 255)));
            if (at(m_i + hashes) == u'"') {
                openString(start, m_i + hashes, int(hashes));
                return;
            }
            int units = 1;
            if (hashes == 1 && m_i + 1 < m_n && isIdentifierStart(codePointAt(m_i + 1, &units))) {
                const qsizetype end = identifierEnd(m_i + 1);
                emit(start, end, TokenKind::preprocessing);
                m_i = end;
                m_endsValue = false;
                m_afterDot = false;
                return;
            }
            m_i += hashes;
            m_endsValue = false;
            m_afterDot = false;
            return;
        }
        if (c == u'"') {
            openString(start, m_i, 0);
            return;
        }
        if (isDigit(c)) {
            scanNumber();
            return;
        }
        if (c == u'@') {
            int units = 1;
            if (m_i + 1 < m_n && isIdentifierStart(codePointAt(m_i + 1, &units))) {
                const qsizetype end = identifierEnd(m_i + 1);
                emit(start, end, TokenKind::keyword);
                m_i = end;
                m_endsValue = false;
                m_afterDot = false;
                return;
            }
        }
        if (c == u'`') {
            // An escaped name: a keyword used as an identifier is no keyword.
            const qsizetype end = identifierEnd(m_i + 1);
            if (end > m_i + 1 && at(end) == u'`') {
                classifyIdentifier(start, end + 1, false);
                return;
            }
        }
        int units = 1;
        const char32_t cp = codePointAt(m_i, &units);
        if (isIdentifierStart(cp) || (c == u'$' && m_i + 1 < m_n)) {
            const qsizetype end = identifierEnd(m_i + units);
            classifyIdentifier(start, end, true);
            return;
        }
        if (c == u'.') {
            const bool rangeOperator = at(m_i + 1) == u'.' || (m_i > 0 && at(m_i - 1) == u'.');
            m_afterDot = !rangeOperator;
            m_dotImplicit = !m_endsValue;
            m_endsValue = false;
            ++m_i;
            return;
        }
        Frame& frame = m_stack.back();
        if (c == u'(') {
            ++frame.parenDepth;
        } else if (c == u')') {
            if (frame.parenDepth == 0 && m_stack.size() > 1) {
                // The end of an interpolation: back into its string.
                m_stack.pop_back();
                m_stack.back().segmentStart = m_i;
                ++m_i;
                return;
            }
            frame.parenDepth = std::max(0, frame.parenDepth - 1);
        }
        m_endsValue = c == u')' || c == u']' || c == u'?' || c == u'!' || c == u'>';
        m_afterDot = false;
        m_i += units;
    }

    void classifyIdentifier(qsizetype start, qsizetype end, bool keywordsAllowed)
    {
        const QStringView word = m_text.mid(start, end - start);
        const std::u16string_view key(reinterpret_cast<const char16_t*>(word.utf16()), size_t(word.size()));
        const bool call = at(end) == u'(';
        std::optional<TokenKind> kind;
        bool endsValue = true;
        if (m_afterDot) {
            kind = call ? TokenKind::call : (m_dotImplicit ? TokenKind::dotAccess : TokenKind::property);
        } else if (keywordsAllowed && keywords().count(key)) {
            kind = TokenKind::keyword;
            endsValue = keywordEndsValue(key);
        } else if (word.front().isUpper()) {
            kind = TokenKind::type;
        } else if (call) {
            kind = TokenKind::call;
        }
        if (kind)
            emit(start, end, *kind);
        m_i = end;
        m_endsValue = endsValue;
        m_afterDot = false;
    }

    void scanNumber()
    {
        const qsizetype start = m_i;
        qsizetype i = m_i;
        const char16_t prefix = at(i + 1);
        const bool based = at(i) == u'0' && (prefix == u'x' || prefix == u'X' || prefix == u'o' || prefix == u'O' ||
                                             prefix == u'b' || prefix == u'B');
        const bool hex = based && (prefix == u'x' || prefix == u'X');
        auto digits = [&](qsizetype j, bool hexDigits) {
            while (j < m_n && ((hexDigits ? isHexDigit(at(j)) : isDigit(at(j))) || at(j) == u'_'))
                ++j;
            return j;
        };
        if (based) {
            i = digits(i + 2, hex);
            if (hex && at(i) == u'.' && isHexDigit(at(i + 1)))
                i = digits(i + 1, true);
        } else {
            i = digits(i, false);
            if (at(i) == u'.' && isDigit(at(i + 1)))
                i = digits(i + 1, false);
        }
        const char16_t e = at(i);
        const bool exponent = hex ? (e == u'p' || e == u'P') : (!based && (e == u'e' || e == u'E'));
        if (exponent) {
            qsizetype j = i + 1;
            if (at(j) == u'+' || at(j) == u'-')
                ++j;
            if (isDigit(at(j)))
                i = digits(j, false);
        }
        emit(start, i, TokenKind::number);
        m_i = i;
        m_endsValue = true;
        m_afterDot = false;
    }

    QStringView m_text;
    qsizetype m_n = 0;
    qsizetype m_i = 0;
    std::vector<Frame> m_stack;
    QList<Token> m_tokens;
    bool m_endsValue = false;
    bool m_afterDot = false;
    bool m_dotImplicit = false;
};

}  // namespace

QList<Token> tokenize(QStringView code)
{
    return Lexer(code).run();
}

bool isDelimiter(char32_t c)
{
    if (c == '_' || c == '"' || c == '#' || c == '@' || c == '$')
        return false;
    return !QChar::isLetterOrNumber(c);
}

}  // namespace NebrikCodeHighlight::CodeTokenizer
