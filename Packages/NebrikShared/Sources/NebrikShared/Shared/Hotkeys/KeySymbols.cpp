#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"

#include "Platform/Text/UnicodeText.h"

#include <QStringList>

namespace NebrikShared {

namespace KeySymbols {

namespace {

enum class Kind { whitespace, word, joining, symbol };

Kind kindOf(const QString& character)
{
    if (Platform::UnicodeText::isBlank(character))
        return Kind::whitespace;
    if (character.size() == 1) {
        const char16_t c = character.at(0).unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            return Kind::word;
        if (c == u'-' || c == u'/' || c == u'\u2013' || c == u'+' || c == u'(' || c == u')')
            return Kind::joining;
    }
    // Key symbols are arrows and technical signs; letters of any script, and
    // punctuation such as the comma of "Ctrl+,", belong to the words around them.
    const char16_t first = character.at(0).unicode();
    if (first >= u'\u2190' && first <= u'\u23FF')
        return Kind::symbol;
    return Kind::word;
}

}  // namespace

QString spaced(const QString& text)
{
    const QStringList characters = Platform::UnicodeText::graphemeClusters(text);
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        if (i > 0) {
            const Kind before = kindOf(characters[i - 1]);
            const Kind after = kindOf(characters[i]);
            if (before != Kind::whitespace && after != Kind::whitespace &&
                (before == Kind::symbol || after == Kind::symbol))
                out += QChar(0x2009);
        }
        out += characters[i];
    }
    return out;
}

}  // namespace KeySymbols

}  // namespace NebrikShared
