#include "NebrikCore/Models/ClipSubkind.h"

#include "Platform/Text/UnicodeText.h"

#include <array>
#include <string_view>
#include <unicode/uchar.h>

namespace NebrikCore {

namespace ClipSubkinds {

namespace {

// A character counts as a hexadecimal digit when it is one code point that the
// Unicode data calls one (the ASCII forms and their full-width twins).
bool isHexDigitCharacter(const QString& character)
{
    const QList<uint> codePoints = character.toUcs4();
    return codePoints.size() == 1 && u_isxdigit(UChar32(codePoints.first()));
}

// Rows split at line feeds; a CR LF pair is one character and does not split.
QList<QStringView> tableLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && !(i > 0 && text[i - 1] == u'\r')) {
            if (i > start)
                lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    if (text.size() > start)
        lines.append(text.sliced(start));
    return lines;
}

}  // namespace

bool isVideoFile(ClipSubkind subkind)
{
    return subkind == ClipSubkind::videoFile || subkind == ClipSubkind::recording;
}

bool isAudioFile(ClipSubkind subkind)
{
    return subkind == ClipSubkind::audioFile;
}

ClipSubkind detect(ClipKind kind, const std::optional<QString>& plainText)
{
    if (kind == ClipKind::color || !plainText)
        return ClipSubkind::none;
    const QString trimmed = Platform::UnicodeText::trimmed(*plainText);
    if (trimmed.isEmpty())
        return ClipSubkind::none;
    if (looksLikeColor(trimmed))
        return ClipSubkind::color;
    const bool oneLine = !trimmed.contains(u'\n');
    if (oneLine && looksLikeURL(trimmed))
        return ClipSubkind::link;
    if (oneLine && looksLikeEmail(trimmed))
        return ClipSubkind::email;
    const QList<QStringView> lines = tableLines(*plainText);
    if (lines.size() >= 2 &&
        std::all_of(lines.begin(), lines.end(), [](QStringView line) { return line.contains(u'\t'); }))
        return ClipSubkind::table;
    if (looksLikeCode(*plainText))
        return ClipSubkind::code;
    return ClipSubkind::none;
}

std::optional<QUrl> linkURL(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = Platform::UnicodeText::trimmed(*text);
    if (!looksLikeURL(trimmed))
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool looksLikeURL(QStringView text)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.contains(u'\n') || trimmed.contains(u' '))
        return false;
    return trimmed.startsWith(u"http://") || trimmed.startsWith(u"https://") || trimmed.startsWith(u"ftp://") ||
           trimmed.startsWith(u"mailto:");
}

bool looksLikeColor(QStringView text)
{
    using namespace Platform::UnicodeText;
    const QString whole = trimmed(text);
    // Case mapping goes code point by code point and never maps one to nothing:
    // a hash sign and up to eight digits come from at most nine code points, and
    // a function's name from the text's first few. A long text (a note of
    // megabytes) is judged by lower-casing only its start.
    constexpr qsizetype start = 16;
    const bool isLong = whole.size() > 2 * start;
    const qsizetype judged = isLong && whole[start - 1].isHighSurrogate() ? start + 1 : start;
    const QString lowered = lowercased(isLong ? QStringView(whole).first(judged) : QStringView(whole));
    if (!isLong && lowered.startsWith(u'#')) {
        const QStringList characters = graphemeClusters(lowered);
        const qsizetype count = characters.size();
        if ((count == 4 || count == 7 || count == 9) &&
            std::all_of(characters.begin() + 1, characters.end(), isHexDigitCharacter))
            return true;
    }
    return lowered.startsWith(u"rgb(") || lowered.startsWith(u"rgba(") || lowered.startsWith(u"hsl(");
}

bool looksLikeEmail(QStringView text)
{
    const QString trimmed = Platform::UnicodeText::trimmed(text);
    if (trimmed.contains(u' '))
        return false;
    const qsizetype at = trimmed.indexOf(u'@');
    if (at <= 0)
        return false;
    const QStringView domain = QStringView(trimmed).sliced(at + 1);
    return domain.contains(u'.') && !domain.endsWith(u'.');
}

bool looksLikeCode(QStringView text)
{
    static constexpr std::array<std::u16string_view, 14> tokens{u"{",     u"}",    u";",      u"=>",      u"()",
                                                                u"func ", u"def ", u"class ", u"import ", u"const ",
                                                                u"let ",  u"var ", u"</",     u"/>"};
    // The characters a token begins with, so that most characters cost one look.
    static constexpr std::array<bool, 0x80> begins = [] {
        std::array<bool, 0x80> table{};
        for (const std::u16string_view token : tokens)
            table[token.front()] = true;
        return table;
    }();
    // One pass over the text rather than one per token: a note of megabytes is
    // read once, and only until a second token turns up.
    std::array<bool, tokens.size()> found{};
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80 || !begins[c])
            continue;
        const QStringView rest = text.sliced(i);
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            if (found[t] || tokens[t].front() != c || !rest.startsWith(QStringView(tokens[t])))
                continue;
            found[t] = true;
            if (++count >= 2)
                return true;
        }
    }
    return false;
}

}  // namespace ClipSubkinds

}  // namespace NebrikCore
